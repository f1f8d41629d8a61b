// The frame's life cycle: building, creation, per-template options, showing and closing, and the toolbar
// commands that lead to the main window. The template switch has a file of its own.
#include "bankbills/BillForm.h"
#include "bankbills/BillCaption.h"
#include "widgets/Prompts.h"

#include "bankbills/BillControls.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "core/MainCommands.h"
#include "core/TemplateRepository.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/WrapRowLayout.h"
#include "widgets/FormControls.h"
#include "widgets/FormLayout.h"
#include "widgets/GbkLimit.h"
#include "widgets/LocalMnemonics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStyle>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// Forms in the order they were attached. attachToMainWindow adds a form and the destructor takes
// it out, so the list holds no dangling pointer; it does not own the forms.
QList<TBillForm*> TBillForm::s_openForms;

namespace {

// A picture of Image/ by name, letter case ignored.
} // namespace

// Builds the frame shared by the bill kinds: bars, tabs, picture and options. The entry boxes of
// the picture are not there yet; createForm declares them.
TBillForm::TBillForm(BillKind kind, QWidget* parent) : QWidget(parent), m_kind(std::move(kind))
{
    setObjectName(m_kind.formName);
    // Made apart from the main window, the form states its whole font, so that moving into the window changes
    // nothing its controls have measured.
    QFont f = windowsScreenFont(font());
    f.setPixelSize(12);
    setFont(f);
    buildFrame();
    // Alt+S saves and Alt+P prints here, though menu titles carry the letters too.
    LocalMnemonics::claim(this);
}

TBillForm::~TBillForm()
{
    s_openForms.removeAll(this);
}

const QList<TBillForm*>& TBillForm::openForms()
{
    return s_openForms;
}

// Gathers the forms into a list of its own before touching any, so a change to s_openForms during
// the reload does not upset the loop. A negative designReloadOrder leaves a form out. Forms with
// equal order keep their opening order: orders 2, -1, 0, 2 reload the third form, then the first,
// then the fourth.
void TBillForm::reinitOpenForms()
{
    QList<TBillForm*> forms;
    for (TBillForm* f : s_openForms)
        if (f->designReloadOrder() >= 0)
            forms << f;
    std::stable_sort(forms.begin(), forms.end(),
                     [](TBillForm* a, TBillForm* b) { return a->designReloadOrder() < b->designReloadOrder(); });
    for (TBillForm* f : forms)
        f->reinitAfterDesign();
}

void TBillForm::setToolButtonShown(QToolButton* button, bool shown)
{
    if (button)
        button->setVisible(shown);
}

// Creates a button and puts it into the wrapping row; the object name serves to find it, the
// caption and hint are what the user sees. The caller connects the click.
QToolButton* TBillForm::addToolButton(const QString& name, const QString& caption, const QString& hint,
                                      QToolButton* before)
{
    auto* b = new QToolButton(toolBarCheck);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setMinimumHeight(45);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Before the given button, else before the closing stretch.
    int at = before ? m_tools->indexOf(before) : -1;
    // Reached with -1 both when no button was given and when the given one is not in this row;
    // either way the new button goes to the end.
    if (at < 0) {
        at = m_tools->count();
        // The stretch counts as an item. For the first button the count is 1 and item 0 is the
        // stretch, so the button goes in at 0; the next goes in at 1, and the stretch stays last.
        if (at > 0 && m_tools->itemAt(at - 1)->spacerItem())
            --at;
    }
    m_tools->insertWidget(at, b);
    return b;
}

// The order of the addToolButton calls is the order of the buttons on screen.
void TBillForm::buildToolBar()
{
    // A row of buttons that wraps to a second row where the form is too narrow for all of them.
    toolBarCheck = new QFrame(this);
    toolBarCheck->setObjectName(QStringLiteral("toolBarCheck"));
    m_tools = new WrapRowLayout(toolBarCheck);
    m_tools->setContentsMargins(2, 2, 2, 2);
    m_tools->setSpacing(0);
    // Added before any button, because addToolButton looks for a closing spacer and inserts in
    // front of it.
    m_tools->addStretch(1);
    toolBarCheck->setFixedHeight(kToolBarHeight);
    btUpOrDown = addToolButton(QStringLiteral("btUpOrDown"), QStringLiteral("下"), QString());
    btMoveXY = addToolButton(QStringLiteral("btMoveXY"), QStringLiteral("整体偏移"), QStringLiteral("打印整体偏移"));
    btDesign = addToolButton(QStringLiteral("btDesign"), QStringLiteral("设计模式"), QStringLiteral("单据模板的细节项目调整"));
    btSaveSKRen = addToolButton(QStringLiteral("btSaveSKRen"), QStringLiteral("存收款人"),
                                QStringLiteral("保存收款人到地址本（单位管理）"));
    bt2CheckJZD = addToolButton(QStringLiteral("bt2CheckJZD"), QStringLiteral("转进账单(&T)"), QStringLiteral("重填一张新单"));
    btOpenCheck = addToolButton(QStringLiteral("btOpenCheck"), QStringLiteral("打开(&O)"), QStringLiteral("打开历史保存的票据"));
    btNewCheck = addToolButton(QStringLiteral("btNewCheck"), QStringLiteral("新建(&N)"), QStringLiteral("重填一张新单"));
    btSaveAs = addToolButton(QStringLiteral("btSaveAs"), QStringLiteral("复制(&C)"), QStringLiteral("将保存过的单据复制为一张新单~"));
    btSaveCheck = addToolButton(QStringLiteral("btSaveCheck"), QStringLiteral("保存(&S)"), QStringLiteral("保存填写的快递数据"));
    btPrint1 = addToolButton(QStringLiteral("btPrint1"), QStringLiteral("单张打印(&P)"), QStringLiteral("打印一张当前填写的单子"));
    btPrint1->setFont(windowsBold(btPrint1->font()));
    btPrintAndSave = addToolButton(QStringLiteral("btPrintAndSave"), QStringLiteral("打印并保存"),
                                   QStringLiteral("打印一张当前填写的单子并保存"));
    btMultiPrintS = addToolButton(QStringLiteral("btMultiPrintS"), QStringLiteral("批量打印"), QString());
    btMultiPrintF = addToolButton(QStringLiteral("btMultiPrintF"), QStringLiteral("重复打印"),
                                  QStringLiteral("重复打印多份当前填写的票据"));
    btClose = addToolButton(QStringLiteral("btClose"), QStringLiteral("关闭&C"), QString());

    // Kinds that hand a bill over or print a batch show these.
    setToolButtonShown(bt2CheckJZD, false);
    setToolButtonShown(btMultiPrintS, false);

    // bt2CheckJZD and btMultiPrintS, hidden just above, get no click handler in this method.
    connect(btUpOrDown, &QToolButton::clicked, this, [this] { btUpOrDownClick(); });
    connect(btMoveXY, &QToolButton::clicked, this, [this] { btMoveXYClick(); });
    connect(btDesign, &QToolButton::clicked, this, [this] { btDesignClick(); });
    connect(btSaveSKRen, &QToolButton::clicked, this, [this] { btSaveSKRClick(); });
    connect(btOpenCheck, &QToolButton::clicked, this, [this] { btOpenClick(); });
    connect(btNewCheck, &QToolButton::clicked, this, [this] { btNewClick(); });
    connect(btSaveAs, &QToolButton::clicked, this, [this] { btSaveAsClick(); });
    connect(btSaveCheck, &QToolButton::clicked, this, [this] { btSaveCheckClick(); });
    connect(btPrint1, &QToolButton::clicked, this, [this] { btPrint1Click(); });
    connect(btPrintAndSave, &QToolButton::clicked, this, [this] { btPrintAndSaveClick(); });
    connect(btMultiPrintF, &QToolButton::clicked, this, [this] { btMultiPrintFClick(); });
    connect(btClose, &QToolButton::clicked, this, [this] { btCloseClick(); });
}

