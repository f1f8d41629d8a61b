/*
 * Turns pasted address text into a set of editable boxes and hands the result over as a
 * TPersonKDD. The working state lives in m_rec: what the user types is copied into it by signals,
 * a recognition step changes it, and showResults writes it back to the controls while m_showing
 * keeps those signals from acting. The hand-over reads m_rec, not the boxes, so the two must stay
 * in step. One instance serves both uses, so each opener sets the mode and the buttons before
 * FormShow takes in the clipboard.
 */
#include "waybills/MatchAddr.h"

#include "bankbills/BillForm.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormControls.h"
#include "widgets/GbkLimit.h"
#include "widgets/LimitNotice.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabBar>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPointer<TfrmMatchAddr> frmMatchAddr;
// Empty until it is assigned, so btPasteToSJRClick tests it before calling.
std::function<bool(const TPersonKDD&)> TfrmMatchAddr::addReceiverAndGoods;

namespace {

constexpr int kMemoLimit = AddressRecognizer::kMemoLimit;
constexpr int kRemarkLimit = 60;
// The longest clipboard text, measured by gbkLength, that edtNamePaste handles; longer text is
// left to the edit's own paste.
constexpr int kContactPasteLimit = 65;
constexpr int kRemarkRows = 200;

const QString kTip = u"提示"_s;

// The values are the tab positions and also index m_remarkLists and the query table in
// TabControl1Change. Reordering the addTab calls means changing all of them together.
enum RemarkTab { DictionaryTab, GoodsTab, RemarksTab };

// The dictionaries whose values the remark list offers.
QStringList remarkDictionaries()
{
    // The duplicate check in btShowOrHideRemarkListClick covers these same three, while new values
    // are added to the first one only.
    return {u"附注内容"_s, u"备注"_s, u"物品内容"_s};
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

TfrmMatchAddr::TfrmMatchAddr()
{
    setObjectName(u"frmMatchAddr"_s);
    setWindowTitle(u"棠鹭软件-收发件人资料识别"_s);
    // The controls must exist before FormCreate puts the stored options into them.
    buildControls();
    FormCreate();
}

TfrmMatchAddr::~TfrmMatchAddr() = default;

TfrmMatchAddr* TfrmMatchAddr::instance()
{
    // The QPointer becomes null if the dialog is ever destroyed, and the next call then builds a
    // new one.
    if (!frmMatchAddr)
        frmMatchAddr = new TfrmMatchAddr();
    return frmMatchAddr;
}

void TfrmMatchAddr::openForWaybill(TBillForm* waybill)
{
    TfrmMatchAddr* form = instance();
    // The instance keeps what the last opening left, so both openers set the mode, the waybill and
    // the two button states every time.
    form->FBatchMode = false;
    form->m_waybill = waybill;
    form->btPasteToFJR->setEnabled(true);
    form->btPasteNoClose->setVisible(false);
    // Called before the modal loop, so the clipboard is already recognised when the dialog
    // appears.
    form->FormShow();
    prompts().execModal(form);
}

void TfrmMatchAddr::openForBatch()
{
    TfrmMatchAddr* form = instance();
    // The batch list takes recipients, so handing over a sender is switched off here.
    form->btPasteToFJR->setEnabled(false);
    form->FBatchMode = true;
    form->m_waybill = nullptr;
    form->btPasteNoClose->setVisible(true);
    form->FormShow();
    prompts().execModal(form);
}

// Creates and lays out the controls first and connects them last, so the values set while building
// reach none of the handlers. FormCreate makes up for that by calling the ones it needs itself.
void TfrmMatchAddr::buildControls()
{
    auto button = [this](const QString& name, const QString& caption) {
        return FormControls::namedButton(this, name, caption);
    };
    auto tick = [this](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        return c;
    };
    auto radio = [this](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, this);
        r->setObjectName(name);
        return r;
    };

    // The text to recognise, its formats and the recognise buttons.
    memoGroup = new QGroupBox(u"需要识别的内容（~不规则地址请手工调整后再行识别~）:"_s, this);
    memoGroup->setObjectName(u"GroupBox1"_s);
    memoFrom = new QPlainTextEdit(memoGroup);
    memoFrom->setObjectName(u"memoFrom"_s);
    setGbkLimit(memoFrom, kMemoLimit);
    // Mouse events of a text edit arrive at its viewport, so the double-click filter has to sit
    // there and not on memoFrom.
    memoFrom->viewport()->installEventFilter(this);
    ckTaoBaoAddr = radio(u"ckTaoBaoAddr"_s, u"淘宝收货地址"_s);
    ckEachNetAddr = radio(u"ckEachNetAddr"_s, u"易趣收货地址"_s);
    ckPaiPaiAddr = radio(u"ckPaiPaiAddr"_s, u"拍拍收货地址"_s);
    ckOtherAddr = radio(u"ckOtherAddr"_s, u"其他地址"_s);
    ckTaoBaoAddr->setChecked(true);
    lbAnounce = new QLabel(u"说明:"_s, this);
    lbAnounce->setObjectName(u"lbAnounce"_s);
    lbAnounce->setWordWrap(true);
    Button2 = button(u"Button2"_s, u"示例地址格式"_s);
    btPasteClipboord = button(u"btPasteClipboord"_s, u"1.1 粘贴剪切板并识别"_s);
    btMatch = button(u"btMatch"_s, u"1.2 只识别以上内容>>"_s);
    btAdjustStr = button(u"btAdjustStr"_s, QString());
    btDoMatch = button(u"btDoMatch"_s, QString());
    // Hidden but still enabled, so btMatchClick can run both steps through click().
    btAdjustStr->hide();
    btDoMatch->hide();

    auto* memoLayout = new QVBoxLayout(memoGroup);
    memoLayout->addWidget(memoFrom);
    auto* formats = new QHBoxLayout;
    for (QRadioButton* r : {ckTaoBaoAddr, ckEachNetAddr, ckPaiPaiAddr, ckOtherAddr})
        formats->addWidget(r);
    memoLayout->addLayout(formats);
    memoLayout->addWidget(lbAnounce);
    auto* memoButtons = new QHBoxLayout;
    memoButtons->addWidget(Button2);
    memoButtons->addWidget(btPasteClipboord);
    memoButtons->addWidget(btMatch);
    memoButtons->addWidget(btAdjustStr);
    memoButtons->addWidget(btDoMatch);
    memoLayout->addLayout(memoButtons);

    // The result boxes.
    auto* results = new QWidget(this);
    auto* grid = new QGridLayout(results);
    struct BoxDef {
        QComboBox** box;
        const char16_t* name;
        const char16_t* label;
    };
    // The order here is the order on screen. Each entry holds the address of a member pointer,
    // through which the loop stores the combo box it creates.
    const BoxDef defs[] = {
        {&edtCompany, u"edtCompany", u"单位全称:"}, {&edtName, u"edtName", u"联系人:"},
        {&edtPhone, u"edtPhone", u"电话:"},        {&edtHandset, u"edtHandset", u"手机:"},
        {&cbCountry, u"cbCountry", u"国家:"},      {&edtProvince, u"edtProvince", u"省:"},
        {&edtCity, u"edtCity", u"市/县:"},         {&edtTown, u"edtTown", u"镇/区:"},
        {&edtAddress, u"edtAddress", u"地址:"},    {&edtZipcode, u"edtZipcode", u"邮编:"},
    };
    // Always the next free grid row. The ten boxes take rows 0 to 9, then the remark goes to 10,
    // the options to 11 and the hand-over buttons to 12.
    int row = 0;
    for (const BoxDef& d : defs) {
        auto* box = new QComboBox(results);
        box->setObjectName(QString::fromUtf16(d.name));
        // The inner line edit exists only for an editable combo box, and the event filter on
        // edtName needs it.
        box->setEditable(true);
        // Without this, pressing Enter would add the typed text to the drop-down list, which would
        // then differ from the recognizer's items.
        box->setInsertPolicy(QComboBox::NoInsert);
        *d.box = box;
        grid->addWidget(new QLabel(QString::fromUtf16(d.label), results), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    edtName->lineEdit()->installEventFilter(this);

    edtRemark = new QPlainTextEdit(results);
    edtRemark->setObjectName(u"edtRemark"_s);
    edtRemark->setMaximumHeight(60);
    setGbkLimit(edtRemark, kRemarkLimit);
    auto* remarkLabel = new QLabel(u"附注内容:"_s, results);
    grid->addWidget(remarkLabel, row, 0);
    // A paste that does not fit keeps what fits and is told, by the caption of the box.
    m_cuts = lengthCutNotice(this);
    // Kept in a member because btPasteClipboordClick reports a cut under the same caption.
    m_memoCaption = captionOfLabel(memoGroup->title());
    m_cuts->watch(memoFrom, m_memoCaption);
    m_cuts->watch(edtRemark, captionOfLabel(remarkLabel->text()));
    grid->addWidget(edtRemark, row, 1);
    ++row;

    ckContainProviceCity = tick(u"ckContainProviceCity"_s, u"含省市"_s);
    ckRemark = tick(u"ckRemark"_s, u"附注填充备注"_s);
    ckWPNR = tick(u"ckWPNR"_s, u"附注填充物品"_s);
    CheckBox1 = tick(u"CheckBox1"_s, u"清空单位内容"_s);
    btShowOrHideRemarkList = button(u"btShowOrHideRemarkList"_s, u"存为附注>>"_s);
    auto* options = new QHBoxLayout;
    // The list type is spelled out because check boxes and a push button have no common type that
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{ckContainProviceCity, ckRemark, ckWPNR, CheckBox1,
                                                      btShowOrHideRemarkList})
        options->addWidget(w);
    grid->addLayout(options, row++, 0, 1, 2);

    btPasteToFJR = button(u"btPasteToFJR"_s, u"2.1 粘贴为发件人"_s);
    btPasteToSJR = button(u"btPasteToSJR"_s, u"2.2 粘贴为收件人"_s);
    btPasteToSJR->setToolTip(u"粘贴为收件人，并关闭窗口"_s);
    btPasteNoClose = button(u"btPasteNoClose"_s, u"2.0 粘贴不关闭"_s);
    btPasteNoClose->setToolTip(u"粘贴为发件人，并继续填写下一条"_s);
    btPasteNoClose->hide();
    btFrmClose = button(u"btFrmClose"_s, u"关  闭"_s);
    auto* handOver = new QHBoxLayout;
    for (QPushButton* b : {btPasteNoClose, btPasteToFJR, btPasteToSJR, btFrmClose})
        handOver->addWidget(b);
    grid->addLayout(handOver, row++, 0, 1, 2);

    // The remark lists.
    PanelRemarkList = new QWidget(this);
    PanelRemarkList->setObjectName(u"PanelRemarkList"_s);
    auto* remarkLayout = new QVBoxLayout(PanelRemarkList);
    remarkLayout->addWidget(new QLabel(u"可用备注或物品:"_s, PanelRemarkList));
    TabControl1 = new QTabBar(PanelRemarkList);
    TabControl1->setObjectName(u"TabControl1"_s);
    TabControl1->setToolTip(u"字典管理-附注内容"_s);
    TabControl1->addTab(u"字典管理"_s);
    TabControl1->addTab(u"历史物品"_s);
    TabControl1->addTab(u"历史备注"_s);
    // Every tab shows: the list's pane is never narrower than its tabs, and has no arrows to hide one behind.
    TabControl1->setUsesScrollButtons(false);
    TabControl1->setElideMode(Qt::ElideNone);
    lstWuPingOrRemark = new QListWidget(PanelRemarkList);
    lstWuPingOrRemark->setObjectName(u"lstWuPingOrRemark"_s);
    remarkLayout->addWidget(TabControl1);
    remarkLayout->addWidget(lstWuPingOrRemark);

    auto* textArea = new QWidget(this);
    auto* textLayout = new QVBoxLayout(textArea);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(memoGroup);
    textLayout->addWidget(results);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setToolTip(u"可拖动左右移动"_s);
    Splitter1->addWidget(textArea);
    Splitter1->addWidget(PanelRemarkList);
    Splitter1->setChildrenCollapsible(false);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Splitter1);

    // What the user types into a box reaches the recognizer before the next pass.
    for (int b = 0; b < AddressRecognizer::BoxCount; ++b) {
        QComboBox* box = boxControl(AddressRecognizer::Box(b));
        connect(box, &QComboBox::editTextChanged, this, [this, b](const QString& text) {
            // While showResults is writing, the text comes from m_rec and must not be taken for an
            // edit by the user.
            if (!m_showing)
                m_rec.setText(AddressRecognizer::Box(b), text);
        });
    }
    // A second connection on the address box. Slots run in the order they were connected, so the
    // loop above has already stored the new text in m_rec when the rule starts.
    connect(edtAddress, &QComboBox::editTextChanged, this, [this] {
        if (!m_showing)
            userEditedAddress();
    });
    connect(memoFrom, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_rec.memoFrom = memoFrom->toPlainText();
    });

