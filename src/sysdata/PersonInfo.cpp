#include "sysdata/PersonInfo.h"

#include "core/AppCore.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "sysdata/PartyPickers.h"
#include "sysdata/PersonBook.h"
#include "sysdata/PersonManage.h"
#include "sysdata/PersonSearch.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GbkLimit.h"
#include "widgets/LimitNotice.h"
#include "widgets/LimitWord.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

static QPointer<Tfrm_PersonInfo> g_personInfo;

static const QString kOwnUnit = QStringLiteral("我方单位");
static const QString kCounterparty = QStringLiteral("往来单位");
static const QString kStatusNote =
    QStringLiteral("注意:带*必填. 对于一个单位多个收件人情况，修改时点击[多头单位]按钮，保存后即新增一个多头单位。");

// Refills a drop-down list and keeps the text the user sees.
static void refillList(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

Tfrm_PersonInfo* Tfrm_PersonInfo::create()
{
    if (!g_personInfo)
        g_personInfo = new Tfrm_PersonInfo;
    return g_personInfo;
}

Tfrm_PersonInfo* Tfrm_PersonInfo::instance()
{
    return g_personInfo.data();
}

Tfrm_PersonInfo::Tfrm_PersonInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_PersonInfo"));
    setWindowTitle(QStringLiteral("单位详细资料"));

    lbTitle = new QLabel(QStringLiteral("单位详细资料"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);

    auto line = [this](const char* name, int limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        setGbkLimit(e, limit);
        return e;
    };
    auto combo = [this](const char* name, int limit) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        setGbkLimit(c, limit);
        return c;
    };

    edtID = new QLabel(this);
    edtID->setObjectName(QStringLiteral("edtID"));
    cbAcountType = new QComboBox(this);
    cbAcountType->setObjectName(QStringLiteral("cbAcountType"));
    cbAcountType->addItems({kOwnUnit, kCounterparty});
    cbAcountType->setCurrentIndex(1);
    edtIdentity = line("edtIdentity", 32);
    edtName = line("edtName", 80);
    edtInputCode = line("edtInputCode", 24);
    edtBank = line("edtBank", 80);
    edtBankAcct = line("edtBankAcct", 32);
    edtBankAddr = line("edtBankAddr", 80);
    edtBankNo = line("edtBankNo", 24);
    edtCountry = combo("edtCountry", 24);
    edtProvince = combo("edtProvince", 32);
    edtCity = combo("edtCity", 32);
    edtTown = combo("edtTown", 32);
    edtTown->addItem(PersonBook::kTownPrompt);
    edtTown->setEditText(QString());
    edtAddress = new QPlainTextEdit(this);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    edtAddress->setTabChangesFocus(true);
    edtAddress->setFixedHeight(48);
    setGbkLimit(edtAddress, 160);
    edtZipcode = line("edtZipcode", 32);
    edtContactor = line("edtContactor", 48);
    edtPhone = line("edtPhone", 32);
    edtHandset = line("edtHandset", 32);
    edtGroup = combo("edtGroup", 32);
    edtGroup->setMaxVisibleItems(20);
    edtRemark = line("edtRemark", 128);
    edtDef1 = line("edtDef1", 64);
    edtDef2 = line("edtDef2", 64);
    edtDef3 = line("edtDef3", 64);

    lbInputCode = new QLabel(QStringLiteral("输入助记码："), this);
    lbInputCode->setObjectName(QStringLiteral("lbInputCode"));
    lbInputCode->setCursor(Qt::PointingHandCursor);
    lbInputCode->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lbInputCode->installEventFilter(this);

    lbTips = new QLabel(
        QStringLiteral("自定义1:代理行账号           自定义2:代理银行              自定义3:代理行地址"), this);
    lbTips->setObjectName(QStringLiteral("lbTips"));
    lbTips->hide();
    lbStatus = new QLabel(kStatusNote, this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    ckContinueAdd = new QCheckBox(QStringLiteral("单位保存后立即添加下一条"), this);
    ckContinueAdd->setObjectName(QStringLiteral("ckContinueAdd"));

    auto button = [this](const char* name, const QString& caption) {
        return FormControls::namedButton(this, QString::fromLatin1(name), caption);
    };
    btClear = button("btClear", QStringLiteral("重 填 (&N)"));
    btMutiAcount = button("btMutiAcount", QStringLiteral("多头单位(&C)"));
    btMutiAcount->setToolTip(QStringLiteral("副本保存需修改银行账号"));
    btSave = button("btSave", QStringLiteral("保  存(&S)"));
    btSaveClose = button("btSaveClose", QStringLiteral("保存并关闭(&M)"));
    btClose = button("btClose", QStringLiteral("关  闭(&X)"));
    btLoadByID = button("btLoadByID", QStringLiteral("btLoadByID"));
    btLoadByID->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    auto caption = [this](const QString& text) { return new QLabel(text, this); };
    auto note = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: gray;"));
        return l;
    };
    // A paste that does not fit keeps what fits and is told, by the caption beside the box.
    LimitNotice* cuts = lengthCutNotice(this);
    // A refused key, line or paste is named in the status line until the next edit.
    m_limitWord = new LimitWord([this](const QString& word) { lbStatus->setText(word.isEmpty() ? kStatusNote : word); },
                                this);
    auto add = [&](QLabel* label, QWidget* box, const QString& noteText = QString()) {
        cuts->watch(box, captionOfLabel(label->text()));
        m_limitWord->watch(box, captionOfLabel(label->text()));
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, row, 1);
        if (!noteText.isEmpty())
            grid->addWidget(note(noteText), row, 2);
        ++row;
    };
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(cbAcountType);
    kindRow->addStretch();
    kindRow->addWidget(edtID);
    grid->addWidget(caption(QStringLiteral("单位类型：")), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addLayout(kindRow, row++, 1);
    add(caption(QStringLiteral("识别号：")), edtIdentity, QStringLiteral("（企业纳税识别号或者个人身份证号）"));
    add(caption(QStringLiteral("*单位全称：")), edtName);
    add(lbInputCode, edtInputCode);
    add(caption(QStringLiteral("开户银行：")), edtBank);
    add(caption(QStringLiteral("开户行账号：")), edtBankAcct);
    add(caption(QStringLiteral("开户行地址：")), edtBankAddr);
    add(caption(QStringLiteral("银行行号：")), edtBankNo, QStringLiteral("(可不填写)"));
    add(caption(QStringLiteral("国家：")), edtCountry);
    add(caption(QStringLiteral("省：")), edtProvince);
    add(caption(QStringLiteral("市县：")), edtCity);
    add(caption(QStringLiteral("镇区：")), edtTown);
    add(caption(QStringLiteral("单位地址：")), edtAddress, QStringLiteral("(建议包含镇区)"));
    add(caption(QStringLiteral("邮编：")), edtZipcode);
    add(caption(QStringLiteral("*联系人：")), edtContactor);
    add(caption(QStringLiteral("电话：")), edtPhone);
    add(caption(QStringLiteral("手机：")), edtHandset);
    add(caption(QStringLiteral("单位分组：")), edtGroup, QStringLiteral("(可直接输入新分组名)"));
    add(caption(QStringLiteral("其他备注：")), edtRemark);
    add(caption(QStringLiteral("自定义1：")), edtDef1);
    add(caption(QStringLiteral("自定义2：")), edtDef2);
    add(caption(QStringLiteral("自定义3：")), edtDef3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ckContinueAdd);
    buttons->addStretch();
    for (QPushButton* b : {btClear, btMutiAcount, btSave, btSaveClose, btClose, btLoadByID})
        buttons->addWidget(b);

    // Tight rows, so the editor fits a 1024 x 768 screen with its title bar and the desktop's panel.
    grid->setVerticalSpacing(2);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(9, 4, 9, 4);
    layout->addWidget(lbTitle);
    layout->addLayout(grid);
    layout->addWidget(lbTips);
    layout->addLayout(buttons);
    layout->addWidget(lbStatus);

    connect(btClear, &QPushButton::clicked, this, &Tfrm_PersonInfo::btClearClick);
    connect(btMutiAcount, &QPushButton::clicked, this, &Tfrm_PersonInfo::btMutiAcountClick);
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(btSaveClose, &QPushButton::clicked, this, &Tfrm_PersonInfo::btSaveCloseClick);
    connect(btClose, &QPushButton::clicked, this, &Tfrm_PersonInfo::btCloseClick);
    connect(btLoadByID, &QPushButton::clicked, this, [this] {
        try {
            btLoadByIDClick();
        } catch (const DbError& e) {
            alert(e.message(), QStringLiteral("错误"));
        }
    });
    connect(edtProvince, &QComboBox::editTextChanged, this, [this] { refillCities(); });
    connect(edtCountry, &QComboBox::editTextChanged, this, [this] { refillCities(); });
    connect(edtTown, &QComboBox::activated, this, [this] { edtTown->lineEdit()->selectAll(); });

    for (QWidget* w : std::initializer_list<QWidget*>{
             cbAcountType, edtIdentity, edtName, edtInputCode, edtBank, edtBankAcct, edtBankAddr, edtBankNo,
             edtCountry, edtProvince, edtCity, edtTown, edtAddress, edtZipcode, edtContactor, edtPhone,
             edtHandset, edtGroup, edtRemark, edtDef1, edtDef2, edtDef3}) {
        w->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    edtAddress->viewport()->installEventFilter(this);

    FormCreate();
}

Tfrm_PersonInfo::~Tfrm_PersonInfo() = default;

void Tfrm_PersonInfo::FormCreate()
{
    if (edtGroup->count() == 0) {
        QStringList groups = PartyPickers::loadPersonTableGroupList();
        groups << PersonSearch::kDefaultDrawerGroup;
        refillList(edtGroup, groups);
    }
    edtCountry->setEditText(QStringLiteral("中国"));
}

void Tfrm_PersonInfo::FormShow()
{
    try {
        FormFaceLoad(this);
    } catch (const std::exception&) {
    }
    lbTips->setVisible(PartyPickers::overseasRemittanceShown && PartyPickers::overseasRemittanceShown());
    // Every opening starts at the first box, whatever had the focus when the editor was last closed.
    firstBox()->setFocus(Qt::OtherFocusReason);
}

QLineEdit* Tfrm_PersonInfo::firstBox() const
{
    return edtIdentity;
}

void Tfrm_PersonInfo::done(int result)
{
    try {
        FormFaceSave(this);
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

void Tfrm_PersonInfo::showRecord(const TPerson& p)
{
    edtID->setText(p.ID() > 0 ? QString::number(p.ID()) : QString());
    edtIdentity->setText(p.IdentNo());
    edtName->setText(p.FullName());
    edtInputCode->setText(p.Mnemonic());
    edtBank->setText(p.BankName());
    edtBankAcct->setText(p.BankAccount());
    edtBankAddr->setText(p.BankAddress());
    edtBankNo->setText(p.BankNo());
    edtCountry->setEditText(p.Country());
    edtProvince->setEditText(p.Province());
    edtCity->setEditText(p.City());
    edtTown->setEditText(p.Town());
    setAddressText(p.Address());
    edtZipcode->setText(p.PostCode());
    edtContactor->setText(p.Contact());
    edtPhone->setText(p.Phone());
    edtHandset->setText(p.Mobile());
    edtGroup->setEditText(p.Group());
    edtRemark->setText(p.ExtInfo());
    edtDef1->setText(p.Custom1());
    edtDef2->setText(p.Custom2());
    edtDef3->setText(p.Custom3());
    cbAcountType->setCurrentText(p.UnitType() == kOwnUnit ? kOwnUnit : kCounterparty);
}

void Tfrm_PersonInfo::setAddressText(const QString& text)
{
    setLimitedPlainText(edtAddress, text);
}

void Tfrm_PersonInfo::btLoadByIDClick()
{
    const QString idText = trimText(edtID->text());
    if (idText.isEmpty())
        return;
    TPerson p;
    p.setID(idText.toInt());
    const int found = p.ID() > 0 ? p.reload() : 0;
    if (found < 0)
        throw DbError(QStringLiteral("读取单位资料失败(ID=") + idText + QLatin1Char(')'));
    showRecord(found > 0 ? p : TPerson());
}

void Tfrm_PersonInfo::btClearClick()
{
    edtID->clear();
    for (QLineEdit* e : {edtIdentity, edtName, edtInputCode, edtBank, edtBankAcct, edtBankAddr, edtBankNo,
                         edtZipcode, edtContactor, edtPhone, edtHandset, edtRemark, edtDef1, edtDef2, edtDef3})
        e->clear();
    setAddressText(QString());
    for (QComboBox* c : {edtCountry, edtProvince, edtCity, edtTown})
        c->setEditText(QString());
    edtGroup->clear();
    edtGroup->setEditText(QString());
    firstBox()->setFocus(Qt::OtherFocusReason);
}

TPerson Tfrm_PersonInfo::recordFromBoxes() const
{
    TPerson p;
    if (!edtID->text().isEmpty())
        p.setID(edtID->text().toInt());
    p.setUnitType(cbAcountType->currentText() == kOwnUnit ? kOwnUnit : kCounterparty);
    p.setIdentNo(edtIdentity->text());
    p.setFullName(edtName->text());
    p.setMnemonic(trimText(edtInputCode->text()));
    p.setBankName(trimText(edtBank->text()));
    p.setBankAccount(trimText(edtBankAcct->text()));
    p.setBankAddress(edtBankAddr->text());
    p.setBankNo(edtBankNo->text());
    p.setCountry(edtCountry->currentText());
    p.setProvince(edtProvince->currentText());
    p.setCity(edtCity->currentText());
    p.setTown(edtTown->currentText());
    p.setAddress(edtAddress->toPlainText());
    p.setPostCode(edtZipcode->text());
    p.setContact(edtContactor->text());
    p.setPhone(edtPhone->text());
    p.setMobile(edtHandset->text());
    p.setGroup(edtGroup->currentText());
    p.setExtInfo(edtRemark->text());
    p.setCustom1(edtDef1->text());
    p.setCustom2(edtDef2->text());
    p.setCustom3(edtDef3->text());
    return p;
}

bool Tfrm_PersonInfo::btSaveClick()
{
    const bool hadId = !edtID->text().isEmpty();
    bool saved = false;
    try {
        TPerson p = recordFromBoxes();
        p.save();
        saved = true;
        alert(hadId ? QStringLiteral("历史单位资料资料更新成功！") : QStringLiteral("新增单位资料添加成功！"),
              QStringLiteral("提示"));
        // The box names the stored row, so saving again updates it instead of adding the party twice.
        if (p.ID() > 0)
            edtID->setText(QString::number(p.ID()));
        if (OpenedFromList) {
            if (Tfm_PersonManage* list = Tfm_PersonManage::instance())
                list->btQur->click();
        }
    } catch (const DbError& e) {
        alert(QStringLiteral("添加更新失败，Error=") + e.message(), QStringLiteral("错误"));
    }
    // After a failure the user still has the typed values to correct and save again; after a save with
    // continue-add the boxes are emptied for the next unit. Either way the user goes on at the first box.
    if (saved && ckContinueAdd->isChecked())
        btClearClick();
    firstBox()->setFocus(Qt::OtherFocusReason);
    return saved;
}

void Tfrm_PersonInfo::btSaveCloseClick()
{
    if (btSaveClick())
        accept();
}

void Tfrm_PersonInfo::btCloseClick()
{
    reject();
}

void Tfrm_PersonInfo::btMutiAcountClick()
{
    edtID->clear();
    edtContactor->setFocus();
    edtContactor->selectAll();
}

void Tfrm_PersonInfo::lbInputCodeClick()
{
    const QString dq = QStringLiteral("\"");
    alert(QStringLiteral("助记码不是必填项目，该项目主要用来辅助输入。\n\n例如：在收方单位输入") + dq
              + QStringLiteral("tgl01") + dq + QStringLiteral("按回车键,调入助记码等于") + dq + QStringLiteral("tgl01")
              + dq + QStringLiteral("的第1个单位;\n例如：在收方单位输入") + dq + QStringLiteral("tgl%") + dq
              + QStringLiteral("或") + dq + QStringLiteral("tgl*") + dq
              + QStringLiteral("按回车键,调入助记码含有") + dq + QStringLiteral("tgl") + dq
              + QStringLiteral("的第1个单位;"),
          QStringLiteral("message"));
}

void Tfrm_PersonInfo::edtCountryEnter()
{
    refillList(edtCountry, LayoutCache().loadDMListByName(QStringLiteral("国家"), QList<int>{0}));
}

void Tfrm_PersonInfo::edtProvinceEnter()
{
    edtProvince->lineEdit()->selectAll();
    if (edtProvince->count() == 0)
        refillList(edtProvince, Lookups().loadProvinces());
}

void Tfrm_PersonInfo::edtCityEnter()
{
    edtCity->lineEdit()->selectAll();
    // The list follows the province; the city typed or loaded stays.
    if (!edtProvince->currentText().isEmpty())
        refillCities();
}

void Tfrm_PersonInfo::edtGroupEnter()
{
    edtGroup->lineEdit()->selectAll();
    if (edtGroup->count() == 0)
        refillList(edtGroup, PartyPickers::loadPersonTableGroupList());
}

void Tfrm_PersonInfo::edtTownExit()
{
    QString town = edtTown->currentText();
    QString address = edtAddress->toPlainText();
    const QString oldAddress = address;
    PersonBook::townBeforeAddress(town, address);
    if (town != edtTown->currentText())
        edtTown->setEditText(town);
    if (address != oldAddress)
        setAddressText(address);
}

void Tfrm_PersonInfo::refillCities()
{
    refillList(edtCity, Lookups().loadCitysByProvince(edtProvince->currentText()));
}

QWidget* Tfrm_PersonInfo::nextOnEnter(QObject* from) const
{
    const struct {
        QObject* from;
        QWidget* to;
    } chain[] = {
        {edtName, edtInputCode},    {edtInputCode, edtBank},    {edtIdentity, edtBank},
        {edtBank, edtProvince},     {edtBankAcct, edtProvince}, {edtBankAddr, edtProvince},
        {edtBankNo, edtProvince},   {edtRemark, edtProvince},   {edtDef1, edtProvince},
        {edtDef2, edtProvince},     {edtDef3, edtProvince},     {edtCountry, edtProvince},
        {edtProvince, edtCity},     {edtCity, edtTown},         {edtTown, edtAddress},
        {edtAddress, edtZipcode},   {edtZipcode, edtContactor}, {edtContactor, edtPhone},
        {edtPhone, edtHandset},     {edtHandset, edtHandset},   {edtGroup, btSave},
    };
    for (const auto& link : chain) {
        if (link.from == from)
            return link.to;
    }
    return nullptr;
}

bool Tfrm_PersonInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbInputCode) {
        if (event->type() == QEvent::MouseButtonRelease) {
            lbInputCodeClick();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // A combo box's line edit speaks for its combo box.
    QObject* box = watched;
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && qobject_cast<QComboBox*>(e->parentWidget()))
        box = e->parentWidget();
    if (watched == edtAddress->viewport())
        box = edtAddress;

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (QWidget* next = nextOnEnter(box)) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The combo box's own focus event does the work; a closing list or another window coming back
        // is no entering.
        if ((watched != box && box != edtAddress) || reason == Qt::PopupFocusReason
            || reason == Qt::ActiveWindowFocusReason)
            break;
        if (box == edtCountry)
            edtCountryEnter();
        else if (box == edtProvince)
            edtProvinceEnter();
        else if (box == edtCity)
            edtCityEnter();
        else if (box == edtGroup)
            edtGroupEnter();
        else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->selectAll();
        else if (box == edtAddress)
            edtAddress->selectAll();
        // A click puts the cursor after the focus arrives; select once the click is done.
        if (reason == Qt::MouseFocusReason) {
            QPointer<QObject> target = box;
            QTimer::singleShot(0, this, [this, target] {
                if (auto* e = qobject_cast<QLineEdit*>(target.data()))
                    e->selectAll();
                else if (target == edtAddress)
                    edtAddress->selectAll();
                else if (auto* c = qobject_cast<QComboBox*>(target.data());
                         c && c->lineEdit() && c != edtCountry && c != edtTown)
                    c->lineEdit()->selectAll();
            });
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (box == edtTown && watched == box && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            edtTownExit();
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && box == watched) {
            static_cast<QObject*>(e)->event(event);
            e->selectAll();
            return true;
        }
        if (box == edtAddress) {
            // The viewport's own handling selects a word first.
            QMetaObject::invokeMethod(edtAddress, &QPlainTextEdit::selectAll, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