// The name matters beyond looks: loadCheckBoxsConfig and rememberedValues find the box in shortbar
// by it and use the same name as the key of the stored setting.
QCheckBox* TBillForm::addOption(const QString& name, const QString& caption, const QString& hint)
{
    auto* box = new QCheckBox(caption, shortbar);
    box->setObjectName(name);
    box->setToolTip(hint);
    m_options->addWidget(box);
    return box;
}

void TBillForm::buildOptionBar()
{
    // Outside the picture's scroll area, so that the options stay in view however far the picture scrolls.
    shortbar = new QFrame(this);
    shortbar->setObjectName(QStringLiteral("shortbar"));
    shortbar->setFixedHeight(kOptionBarHeight);
    // A bar narrower than its options wraps them to a further row.
    m_options = new WrapRowLayout(shortbar);
    m_options->setContentsMargins(4, 2, 4, 2);
    cfgDateChinese = addOption(QStringLiteral("cfgDateChinese"), QStringLiteral("大写日期"));
    cfgMiniYear = addOption(QStringLiteral("cfgMiniYear"), QStringLiteral("2位年"));
    cfgJEDXRMBChecked = addOption(QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("大写带人民币"));
    lbBiz = new QLabel(QStringLiteral("币种:"), shortbar);
    lbBiz->setObjectName(QStringLiteral("lbBiz"));
    m_options->addWidget(lbBiz);
    cfgMoneyType = new QComboBox(shortbar);
    cfgMoneyType->setObjectName(QStringLiteral("cfgMoneyType"));
    cfgMoneyType->setEditable(true);
    cfgMoneyType->setEditText(QStringLiteral("人民币"));
    m_options->addWidget(cfgMoneyType);
    cfgNoPrtSheep = addOption(QStringLiteral("cfgNoPrtSheep"), QStringLiteral("不打印限位符￥"));
    cfgNoPrtDate = addOption(QStringLiteral("cfgNoPrtDate"), QStringLiteral("不打印出票日期"),
                             QStringLiteral("如果一直不打印日期，可到设计模式中隐藏日期项目"));
    cfgNoPrtJEXX = addOption(QStringLiteral("cfgNoPrtJEXX"), QStringLiteral("不打印小写格"));
    cfgNoPrtJEDX = addOption(QStringLiteral("cfgNoPrtJEDX"), QStringLiteral("不打印大写"));
    cfgNoPrtOutter = addOption(QStringLiteral("cfgNoPrtOutter"), QStringLiteral("不打印出票人"));
    btRmember = new QToolButton(shortbar);
    btRmember->setObjectName(QStringLiteral("btRmember"));
    btRmember->setText(QStringLiteral("【记住选项】"));
    m_options->addWidget(btRmember);
    m_options->addStretch(1);

    // clicked comes from the user's click and not from setChecked, so restoring remembered options
    // does not run these handlers; loadCheckBoxsConfig refreshes the date and amount itself.
    connect(cfgDateChinese, &QCheckBox::clicked, this, [this] { SelDateCloseUp(); });
    connect(cfgMiniYear, &QCheckBox::clicked, this, [this] { SelDateCloseUp(); });
    connect(cfgJEDXRMBChecked, &QCheckBox::clicked, this, [this] { inputJEXXExit(); });
    connect(cfgNoPrtSheep, &QCheckBox::clicked, this, [this] { inputJEXXExit(); });
    // The user picks a currency: the bill carries it, and every amount field shows it.
    connect(cfgMoneyType, &QComboBox::activated, this, [this] {
        // activated also comes when the current item is picked again, so the bill counts as edited
        // even then, while the currency is set again only if it differs.
        billEdited();
        if (cfgMoneyType->currentText() != FMoneyName)
            setMoneyName(cfgMoneyType->currentText());
        inputJEXXExit();
    });
    connect(cfgMoneyType->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on losing focus too. Without this comparison merely passing
        // through the box would mark the bill as edited.
        if (cfgMoneyType->currentText() != FMoneyName) {
            billEdited();
            setMoneyName(cfgMoneyType->currentText());
            inputJEXXExit();
        }
    });
    for (QCheckBox* box : {cfgNoPrtDate, cfgNoPrtJEXX, cfgNoPrtJEDX, cfgNoPrtOutter})
        connect(box, &QCheckBox::clicked, this, [this, box] { hideOptionClicked(box); });
    connect(btRmember, &QToolButton::clicked, this, [this] { btRmemberClick(); });
}