    connect(btPasteClipboord, &QPushButton::clicked, this, &TfrmMatchAddr::btPasteClipboordClick);
    connect(btMatch, &QPushButton::clicked, this, &TfrmMatchAddr::btMatchClick);
    connect(btAdjustStr, &QPushButton::clicked, this, &TfrmMatchAddr::btAdjustStrClick);
    connect(btDoMatch, &QPushButton::clicked, this, &TfrmMatchAddr::btDoMatchClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmMatchAddr::Button2Click);
    for (QRadioButton* r : {ckTaoBaoAddr, ckEachNetAddr, ckPaiPaiAddr, ckOtherAddr}) {
        // clicked is emitted for user clicks and not for setChecked, so the setChecked in
        // applyFormat does not call back into it.
        connect(r, &QRadioButton::clicked, this, [this, r] { applyFormat(r); });
    }
    connect(ckContainProviceCity, &QCheckBox::clicked, this, &TfrmMatchAddr::containProvinceCityClick);
    // For the same reason, loading the stored options in FormCreate does not write them back.
    connect(ckRemark, &QCheckBox::clicked, this, [this](bool on) { storeOption(u"ckRemark"_s, on); });
    connect(ckWPNR, &QCheckBox::clicked, this, [this](bool on) { storeOption(u"ckWPNR"_s, on); });
    // The new state is ignored: ticking and unticking both clear the company box.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        m_rec.box(AddressRecognizer::Company).clear();
        showResults();
    });
    connect(btShowOrHideRemarkList, &QPushButton::clicked, this, &TfrmMatchAddr::btShowOrHideRemarkListClick);
    for (QPushButton* b : {btPasteToFJR, btPasteToSJR, btPasteNoClose}) {
        // The button is captured so that the shared handler can tell which of the three was
        // pressed.
        connect(b, &QPushButton::clicked, this, [this, b] { btPasteToSJRClick(b); });
    }
    connect(btFrmClose, &QPushButton::clicked, this, &TfrmMatchAddr::btFrmCloseClick);
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmMatchAddr::TabControl1Change);
    connect(lstWuPingOrRemark, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setLimitedPlainText(edtRemark, item->text()); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        // The remark panel grows at most to the text box's width and a little more.
        const int most = memoGroup->width() + 10;
        QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2 && sizes.at(1) > most) {
            // The total stays the same and only the split changes. With a text box 300 wide the
            // limit is 310, so panes of 300 and 500 become 490 and 310. setSizes does not emit
            // splitterMoved, so this does not call itself.
            const int total = sizes.at(0) + sizes.at(1);
            Splitter1->setSizes({total - most, most});
        }
    });
}

void TfrmMatchAddr::FormCreate()
{
    AppCore& core = AppCore::instance();
    // Only the word "checked" counts as on; a missing setting or the "no" that storeOption writes
    // leaves the box unticked.
    ckRemark->setChecked(core.configValue(u"ckRemark"_s) == u"checked"_s);
    ckWPNR->setChecked(core.configValue(u"ckWPNR"_s) == u"checked"_s);
    ckContainProviceCity->setChecked(core.configValue(u"checkContainSS"_s) == u"checked"_s);
    // setChecked fires no click, so the flag is copied to the recognizer by hand.
    m_rec.containProvinceCity = ckContainProviceCity->isChecked();
    // This also runs a first recognition pass, since applyFormat ends in btMatchClick for this
    // format.
    applyFormat(ckTaoBaoAddr);
    TabControl1->setCurrentIndex(DictionaryTab);
    // The first tab is already current after addTab, so setting index 0 emits no change and the
    // list has to be filled by a direct call.
    TabControl1Change();
}

// The one mapping from recognizer boxes to controls; the typing handlers and showResults both loop
// through it. BoxCount is the loop bound and not a box, and it shares the final return with
// Zipcode.
QComboBox* TfrmMatchAddr::boxControl(AddressRecognizer::Box b) const
{
    switch (b) {
    case AddressRecognizer::Company: return edtCompany;
    case AddressRecognizer::Name: return edtName;
    case AddressRecognizer::Phone: return edtPhone;
    case AddressRecognizer::Handset: return edtHandset;
    case AddressRecognizer::Country: return cbCountry;
    case AddressRecognizer::Province: return edtProvince;
    case AddressRecognizer::City: return edtCity;
    case AddressRecognizer::Town: return edtTown;
    case AddressRecognizer::Address: return edtAddress;
    case AddressRecognizer::Zipcode:
    case AddressRecognizer::BoxCount: break;
    }
    return edtZipcode;
}