// Assembles the form from top to bottom: tool bar, type tabs with the type list, then the picture
// in its scroll area next to the option bar. The parts must exist before they are added to
// m_layout and m_billRow at the end.
void TBillForm::buildFrame()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    buildToolBar();

    panelTab = new QFrame(this);
    panelTab->setObjectName(QStringLiteral("panelTab"));
    panelTab->setFixedHeight(kTabBarHeight);
    auto* tabs = new QHBoxLayout(panelTab);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    tbcCheckTypeName = new QTabBar(panelTab);
    tbcCheckTypeName->setObjectName(QStringLiteral("tbcCheckTypeName"));
    tbcCheckTypeName->setExpanding(false);
    tbcCheckTypeName->setDrawBase(false);
    QFont tabFont = font();
    tabFont.setPixelSize(13);
    tbcCheckTypeName->setFont(tabFont);
    tbcCheckTypeName->setStyleSheet(QStringLiteral("QTabBar { color: navy; }"));
    tabs->addWidget(tbcCheckTypeName, 1);
    auto* boxPanel = new QWidget(panelTab);
    boxPanel->setObjectName(QStringLiteral("panelTypeBox"));
    boxPanel->setFixedWidth(155);
    auto* boxLayout = new QHBoxLayout(boxPanel);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    cbFirstTypeName = new QComboBox(boxPanel);
    cbFirstTypeName->setObjectName(QStringLiteral("cbFirstTypeName"));
    cbFirstTypeName->setMaxVisibleItems(30);
    cbFirstTypeName->setToolTip(QStringLiteral("快递单类型-您可以在系统管理-快递单筛选中修改默快递单"));
    boxLayout->addWidget(cbFirstTypeName);
    tabs->addWidget(boxPanel);

    panelImgBg = new QFrame(this);
    panelImgBg->setObjectName(QStringLiteral("panelImgBg"));
    bgImage = new QLabel(panelImgBg);
    bgImage->setObjectName(QStringLiteral("bgImage"));
    bgImage->move(0, 0);
    // A label has no click signal; eventFilter turns the mouse release on it into bgImageClick.
    bgImage->installEventFilter(this);
    // Lets eventFilter set the length of the drop-down list when the box takes the focus.
    cbFirstTypeName->installEventFilter(this);
    buildOptionBar();
    for (int n = 0; n < 6; ++n) {
        auto* box = new QCheckBox(panelImgBg);
        box->setObjectName(QStringLiteral("DEFCHECK%1").arg(n));
        box->hide();
        // These six boxes, DEFCHECK0 to DEFCHECK5, are not in m_fields, so finishDeclaring would
        // not reach them; their edits are hooked here.
        hookEdits(box);
    }

    // The picture keeps its true size; where the document area is smaller it scrolls.
    scrollImgBg = new QScrollArea(this);
    scrollImgBg->setObjectName(QStringLiteral("scrollImgBg"));
    scrollImgBg->setFrameShape(QFrame::NoFrame);
    scrollImgBg->setWidget(panelImgBg);

    m_layout->addWidget(toolBarCheck);
    m_layout->addWidget(panelTab);
    // The picture and its option bar, at its foot or beside it (optionBarWidth says which).
    m_billRow = new QBoxLayout(QBoxLayout::TopToBottom);
    m_billRow->setSpacing(0);
    m_billRow->addWidget(scrollImgBg, 1);
    m_billRow->addWidget(shortbar);
    m_layout->addLayout(m_billRow, 1);

    // activated comes from the user alone, so code that changes the selection has to call
    // cbFirstTypeNameChange itself, as createForm does.
    connect(cbFirstTypeName, &QComboBox::activated, this, [this] { cbFirstTypeNameChange(); });
    // Unlike the combo's signal, currentChanged also fires when code adds, removes or selects
    // tabs; buildCommonBlocks blocks it for that reason.
    connect(tbcCheckTypeName, &QTabBar::currentChanged, this, [this] { tbcCheckTypeNameChange(); });
}

// ---- fields ---------------------------------------------------------------------------------------------

QWidget* TBillForm::field(const QString& name) const
{
    // Searches the picture panel, so the controls of the option bar are not found through this
    // method.
    return FormControls::findControl(panelImgBg, name);
}

// Reads by the kind of widget. A name that is not found gives an empty string, and so does a
// control without a case here, such as a date picker or a tick box.
QString TBillForm::fieldText(const QString& name) const
{
    QWidget* w = field(name);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QString();
}

// Shortens the text to its box unless m_keepWhole is set. Code that must write a text back exactly
// calls putFieldText instead.
void TBillForm::setFieldText(const QString& name, const QString& given)
{
    // A stored bill is shown whole: its values are the user's, and the print guard names what will not fit.
    putFieldText(name, m_keepWhole ? given : fitToBox(name, given));
}