// Copies m_rec over the controls, so anything not yet stored in m_rec is lost from the screen.
// Widgets are written only where they differ, which spares the cursor and the drop-down lists when
// nothing changed.
void TfrmMatchAddr::showResults()
{
    m_showing = true;
    for (int b = 0; b < AddressRecognizer::BoxCount; ++b) {
        QComboBox* box = boxControl(AddressRecognizer::Box(b));
        const ResultBox& r = m_rec.box(AddressRecognizer::Box(b));
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != r.items) {
            box->clear();
            box->addItems(r.items);
        }
        // The text comes after the items, because filling an empty combo box puts its first item
        // into the edit.
        if (box->currentText() != r.text)
            box->setEditText(r.text);
    }
    if (memoFrom->toPlainText() != m_rec.memoFrom)
        setLimitedPlainText(memoFrom, m_rec.memoFrom);
    m_showing = false;
}

void TfrmMatchAddr::FormShow()
{
    // Every opening starts from the clipboard, so text left from the last use is replaced.
    btPasteClipboordClick();
}

void TfrmMatchAddr::btPasteClipboordClick()
{
    // The recognizer does not see the check boxes, so both switches are copied in before the pass,
    // as in btMatchClick.
    m_rec.paiPaiFormat = ckPaiPaiAddr->isChecked();
    m_rec.containProvinceCity = ckContainProviceCity->isChecked();
    const QString clip = clipboardText();
    // The clipboard is taken as far as the box holds, and told as a paste into the box is.
    if (gbkLength(clip) > kMemoLimit)
        m_cuts->note(m_memoCaption);
    m_rec.paste(clip);
    showResults();
}

void TfrmMatchAddr::btAdjustStrClick()
{
    m_rec.btAdjustStrClick();
    showResults();
}

void TfrmMatchAddr::btDoMatchClick()
{
    m_rec.btDoMatchClick();
    showResults();
}

// click() runs the connected handler before it returns, so the adjusting step has finished and its
// outcome is in m_rec when the matching step starts.
void TfrmMatchAddr::btMatchClick()
{
    m_rec.paiPaiFormat = ckPaiPaiAddr->isChecked();
    m_rec.containProvinceCity = ckContainProviceCity->isChecked();
    btAdjustStr->click();
    btDoMatch->click();
}

void TfrmMatchAddr::applyFormat(QRadioButton* format)
{
    // Needed for the call from FormCreate; after a user click the button is already checked.
    format->setChecked(true);
    if (format == ckTaoBaoAddr) {
        lbAnounce->setText(u"  进入淘宝->已卖出的宝贝->鼠标移动到买主的名字：在提示框中点击【查看收货地址和留言】,复制弹出框里面的内容-粘贴过来。识别率并不能保证100%，请稍加核对~"_s);
    } else if (format == ckEachNetAddr) {
        lbAnounce->setText(u"  暂时不支持特别对待易趣的收货地址，请用其他地址匹配！"_s);
        // Leaves the current results alone: this format only shows its notice, while the other
        // three run recognition again on the text in the box.
        return;
    } else if (format == ckPaiPaiAddr) {
        lbAnounce->setText(u"  进入拍拍->已产生的销售->全部卖出的交易->交易详情：复制收货信息，粘贴到上面的输入区"_s);
    } else {
        lbAnounce->setText(u"  通用地址匹配格式~如有不完善请将你的“收货地址”和问题以邮件反馈给棠鹭改进。由于软件用户量大请尽量减少电话反馈~"_s);
    }
    btMatchClick();
}