// Writes the text as given, without fitting it. An entry box that already shows it is left alone,
// which spares the user's cursor and selection; a missing field is passed over silently.
void TBillForm::putFieldText(const QString& name, const QString& text)
{
    QWidget* w = field(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text)
            e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText() == text)
            return;
        // An editable combo takes any text. A fixed list can only select an item, and a text it
        // lacks gives index -1, which clears the selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        if (m->toPlainText() != text)
            setLimitedPlainText(m, text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

bool TBillForm::fieldShown(const QString& name) const
{
    QWidget* w = field(name);
    // isHidden tells whether the field itself was hidden. isVisible would also be false while the
    // form is not on screen yet, and every field would then look absent.
    return w && !w->isHidden();
}

namespace {

void prepareField(QWidget* w, const QString& name, const QString& hint)
{
    w->setObjectName(name);
    w->setToolTip(hint);
    // The input method stays free on every entry box of the picture.
    w->setAttribute(Qt::WA_InputMethodEnabled, true);
    w->setInputMethodHints(Qt::ImhNone);
    w->hide();
}

} // namespace

// A maxBytes of zero or less sets no limit. The box joins m_fields, the list finishDeclaring walks
// to hook edits and fitting; a box created without joining it would not mark the bill as edited.
QLineEdit* TBillForm::addEdit(const QString& name, const QString& hint, int maxBytes)
{
    auto* e = new QLineEdit(panelImgBg);
    prepareField(e, name, hint);
    if (maxBytes > 0)
        setGbkLimit(e, maxBytes);
    m_fields << e;
    return e;
}

// Joins m_fields through addEdit, but finishDeclaring skips it because it is read-only: its text
// comes from code and is no edit of the user's.
QLineEdit* TBillForm::addReadOnly(const QString& name, const QString& hint)
{
    QLineEdit* e = addEdit(name, hint);
    e->setReadOnly(true);
    return e;
}

QComboBox* TBillForm::addCombo(const QString& name, const QString& hint, int maxBytes)
{
    auto* c = new QComboBox(panelImgBg);
    c->setEditable(true);
    // Without this, pressing Enter would add the typed text to the drop-down list.
    c->setInsertPolicy(QComboBox::NoInsert);
    prepareField(c, name, hint);
    if (maxBytes > 0)
        setGbkLimit(c, maxBytes);
    m_fields << c;
    return c;
}

// Uses TBillMemo because hookEdits relies on its userEdited signal; a plain QPlainTextEdit would
// get no edit hook.
TBillMemo* TBillForm::addMemo(const QString& name, const QString& hint, int maxBytes)
{
    auto* m = new TBillMemo(panelImgBg);
    prepareField(m, name, hint);
    // Tab goes on to the next box; a remark has no use for tab characters.
    m->setTabChangesFocus(true);
    if (maxBytes > 0)
        setGbkLimit(m, maxBytes);
    m_fields << m;
    return m;
}

// hookEdits has no case for a date picker. finishDeclaring connects the one named SelDate to
// SelDateChange; a picker with another name gets no handler from it.
QDateEdit* TBillForm::addDatePicker(const QString& name, const QString& hint)
{
    auto* d = new QDateEdit(panelImgBg);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    prepareField(d, name, hint);
    m_fields << d;
    return d;
}

// Stays out of m_fields: a shape holds no text, so there is no edit to hook and nothing to fit.
TBillShape* TBillForm::addShape(const QString& name, const QString& hint, bool dotted)
{
    auto* s = new TBillShape(dotted ? TBillShape::Outline::Dot : TBillShape::Outline::DashDot, panelImgBg);
    s->setObjectName(name);
    s->setToolTip(hint);
    s->hide();
    return s;
}

// Copies one way, from the face field to the counterfoil. It listens to textChanged and
// currentTextChanged, which fire for typing and for text set by code, so a loaded bill fills the
// twin too. The field must be declared before the call; a missing one, or a memo, is left
// unconnected without notice.
void TBillForm::twin(const QString& fieldName, const QString& counterfoil)
{
    QWidget* w = field(fieldName);
    // The twin shows what its face box holds, fitted there already or kept whole as stored.
    const auto copy = [this, counterfoil](const QString& text) { putFieldText(counterfoil, text); };
    if (auto* e = qobject_cast<QLineEdit*>(w))
        connect(e, &QLineEdit::textChanged, this, copy);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        connect(c, &QComboBox::currentTextChanged, this, copy);
}

// Every signal chosen here comes from the user's action and not from setText, setEditText or
// setChecked. Loading a bill or filling a default therefore does not mark it as edited; a new kind
// of control needs a signal with the same property.
void TBillForm::hookEdits(QWidget* control)
{
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        connect(e, &QLineEdit::textEdited, this, [this] { billEdited(); });
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        connect(c, &QComboBox::activated, this, [this] { billEdited(); });
        // activated covers picking from the list; typing into an editable combo is reported by its
        // line edit, so both are needed.
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { billEdited(); });
    } else if (auto* m = qobject_cast<TBillMemo*>(control)) {
        connect(m, &TBillMemo::userEdited, this, [this] { billEdited(); });
    } else if (auto* b = qobject_cast<QCheckBox*>(control)) {
        connect(b, &QCheckBox::clicked, this, [this] { billEdited(); });
    }
}

void TBillForm::billEdited()
{
    FBill.edited();
}

// Runs once, after declareFields: a second run would connect every signal twice, and a field added
// later would stay unhooked.
void TBillForm::finishDeclaring()
{
    for (QWidget* w : m_fields) {
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            continue;
        hookEdits(w);
        hookFits(w);
    }
    // dateChanged also fires when code sets the date, so opening a bill with another date
    // refreshes the date boxes as well.
    if (QWidget* d = field(QStringLiteral("SelDate")))
        if (auto* picker = qobject_cast<QDateEdit*>(d))
            connect(picker, &QDateEdit::dateChanged, this, [this] { SelDateChange(); });
    // Keeps the picture beneath its sibling controls, so that it neither covers them nor takes
    // their mouse clicks.
    bgImage->lower();
}

// ---- creation -------------------------------------------------------------------------------------------