void TfrmMatchAddr::Button2Click()
{
    QStringList lines;
    if (ckTaoBaoAddr->isChecked()) {
        lines = {u"淘宝新格式（商城地址格式、发货管理地址格式也支持哦）:"_s, QString(),
                 u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道XX园大厦北15XX座-棠鹭软件测试地址（310001）"_s};
    } else if (ckPaiPaiAddr->isChecked()) {
        lines = {u"李华明 广东云海市青石区 XX园大厦北座XX层XX号-软件测试地址(310001) 13900001111 021-55501234"_s};
    } else {
        lines = {u"公司:棠鹭软件发展有限公司"_s, u"姓名:刘建国"_s, u"电话:021-55501234"_s, u"手机:13900001111"_s,
                 u"国家:中国"_s, u"省:广东省"_s, u"市:云海市"_s,
                 u"地址: 青石区示范大道XX苑大厦15XX-棠鹭软件测试地址"_s, u"邮编:310001"_s};
    }
    // Put into the recognizer first and shown from there, because the steps below work on
    // m_rec.memoFrom and not on the control.
    m_rec.memoFrom = lines.join(u"\r\n"_s);
    showResults();
    QTextCursor c = memoFrom->textCursor();
    // Limited to the text length, as a cursor cannot be placed beyond the end of the document.
    c.setPosition(qMin(3, int(memoFrom->toPlainText().size())));
    memoFrom->setTextCursor(c);
    memoFrom->setFocus();
    // One round adjusts, then btMatchClick adjusts again and matches, so the sample goes through
    // four adjustments and two matches in all.
    for (int i = 0; i < 2; ++i) {
        btAdjustStrClick();
        btMatchClick();
    }
}

// Applies the recognizer's address rule at every change of the text, not when the box loses focus.
// The new address must already be in m_rec, and all boxes are redrawn afterwards.
void TfrmMatchAddr::userEditedAddress()
{
    // The rule rewrites the box it listens to.
    if (m_inAddressRule)
        return;
    m_inAddressRule = true;
    m_rec.edtAddressExit();
    showResults();
    m_inAddressRule = false;
}

void TfrmMatchAddr::containProvinceCityClick()
{
    // Set before the rule runs, so the address on screen follows the new setting without another
    // recognition pass.
    m_rec.containProvinceCity = ckContainProviceCity->isChecked();
    userEditedAddress();
}

void TfrmMatchAddr::storeOption(const QString& name, bool checked)
{
    try {
        // The two words match the test in FormCreate, which reads them back at the next start.
        AppCore::instance().setConfigByname(name, checked ? u"checked"_s : u"no"_s);
    } catch (const DbError&) {
        // The option then holds for this run only.
    }
}

bool TfrmMatchAddr::eventFilter(QObject* watched, QEvent* event)
{
    // Catches the platform's paste shortcuts only; a paste from the context menu does not pass
    // through here as a key press.
    if (watched == edtName->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        const QString clip = clipboardText();
        if (gbkLength(clip) <= kContactPasteLimit) {
            edtNamePaste();
            // Returning true swallows the key; otherwise the line edit would paste the text a
            // second time.
            return true;
        }
    }
    if (watched == memoFrom->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        memoFrom->selectAll();
        // Stops the edit's own double-click handling, which would replace the full selection with
        // a single word.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces the whole contact name instead of inserting at the cursor. Line breaks are removed, not
// turned into spaces, so "Li", a line break and "Hua" become "LiHua".
void TfrmMatchAddr::edtNamePaste()
{
    QString clip = clipboardText();
    clip.remove(u'\r');
    clip.remove(u'\n');
    clip = trimText(clip);
    // The clipboard is overwritten too, so a later paste elsewhere gets the cleaned text.
    QGuiApplication::clipboard()->setText(clip);
    m_rec.setText(AddressRecognizer::Name, clip);
    showResults();
}

void TfrmMatchAddr::TabControl1Change()
{
    const int tab = TabControl1->currentIndex();
    // The current index is -1 when the bar has no tab, which must not be used to index the arrays
    // below.
    if (tab < 0 || tab > RemarksTab)
        return;
    // No value means the list was not read yet. A list that was read is kept even when it is
    // empty, so later visits to the tab run no query.
    std::optional<QStringList>& list = m_remarkLists[tab];
    if (!list) {
        // Indexed by tab. The first entry is blank because the dictionary values come from
        // TemplateRepository and not from this query.
        static const QString tails[] = {
            QString(),
            u"物品内容 from dataKDDTable"_s,
            u"备注 from dataKDDTable"_s,
        };
        // Marks the list as read before the attempt, so a failed read is not repeated each time
        // the tab is chosen.
        list.emplace();
        // Errors leave the list empty.
        if (tab == DictionaryTab) {
            try {
                *list = TemplateRepository().dictionaryValues(remarkDictionaries(), kRemarkRows);
            } catch (const DbError&) {
            }
        } else {
            QSqlQuery q(AppCore::instance().database());
            // For the goods tab this gives "select distinct 物品内容 from dataKDDTable limit 200".
            if (Db::exec(q, u"select distinct "_s + tails[tab] + u" limit "_s + QString::number(kRemarkRows))) {
                while (q.next()) {
                    // distinct still returns one row for NULL, which would show as a blank entry.
                    if (!q.value(0).isNull())
                        list->append(q.value(0).toString());
                }
            }
        }
    }
    lstWuPingOrRemark->clear();
    lstWuPingOrRemark->addItems(*list);
}

// Adds the typed remark to the dictionary unless one of the three dictionaries already has it. The
// text is trimmed first, so one made of blanks counts as missing.
void TfrmMatchAddr::btShowOrHideRemarkListClick()
{
    const QString remark = trimText(edtRemark->toPlainText());
    if (remark.isEmpty()) {
        prompts().inform(u"未输入附注内容~"_s, kTip);
        edtRemark->setFocus();
        return;
    }
    bool added = false;
    try {
        TemplateRepository templates;
        if (templates.hasCommonValue(remarkDictionaries(), remark)) {
            prompts().inform(u"\""_s + remark + u"\" 已经存在！"_s, kTip);
            return;
        }
        added = templates.addCommonValue(u"附注内容"_s, remark);
    } catch (const DbError&) {
        return;
    }
    if (added)
        prompts().inform(u"添加基础资料\"附注内容\"成功！"_s, kTip);
    // Drops the stored list so that the new value is read in. If the dictionary tab is showing it
    // is refilled at once, otherwise when the tab is next chosen.
    m_remarkLists[DictionaryTab].reset();
    if (TabControl1->currentIndex() == DictionaryTab)
        TabControl1Change();
}

void TfrmMatchAddr::btPasteToSJRClick(QPushButton* button)
{
    using B = AddressRecognizer;
    // The contact name is the one required field; without it nothing is handed over and the dialog
    // stays open.
    if (m_rec.text(B::Name).isEmpty()) {
        prompts().inform(u":),联系人不能为空，但未能识别出来，请手工调整或输入！"_s, kTip);
        edtName->setFocus();
        return;
    }
    TPersonKDD person;
    person.setFullName(m_rec.text(B::Company));
    person.setContact(m_rec.text(B::Name));
    person.setPhone(m_rec.text(B::Phone));
    person.setMobile(m_rec.text(B::Handset));
    person.setPostCode(m_rec.text(B::Zipcode));
    person.setCountry(m_rec.text(B::Country));
    person.setProvince(m_rec.text(B::Province));
    person.setCity(m_rec.text(B::City));
    person.setAddress(m_rec.text(B::Address));
    person.setTown(m_rec.text(B::Town));
    // The remark is read from its control because the recognizer has no box for it.
    person.setGoodsDesc(edtRemark->toPlainText());
    // The city is used a second time, as the destination.
    person.setDestStation(m_rec.text(B::City));

    if (FBatchMode) {
        // The batch list appends the recipient and reloads itself.
        if (!addReceiverAndGoods || !addReceiverAndGoods(person))
            return;
        // btPasteNoClose appends as well but skips this, so the next recipient can be entered
        // straight away.
        if (button != btPasteNoClose)
            done(QDialog::Accepted);
        return;
    }
    // The QPointer is null when the waybill form has been destroyed, and there is then nothing to
    // fill.
    if (!m_waybill)
        return;
    if (button == btPasteToSJR) {
        // person is a local object, so the pointer is valid only during this call.
        m_waybill->setReceiver(&person);
        // Runs after setReceiver, so the remark has the last word in the fields chosen by the two
        // options.
        if (ckWPNR->isChecked())
            m_waybill->setFieldText(u"zdWPNR"_s, person.GoodsDesc());
        if (ckRemark->isChecked())
            m_waybill->setFieldText(u"zdBz"_s, person.GoodsDesc());
    } else if (button == btPasteToFJR) {
        m_waybill->setSender(&person);
    } else {
        // Only the two buttons above fill a waybill; any other leaves it unchanged and the dialog
        // open.
        return;
    }
    done(QDialog::Accepted);
}

void TfrmMatchAddr::btFrmCloseClick()
{
    // Rejecting hides the dialog without destroying it, so the instance and its cached remark
    // lists serve the next opening.
    reject();
}