bool TBillForm::createForm()
{
    // Must come first: the steps below look the boxes up by name and pass over those they do not
    // find, so a late declaration would leave boxes empty without an error.
    declareFields();
    finishDeclaring();
    // 1. The payee box shows the placeholder.
    if (field(QStringLiteral("zdInComp")))
        setFieldText(QStringLiteral("zdInComp"), kPayeePlaceholder);
    // 2. Lists; failures are ignored.
    try {
        // An exception ends the filling where it stood. The form still opens, with the remaining
        // lists empty and typing still possible.
        fillCreationLists();
    } catch (const std::exception&) {
    }
    // 3.
    FShowSaveMsg = true;
    FCheckID = -1;
    // 4. No usable template: the form closes itself.
    Lookups lookups;
    // Nothing has been laid out yet when this fails; the caller gets false and must not go on with
    // the form.
    FDefaultTypeID = lookups.loadDefaultCheckTypeId(m_kind.kind);
    if (FDefaultTypeID <= 0)
        return false;
    // 5.
    QString variant;
    lookups.loadCheckTypeLastNameByID(QString::number(FDefaultTypeID), variant);
    AppCore::instance().currentTemplateId = FDefaultTypeID;
    // 6.
    if (AppCore::instance().defaultDrawer)
        setSender(AppCore::instance().defaultDrawer.get());
    // 7.
    if (auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate"))))
        picker->setDate(today());
    // Called by hand because setDate emits nothing when the picker already shows that date, and a
    // form without a SelDate picker gets no signal at all.
    SelDateChange();
    // 8.
    if (cbFirstTypeName->count() == 0)
        reloadTypeNameList();
    // 9.
    FCheckTypeID = FDefaultTypeID;
    setCurrentCheckType(variant);
    FLoadedTypeID = 0;
    // The selection above was made by code and sends no activated signal, so the template is
    // brought in by this direct call. FCheckTypeID and the selected variant must be set before it.
    cbFirstTypeNameChange();
    // 10.
    buildCommonBlocks();
    // What the program filled in by itself is no change of the user's.
    markContentUnchanged();
    return true;
}

// Fills the lists that come from lookups. An exception is left to createForm, which goes on
// without the lists not yet filled.
void TBillForm::fillCreationLists()
{
    if (auto* use = qobject_cast<QComboBox*>(field(QStringLiteral("zdYT"))))
        use->clear();
    cfgMoneyType->clear();
    cfgMoneyType->addItems(Lookups().loadMoneyTypeList());
    // Clearing and refilling the list changes the edit text, so the form's currency is written
    // back afterwards.
    cfgMoneyType->setEditText(FMoneyName);
    if (m_registeredNumbers)
        if (auto* numbers = qobject_cast<QComboBox*>(field(QStringLiteral("zdPJBH")))) {
            numbers->addItems(Lookups().loadCheckNOList(m_kind.historyTable, BillTexts::kUnused, QStringLiteral("票据编号")));
            numbers->model()->sort(0);
            // A combo box filled from empty selects its first item. Blanking the text keeps a bill
            // number from appearing that the user did not choose.
            numbers->setEditText(QString());
        }
}

// Hands the form's lifetime over to its window: inside an MDI area closing the sub-window deletes
// it together with the form, and without an area the form deletes itself. Pointers to the form
// must not be used after a close.
void TBillForm::attachToMainWindow()
{
    s_openForms << this;
    if (QMdiArea* area = MainCommands::mdiArea()) {
        QMdiSubWindow* sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // fitToDocumentArea gives the window a fixed size, so there is nothing to maximize to.
        sub->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        sub->setWindowIcon(QIcon(QPixmap(1, 1)));
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

// Works out the form's size when its bars are laid out at the given width, and sets the bars'
// heights on the way, so calling it changes the form. The returned width is the full width of
// picture and side column, whatever width was passed; a caller that narrows the form uses just the
// height. least receives the height of the bars without the picture.
QSize TBillForm::formSizeAt(int width, int* least)
{
    const int tools = qMax(kToolBarHeight, m_tools->heightForWidth(width));
    toolBarCheck->setFixedHeight(tools);
    const int beside = optionBarWidth();
    QLayout* options = shortbar->layout();
    // Say the tool bar needs 50, the tab bar 25, the options 30 and the picture is 400 high. With
    // the options at the foot, the height comes to 50 + 25 + 430 = 505 and least to 105.
    int below = m_pictureSize.height();
    int bars = tools + kTabBarHeight;
    if (beside > 0) {
        // A column beside the picture is never shorter than its options.
        const int column = qMax(options->minimumSize().height(), options->heightForWidth(beside));
        // A picture of 400 beside a column of 250 keeps the height at 400; a column of 450 raises
        // it to 450.
        below = qMax(below, column);
        bars += column;
    } else {
        // Narrower than the picture, the options may need another row.
        const int bar = qMax(kOptionBarHeight, options->heightForWidth(width));
        shortbar->setFixedHeight(bar);
        below += bar;
        bars += bar;
    }
    if (least)
        *least = bars;
    return QSize(m_pictureSize.width() + qMax(0, beside), tools + kTabBarHeight + below);
}

// Sizes the form and its sub-window in two rounds: first to the natural size, then, if there is a
// visible document area, down to what that area can hold. It runs on first showing and again from
// eventFilter whenever the area is resized, so it must give the same result when repeated.
void TBillForm::fitToDocumentArea()
{
    // No picture has been measured yet, so there is no size to work from.
    if (!m_pictureSize.isValid())
        return;
    const QSize natural = formSizeAt(m_pictureSize.width() + qMax(0, optionBarWidth()));
    // A form without a sub-window ends up with this size, as the method returns just below.
    setFixedSize(natural);
    QMdiSubWindow* sub = subWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!sub)
        return;
    // The sub-window's title bar and border, as its margins around the form; its size hint would add the
    // form's hint, which tells the bars' rows at their full length, not the form's size.
    const QMargins margins = sub->contentsMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    sub->setFixedSize(natural + frame);
    if (!area)
        return;
    // The viewport is remembered so that the filter is installed once, not at each call; from then
    // on its resizes lead back here.
    if (m_watchedArea != area->viewport()) {
        m_watchedArea = area->viewport();
        m_watchedArea->installEventFilter(this);
    }
    // Until the main window shows, its document area has no size of its own to fit.
    if (!area->isVisible())
        return;
    // The floor of 160 by 120 keeps the size usable when the area is squeezed to almost nothing.
    const QSize room = (area->viewport()->size() - frame).expandedTo(QSize(160, 120));
    // The bars keep their whole height at the width the form gets; only the picture gives way.
    int width = qMin(natural.width(), room.width());
    int least = 0;
    int height = formSizeAt(width, &least).height();
    // A picture that scrolls one way gets room for its scroll bar the other way, where the area has it, so
    // that it does not need a second one.
    const int extent = scrollImgBg->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollImgBg);
    // Natural size 800 by 600, room 900 by 500, scroll bar 17: 600 is over 500 and 817 fits into
    // 900, so the width grows to 817 and the height is measured again, because wider bars may need
    // fewer rows.
    if (height > room.height() && width + extent <= room.width())
        height = formSizeAt(width += extent, &least).height();
    // The picture now scrolls sideways, and its horizontal scroll bar takes this much from the
    // height.
    if (width < natural.width())
        height += extent;
    // The order of the bounds matters: the room caps the height, but least is applied last. In a
    // very low area the form stands out of it rather than cutting off its bars.
    const QSize size(width, qMax(least, qMin(height, room.height())));
    setFixedSize(size);
    sub->setFixedSize(size + frame);
    // Moved back inside when it would stand out of the area.
    const QSize shown = area->viewport()->size();
    // The inner qMax keeps the upper bound from going negative when the window is larger than the
    // area; the window then sits at 0, with its title bar in view.
    const QPoint at(qBound(0, sub->x(), qMax(0, shown.width() - sub->width())),
                    qBound(0, sub->y(), qMax(0, shown.height() - sub->height())));
    if (at != sub->pos())
        sub->move(at);
}

// Null while the form stands alone; callers then use the form itself as the window.
QMdiSubWindow* TBillForm::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// Refills the list and selects the former type again if it is still there. That sends no activated
// signal, so the template on the form is not reloaded.
void TBillForm::reloadTypeNameList()
{
    const QString current = cbFirstTypeName->currentText();
    cbFirstTypeName->clear();
    cbFirstTypeName->addItems(Lookups().loadCheckTypeLastNameList(m_kind.kind));
    const int i = cbFirstTypeName->findText(current);
    if (i >= 0)
        cbFirstTypeName->setCurrentIndex(i);
}

void TBillForm::buildCommonBlocks()
{
    // Removing, adding and selecting tabs would each fire currentChanged and run the template
    // switch halfway through the rebuild.
    const QSignalBlocker block(tbcCheckTypeName);
    while (tbcCheckTypeName->count() > 0)
        tbcCheckTypeName->removeTab(0);
    for (const QString& v : Lookups().loadCommonTypeLastNameList(m_kind.kind))
        tbcCheckTypeName->addTab(v);
    // Goes in after the variants, so the configuring entry is the last tab.
    tbcCheckTypeName->addTab(kCommonTabsConfig);
    // Brings the tabs in line with the type list. A type that is not among the common ones matches
    // no tab, and the bar keeps the tab it has.
    for (int i = 0; i < tbcCheckTypeName->count(); ++i)
        if (tbcCheckTypeName->tabText(i) == cbFirstTypeName->currentText())
            tbcCheckTypeName->setCurrentIndex(i);
}

// ---- per-template options -------------------------------------------------------------------------------

QStringList TBillForm::rememberedOptions() const
{
    // Each name is both the object name of a box in the option bar and the key of its stored
    // setting, so the two must be changed together.
    return {QStringLiteral("cfgDateChinese"), QStringLiteral("cfgJEDXRMBChecked"), QStringLiteral("cfgMiniYear")};
}

// Ties each "do not print" box to the controls it hides. applyHideOptions and hideOptionClicked
// both work from this list, and a name the form does not have is passed over when hiding.
QList<TBillForm::HideOption> TBillForm::hideOptions() const
{
    // The single-digit cells of the amount are hidden along with zdJEXX; their names come from
    // faceCellNames, so a form with other cells needs no change here.
    QStringList cells;
    for (const QString& c : faceCellNames())
        cells << c;
    return {
        {cfgNoPrtDate,
         {QStringLiteral("zdNian"), QStringLiteral("zdYue"), QStringLiteral("zdRi"), QStringLiteral("cgNianYueRi"),
          QStringLiteral("SelDate")}},
        {cfgNoPrtJEXX, QStringList{QStringLiteral("zdJEXX")} + cells},
        {cfgNoPrtJEDX, {QStringLiteral("zdJEDX")}},
        {cfgNoPrtOutter,
         {QStringLiteral("zdOutComp"), QStringLiteral("zdOutBank"), QStringLiteral("zdOutBankAcct"),
          QStringLiteral("zdOutProv"), QStringLiteral("zdOutCity"), QStringLiteral("cgOutComp"),
          QStringLiteral("cgOutBankAcct"), QStringLiteral("cgOutBank")}},
    };
}

// Can only hide, never show. It therefore has to run after the controls have been placed; bringing
// a control back is the work of placeFromCache.
void TBillForm::applyHideOptions()
{
    for (const HideOption& option : hideOptions())
        if (option.box && option.box->isChecked() == option.hidesWhenTicked)
            for (const QString& name : option.controls)
                if (QWidget* w = field(name))
                    w->hide();
    arrangeTabOrder();
}

// Places one control again as the template says while keeping its content. Text and tick are read
// first, the layout is applied, and the old content is written over whatever initial value came
// with it.
void TBillForm::placeFromCache(const QString& name)
{
    // A control shown again keeps what it holds: the template's initial value is for a fresh placement, not
    // for a field the user has filled in.
    QWidget* w = field(name);
    const QString text = fieldText(name);
    auto* tick = qobject_cast<QCheckBox*>(w);
    const bool ticked = tick && tick->isChecked();
    {
        // Signals stay off while the initial value comes and goes. Otherwise handlers would see a
        // change that is undone at once, and a counterfoil twin would briefly copy it.
        const QSignalBlocker block(w);
        auto* box = qobject_cast<QComboBox*>(w);
        // The editor of a combo box sends signals of its own, which the blocker on the box does
        // not hold back. A null pointer is accepted and blocks nothing.
        const QSignalBlocker blockEditor(box ? box->lineEdit() : nullptr);
        FormLayout::setFormCtlPositionFromIni(name, FCheckIni.get(), this);
        if (tick)
            tick->setChecked(ticked);
        else if (w)
            putFieldText(name, text);
    }
    // A control just placed may also belong to another option that is switched on, so the hiding
    // is done once more.
    applyHideOptions();
}

void TBillForm::hideOptionClicked(QCheckBox* box)
{
    for (const HideOption& option : hideOptions()) {
        if (option.box != box)
            continue;
        for (const QString& name : option.controls) {
            // With hidesWhenTicked true, ticking hides and unticking places the controls again;
            // with false it is the other way round.
            if (box->isChecked() == option.hidesWhenTicked) {
                if (QWidget* w = field(name))
                    w->hide();
            } else {
                placeFromCache(name);
            }
        }
    }
    arrangeTabOrder();
}

// Brings the option bar to what the current template remembers, then redraws the fields that
// depend on it. An exception is swallowed: the options not yet reached stay as they were and the
// form remains usable.
void TBillForm::loadCheckBoxsConfig()
{
    try {
        for (const QString& name : rememberedOptions()) {
            auto* box = qobject_cast<QCheckBox*>(FormControls::findControl(shortbar, name));
            if (!box)
                continue;
            // Declared inside the loop, so the setting of one option cannot carry over to the
            // next.
            QString value;
            LayoutCache::getInifCheckConfigByName(FCheckIni.get(), name, value);
            box->setChecked(optionTicked(name, value));
        }
        for (const RememberedText& option : rememberedTexts()) {
            auto* box = qobject_cast<QComboBox*>(FormControls::findControl(shortbar, option.name));
            if (!box)
                continue;
            QString value;
            LayoutCache::getInifCheckConfigByName(FCheckIni.get(), option.name, value);
            // A text that matches no item leaves the selection as it was.
            const int i = box->findText(value.isEmpty() ? option.fallback : value);
            if (i >= 0)
                box->setCurrentIndex(i);
        }
        QString money;
        LayoutCache::getInifCheckConfigByName(FCheckIni.get(), QStringLiteral("cfgDefaultMoney"), money);
        setMoneyName(money);
        // The boxes were set by code, which emits no clicked, so the date and the amount are
        // brought into the new style here. This must come after the options and the currency.
        SelDateChange();
        if (inputJEXX)
            setJEXX(inputJEXX->text());
    } catch (const std::exception&) {
    }
}

bool TBillForm::optionTicked(const QString&, const QString& value) const
{
    // Anything but "1" counts as unticked, an empty or missing setting included. rememberedValues
    // writes "1" and "0" to match.
    return value == QLatin1String("1");
}

// The counterpart of loadCheckBoxsConfig: it walks the same names and keys, so an option added to
// one must be read by the other. A name without a control in the option bar gives no entry.
QList<QPair<QString, QString>> TBillForm::rememberedValues() const
{
    QList<QPair<QString, QString>> values;
    for (const QString& name : rememberedOptions())
        if (auto* box = qobject_cast<QCheckBox*>(FormControls::findControl(shortbar, name)))
            values.append({name, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    for (const RememberedText& option : rememberedTexts())
        if (auto* box = qobject_cast<QComboBox*>(FormControls::findControl(shortbar, option.name)))
            values.append({option.name, box->currentText()});
    if (!cfgMoneyType->currentText().isEmpty())
        values.append({QStringLiteral("cfgDefaultMoney"), cfgMoneyType->currentText()});
    return values;
}

void TBillForm::btRmemberClick()
{
    // All options or none, and success only once the layout cache holds them.
    LayoutCache cache;
    QString error;
    if (!cache.setCheckConfigs(FCheckTypeID, rememberedValues(), error)) {
        inform(QStringLiteral("设置模板参数错误:") + error);
        return;
    }
    // Comes after the options were stored, since the file is built anew for the template; the
    // separate message tells the user which of the two steps failed.
    if (!cache.buildCheckIniFile(FCheckTypeID)) {
        inform(QStringLiteral("设置模板参数错误:模板缓存文件无法更新！"));
        return;
    }
    inform(QStringLiteral("打印勾选及选项已记住！"));
}

// ---- showing and closing --------------------------------------------------------------------------------

void TBillForm::placeToolBar(bool bottom)
{
    m_toolBarBottom = bottom;
    // Taking the bar out of the layout neither deletes nor hides it, so the same widget can be put
    // back at the other end. Index 0 is above the tabs; appending puts it below the picture.
    m_layout->removeWidget(toolBarCheck);
    if (bottom)
        m_layout->addWidget(toolBarCheck);
    else
        m_layout->insertWidget(0, toolBarCheck);
    // The button names the side the bar moves to.
    btUpOrDown->setText(bottom ? QStringLiteral("上") : QStringLiteral("下"));
}

void TBillForm::btUpOrDownClick()
{
    placeToolBar(!m_toolBarBottom);
}

void TBillForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown many times, after hiding for instance, but the stored position is
    // applied on the first showing alone. The flag is set before FormShow so that a nested show
    // event cannot start it again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TBillForm::FormShow()
{
    IniFile& ini = AppCore::instance().userIni();
    // The section and the keys must match those FormCloseQuery writes. On a first use the position
    // is 0, 0 and the tool bar stands at the top.
    const QString section = upperAscii(objectName());
    const int top = ini.readInteger(section, QStringLiteral("PositionY"), 0);
    const int left = ini.readInteger(section, QStringLiteral("PositionX"), 0);
    const QString bar = ini.readString(section, QStringLiteral("PositionBar"), QStringLiteral("top"));
    if (QMdiSubWindow* sub = subWindow())
        sub->move(left, top);
    else
        move(left, top);
    // Follows the move on purpose: a position stored for a larger document area is pulled back
    // inside here.
    fitToDocumentArea();
    placeToolBar(bar == QLatin1String("bottom"));
    MainCommands::setBackgroundMenu(false);
    const int screenHeight = screenSize().height();
    // A screen 768 high gives 23 rows, 800 to 899 gives 35, and 900 or more gives 50.
    const int rows = screenHeight <= 799 ? 23 : screenHeight > 899 ? 50 : 35;
    for (const char* name : {"zdOutComp", "zdInComp"})
        if (auto* box = qobject_cast<QComboBox*>(field(QString::fromLatin1(name))))
            box->setMaxVisibleItems(rows);
}

// True means the caller may go on and lose the bill on the form. That is so when there is nothing
// to ask about, when the user declines to save, or when the save succeeds. A failed save gives
// false even if cancelling was not offered.
bool TBillForm::confirmLeavingBill(bool cancellable)
{
    // Whether the bill changed is told by its content, not by the saved mark: a setter that leaves the mark
    // still changes what would be lost.
    if (closeAsks()) {
        const QMessageBox::StandardButtons buttons =
            QMessageBox::Yes | QMessageBox::No | (cancellable ? QMessageBox::Cancel : QMessageBox::NoButton);
        const auto answer =
            prompts().messageBox(closeQuestion(), closeCaption(), PromptIcon::Question, buttons, QMessageBox::Yes);
        // Closing the box without choosing counts as cancel. When cancelling is not offered, such
        // an answer falls to the next test and is treated as No.
        if (cancellable && answer != QMessageBox::Yes && answer != QMessageBox::No)
            return false;
        if (answer != QMessageBox::Yes)
            return true;
        // The content changed since the last save, whatever the mark says.
        FSaved = false;
        if (!save())
            return false;
    }
    return true;
}

bool TBillForm::FormCloseQuery()
{
    MainCommands::setBackgroundMenu(true);
    if (!confirmLeavingBill())
        return false;
    IniFile& ini = AppCore::instance().userIni();
    const QString section = upperAscii(objectName());
    // The sub-window's position is the one FormShow restores; the form's own position inside its
    // sub-window would say nothing. It is written only once the user has agreed to leave the bill.
    const QPoint pos = subWindow() ? subWindow()->pos() : this->pos();
    ini.writeInteger(section, QStringLiteral("PositionX"), pos.x());
    ini.writeInteger(section, QStringLiteral("PositionY"), pos.y());
    ini.writeString(section, QStringLiteral("PositionBar"), m_toolBarBottom ? QStringLiteral("bottom") : QStringLiteral("top"));
    ini.flush();
    return true;
}

void TBillForm::FormClose()
{
    AppCore::instance().currentTemplateId = -1;
}

void TBillForm::closeEvent(QCloseEvent* event)
{
    // After an agreed close a further close event is let through at once; otherwise the user could
    // be asked again and the position written twice.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
}

// Kind 支票 gives 是否保存该支票？.
QString TBillForm::closeQuestion() const
{
    return QStringLiteral("是否保存该") + m_kind.kind + QStringLiteral("？");
}

QString TBillForm::closeCaption() const
{
    return QStringLiteral("关闭票据");
}

// The boxes that make a bill worth asking about: closeAsks wants text in at least one of them, so
// a change elsewhere on an otherwise empty bill is dropped without a question.
QStringList TBillForm::closeFields() const
{
    return {QStringLiteral("zdJEDX"),   QStringLiteral("zdOutComp"), QStringLiteral("zdOutBank"),
            QStringLiteral("zdOutBankAcct"), QStringLiteral("zdInComp"), QStringLiteral("zdInBank"),
            QStringLiteral("zdInBankAcct")};
}

// createForm puts this text into the payee box itself, so it must not pass for something the user
// entered.
bool TBillForm::isPlaceholder(const QString& text) const
{
    return text == kPayeePlaceholder;
}

// Lists the entry boxes as name=value strings. Two snapshots are compared as whole lists, so the
// value format must stay the same between them; labels are left out because they take no input.
QStringList TBillForm::contentSnapshot() const
{
    // Every entry box of the picture, the amount being typed included; the option bar only renders them.
    QStringList out;
    for (QWidget* w : panelImgBg->findChildren<QWidget*>()) {
        if (w == shortbar || shortbar->isAncestorOf(w))
            continue;
        QString value;
        if (auto* c = qobject_cast<QComboBox*>(w))
            value = c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The line edit inside a combo box would repeat the text already taken from the combo.
            if (qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            value = e->text();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            value = m->toPlainText();
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            value = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            value = d->date().toString(Qt::ISODate);
        else
            continue;
        out << w->objectName() + QLatin1Char('=') + value;
    }
    return out;
}

// Takes the present content as the state with nothing to lose. It belongs after the last automatic
// filling; whatever code writes later counts as a change.
void TBillForm::markContentUnchanged()
{
    m_baseline = contentSnapshot();
}

void TBillForm::forgetSavedContent()
{
    // The picture panel always holds the six DEFCHECK boxes, so a snapshot is never empty and
    // differs from this cleared baseline. contentChanged is then true until markContentUnchanged
    // runs.
    m_baseline.clear();
}

bool TBillForm::contentChanged() const
{
    return contentSnapshot() != m_baseline;
}

// Asks when two things hold: the content differs from the baseline, and one of closeFields has
// real text. A bill whose main boxes were all cleared again closes without a question.
bool TBillForm::closeAsks() const
{
    if (!contentChanged())
        return false;
    for (const QString& name : closeFields()) {
        const QString text = fieldText(name);
        if (!text.isEmpty() && !isPlaceholder(text))
            return true;
    }
    return false;
}

void TBillForm::btCloseClick()
{
    // Closing the sub-window closes the form inside it, so closeEvent gets its say on both paths.
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
    else
        close();
}

// ---- toolbar commands -----------------------------------------------------------------------------------

void TBillForm::btDesignClick()
{
    // The layout is read again after the command returns, to pick up what it changed.
    MainCommands::run(QStringLiteral("nDesign"));
    // The former layout has to outlive placeFields, which compares the boxes with its initial
    // values to tell untouched ones from those the user filled in.
    std::unique_ptr<IniFile> previous = std::move(FCheckIni);
    FCheckIni = LayoutCache().OpenCheckInif(FCheckTypeID);
    placeFields(previous.get(), true);
    // Placing comes first, as it can show controls that a ticked option hides; the hiding then has
    // the last word.
    applyHideOptions();
    applyBoxRooms();
}

// previous matters only with keepBill; without it the argument is ignored.
void TBillForm::placeFields(const IniFile* previous, bool keepBill)
{
    // A bill on the form survives a new layout: only what is empty or still shows the former template's
    // initial values takes the new ones. A form being created takes every initial value.
    if (keepBill)
        FormLayout().setFormControlsPositionKeeping(m_kind.kind, this, FCheckIni.get(), previous);
    else
        FormLayout().setFormControlsPosition(m_kind.kind, this, FCheckIni.get());
}

void TBillForm::btMoveXYClick()
{
    // The command is given no template, and another form may have set this value last, so this
    // form's template is named first.
    AppCore::instance().currentTemplateId = FCheckTypeID;
    MainCommands::run(QStringLiteral("mTemplateProperty"));
}

void TBillForm::btOpenClick()
{
    MainCommands::run(m_kind.historyCommand);
}

// Clicking the bare picture moves the focus on purpose, as a label takes none: to the date picker
// if shown, else to the type list, else to the print button. An amount being typed is finished
// afterwards.
void TBillForm::bgImageClick()
{
    if (fieldShown(QStringLiteral("SelDate")))
        field(QStringLiteral("SelDate"))->setFocus();
    else if (cbFirstTypeName->isVisible())
        cbFirstTypeName->setFocus();
    else
        btPrint1->setFocus();
    inputJEXXExit();
}

// Registers an action for when the control takes the focus. A control has one action: registering
// again replaces the former one.
void TBillForm::onEnter(QWidget* control, std::function<void()> action)
{
    m_onEnter.insert(control, std::move(action));
    control->installEventFilter(this);
    // In an editable combo the focus lands on the inner line edit, so that is watched too;
    // eventFilter traces it back to the box.
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
        box->lineEdit()->installEventFilter(this);
}

// One filter serves the document area, the picture, the type list and the boxes registered through
// onEnter. Returning false lets the watched widget still handle the event itself; true, given for
// a key editorKey has used, keeps it from the widget.
bool TBillForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedArea && event->type() == QEvent::Resize) {
        fitToDocumentArea();
        return false;
    }
    if (watched == bgImage && event->type() == QEvent::MouseButtonRelease) {
        bgImageClick();
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        if (auto* editor = qobject_cast<QWidget*>(watched);
            editor && editorKey(editor, static_cast<QKeyEvent*>(event)))
            return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == cbFirstTypeName) {
            // Set on each focus, so a change of screen is followed: up to 1000 pixels high gives
            // 26 rows, more gives 35.
            cbFirstTypeName->setMaxVisibleItems(screenSize().height() <= 1000 ? 26 : 35);
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        // The line edit of a combo box stands for its box.
        if (w && !m_onEnter.contains(w) && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        // An action may be registered empty; calling an empty std::function would throw, so it is
        // tested along with the lookup.
        const auto it = m_onEnter.constFind(w);
        if (it != m_onEnter.constEnd() && *it) {
            (*it)();
            // Runs after the registered action, and with the combo box itself rather than its line
            // edit.
            boxEntered(w);
        }
    }
    return QWidget::eventFilter(watched, event);
}
