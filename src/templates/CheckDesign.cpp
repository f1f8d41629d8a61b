#include "templates/CheckDesign.h"
#include "templates/CheckDesignPrivate.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "core/MainCommands.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/DesignNumberEdit.h"
#include "templates/ImageShow.h"
#include "widgets/FormControls.h"
#include "widgets/Prompts.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CheckDesignShared::informTip;
using CheckDesignShared::kNoCurrent;
using CheckDesignShared::kSaveFailed;

namespace {

// A QPointer resets itself when the form is deleted, so after open() returns instance() gives null
// and the next open() can create a new form.
QPointer<TfmCheckDesign> s_instance;

// Background of a text item as first created. Once the item has been selected and left,
// paintControlStyle gives it kNormalColor instead.
const QColor kTextColor(175, 186, 231);
const QColor kNormalColor(160, 177, 243);
const QColor kShownColor(179, 209, 242);

const QString kChooseItem = u"请选择左侧需要配置或修改的项目！"_s;
const QString kChooseItemToSet = u"请选择左侧需要设置的项目！"_s;
const QString kNotFound = u"找不到对应的项目定义~~"_s;
const QString kMeasureRefused = u"测量数值不可能小于0，请查看打印参数示意图原理~"_s;
// The wrap row reads "超 [count] 个汉字换行,行高 [step] 0.1毫米,折行字号 [size]".
const QString kWrapOn = u"超"_s;
const QString kWrapLH = u"个汉字换行,行高"_s;
const QString kWrapSize = u"0.1毫米,折行字号"_s;
const QString kWrapOff = u"必要时强制折行打印"_s;
const QString kCellsOn = u"(邮编等)分格等宽打印,格子宽"_s;
const QString kCellsUnit = u"(0.1毫米)."_s;
const QString kCellsOff = u"必要时等宽打印"_s;

// The Windows faces the print layer maps, offered beside the installed families.
const QStringList kMappedFaces = {u"宋体"_s, u"新宋体"_s, u"黑体"_s, u"楷体"_s, u"微软雅黑"_s, u"SimSun"_s, u"SimHei"_s};

// A rectangle item: a clear brush and a 2-pixel pen.
class DesignShape : public QWidget {
public:
    explicit DesignShape(QWidget* parent) : QWidget(parent) {}
    // paintControlStyle switches this between red for the selected item and blue for one just
    // left. Setting the field does not repaint, so update() has to follow.
    QColor pen = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(pen, 2));
        p.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on the outline, so the rectangle is inset by one pixel to
        // keep the stroke inside the widget. A 60 by 20 shape draws its rectangle from (1, 1) with
        // a size of 58 by 18.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

// Sets three palette roles because widget kinds paint from different ones: a line edit fills from
// Base, a plain widget from Window, a button from Button. Auto-fill is needed for widgets that
// paint no background themselves.
void setBackground(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace


// ---- opening and closing ----------------------------------------------------------------------------------

TfmCheckDesign* TfmCheckDesign::instance()
{
    return s_instance.data();
}

void TfmCheckDesign::open(int templateId)
{
    // A second call while design mode shows (the whole-print page reaches the design command again) would
    // retarget the form on another template.
    if (s_instance)
        return;
    auto* form = new TfmCheckDesign;
    // Set before FormShow and the modal loop, so a nested open() reached from either of them
    // already finds the form and returns.
    s_instance = form;
    // A value of 0 or less is accepted here; FormShow then looks for a template itself.
    form->FCheckTypeID = templateId;
    form->FormShow();
    prompts().execModal(form);
    // Covers a modal loop that ended without passing through done(). The closed flag keeps the
    // closing work from running twice.
    if (!form->d->closed)
        form->FormCloseQuery();
    delete form;
}

TfmCheckDesign::TfmCheckDesign() : d(new Private)
{
    setObjectName(u"fmCheckDesign"_s);
    setWindowTitle(u"模板设计"_s);
    buildForm();
    // At creation the kind box receives every bill kind.
    d->suppress = true;
    // A database failure leaves the box empty instead of aborting the construction.
    try {
        cbCheckTypeNameList->addItems(Lookups().loadCheckTypeFirstNameList());
    } catch (const DbError&) {
    }
    d->suppress = false;
    // Filtering the whole application lets the form see events of its item controls, which
    // setPosition creates and deletes again and again, without a filter on each. In return
    // eventFilter also receives events of other windows and must test the watched object itself.
    qApp->installEventFilter(this);
}

TfmCheckDesign::~TfmCheckDesign()
{
    // The filter goes before d is deleted, because eventFilter reads d.
    qApp->removeEventFilter(this);
    delete d;
}

void TfmCheckDesign::done(int result)
{
    // accept() and reject() both end in done(), so the closing work runs for either way out, and
    // before the dialog is hidden.
    if (!d->closed)
        FormCloseQuery();
    QDialog::done(result);
}

void TfmCheckDesign::FormCloseQuery()
{
    // Set first, so that neither done() nor open() starts this work a second time.
    d->closed = true;
    QMdiArea* mdi = MainCommands::mdiArea();
    // The background menu comes back only when no MDI sub-window is open, or when there is no MDI
    // area at all.
    if (!mdi || mdi->subWindowList().isEmpty())
        MainCommands::setBackgroundMenu(true);
    // Every template this session wrote to gets its cache rebuilt, not only the one shown last.
    QSet<int> ids = d->written;
    // The template shown last is rebuilt even if nothing was written to it. Being a set, it holds
    // no duplicates: with 3 and 7 written and 7 on show, each of the two is rebuilt once.
    if (FCheckTypeID > 0)
        ids.insert(FCheckTypeID);
    for (int id : ids)
        LayoutCache().buildCheckIniFile(id);
}

void TfmCheckDesign::FormShow()
{
    AppCore& core = AppCore::instance();
    // The template is looked for in three steps: the id given to open(), the application's current
    // template, then the default template of a kind. Each step runs only while the id is still 0
    // or less.
    if (FCheckTypeID <= 0)
        FCheckTypeID = core.currentTemplateId;
    if (FCheckTypeID <= 0) {
        QString kind = d->kind;
        if (kind.isEmpty())
            Lookups().loadDefaultTypeFirstName(kind);
        // With no kind to be had the id becomes -1, which the next test reports.
        FCheckTypeID = kind.isEmpty() ? -1 : Lookups().loadDefaultCheckTypeId(kind);
    }
    if (FCheckTypeID <= 0) {
        informTip(u"系统没有任何可用的模板信息，请确保软件数据完整~"_s);
        // Nothing is loaded in this case, but open() still goes on to show the dialog.
        return;
    }
    readKindAndVariant();
    placeHiddenBox();
    initFormType();
    // Returns at once when initFormType has just filled the list for this kind. If that list came
    // out empty, this tries the load again.
    loadItemList();
    // The user cannot type into the picture.
    for (QWidget* w : panelImgBg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(true);
    d->messages = true;
    d->current = d->previous = nullptr;
}

void TfmCheckDesign::readKindAndVariant()
{
    const QString idText = QString::number(FCheckTypeID);
    Lookups().loadCheckTypeFirstNameByID(idText, d->kind);
    Lookups().loadCheckTypeLastNameByID(idText, d->variant);
    // Without the flag, a kind missing from the box (index -1, empty text) could reach
    // cbCheckTypeNameListChange, which would replace d->kind with an empty string.
    d->suppress = true;
    cbCheckTypeNameList->setCurrentIndex(cbCheckTypeNameList->findText(d->kind));
    fillVariants();
    d->suppress = false;
}

void TfmCheckDesign::fillVariants()
{
    // The earlier value is put back rather than cleared, because readKindAndVariant calls this
    // with the flag already set and relies on it afterwards.
    const bool was = d->suppress;
    // Adding entries to an empty combo box makes the first one current. Unsuppressed,
    // cbTypeLastNameChange would take that entry for the user's choice and switch to its template.
    d->suppress = true;
    cbTypeLastName->clear();
    try {
        cbTypeLastName->addItems(Lookups().loadCheckTypeLastNameList(d->kind));
    } catch (const DbError&) {
    }
    // A variant that is not in the list gives index -1, so the box shows no choice rather than a
    // wrong one.
    cbTypeLastName->setCurrentIndex(cbTypeLastName->findText(d->variant));
    d->suppress = was;
}

// ---- the form's controls ----------------------------------------------------------------------------------

void TfmCheckDesign::buildForm()
{
    using FormControls::namedAction;
    using FormControls::namedButton;
    // The order of construction matters: ckHidden must exist before buildItemPage puts it in a
    // layout, the bars get their fixed heights only once the pages are filled, and the list, combo
    // box and tab signals are connected last so that building the form does not run their
    // handlers.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

    panelTop = new QWidget(this);
    panelTop->setObjectName(u"panelTop"_s);
    auto* top = new QHBoxLayout(panelTop);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(u"1、选中票据种类："_s, panelTop));
    cbCheckTypeNameList = new QComboBox(panelTop);
    cbCheckTypeNameList->setObjectName(u"cbCheckTypeNameList"_s);
    top->addWidget(cbCheckTypeNameList);
    top->addWidget(new QLabel(u"2、选中票据模板："_s, panelTop));
    cbTypeLastName = new QComboBox(panelTop);
    cbTypeLastName->setObjectName(u"cbTypeLastName"_s);
    cbTypeLastName->setMinimumWidth(160);
    top->addWidget(cbTypeLastName);
    btRefreshCheck = namedButton(panelTop, u"btRefreshCheck"_s, u"刷 新(&R)"_s);
    top->addWidget(btRefreshCheck);
    top->addStretch();
    root->addWidget(panelTop);

    // The item list on the left, the pages and the picture on the right.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setChildrenCollapsible(false);
    panelList = new QWidget(Splitter1);
    panelList->setObjectName(u"panelList"_s);
    auto* column = new QVBoxLayout(panelList);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new QHBoxLayout;
    group->addWidget(new QLabel(u"分组:"_s, panelList));
    // Only "所有" for now: the items are not grouped.
    cbGroup = new QComboBox(panelList);
    cbGroup->setObjectName(u"cbGroup"_s);
    cbGroup->addItem(u"所有"_s);
    group->addWidget(cbGroup, 1);
    column->addLayout(group);
    listCtlLabel = new QListWidget(panelList);
    listCtlLabel->setObjectName(u"listCtlLabel"_s);
    listCtlLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(listCtlLabel, 1);
    panelList->setFixedWidth(120);

    panelRight = new QWidget(Splitter1);
    panelRight->setObjectName(u"panelRight"_s);
    auto* right = new QVBoxLayout(panelRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    pageControl = new QTabWidget(panelRight);
    pageControl->setObjectName(u"pageControl"_s);
    tabItems = new QWidget;
    tabItems->setObjectName(u"tabItems"_s);
    tabMoveXY = new QWidget;
    tabMoveXY->setObjectName(u"tabMoveXY"_s);
    // The page needs a box layout even while empty, since placeHiddenBox inserts the shared check
    // box into it.
    new QVBoxLayout(tabMoveXY);
    TabEgret = new QWidget;
    TabEgret->setObjectName(u"TabEgret"_s);
    pageControl->addTab(tabItems, u"录单项目界面显示配置"_s);
    pageControl->addTab(tabMoveXY, u"整体打印偏移"_s);
    pageControl->addTab(TabEgret, u"棠鹭通道"_s);
    right->addWidget(pageControl);
    scrollImgBg = new QScrollArea(panelRight);
    scrollImgBg->setObjectName(u"scrollImgBg"_s);
    scrollImgBg->setFrameShape(QFrame::NoFrame);
    scrollImgBg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panelImgBg = new QFrame;
    panelImgBg->setObjectName(u"panelImgBg"_s);
    bgImage = new QLabel(panelImgBg);
    bgImage->setObjectName(u"bgImage"_s);
    // With tracking on, mouse moves arrive without a pressed button, which eventFilter needs to
    // show the cursor position in the status bar.
    bgImage->setMouseTracking(true);
    scrollImgBg->setWidget(panelImgBg);
    right->addWidget(scrollImgBg, 1);
    Splitter1->addWidget(panelList);
    Splitter1->addWidget(panelRight);
    root->addWidget(Splitter1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    statusPanel0 = new QLabel(StatusBar1);
    statusPanel0->setFixedWidth(120);
    statusPanel1 = new QLabel(StatusBar1);
    statusPanel1->setFixedWidth(150);
    statusPanel2 = new QLabel(u"新模板添加和升级，请直接找棠鹭！"_s, StatusBar1);
    StatusBar1->addWidget(statusPanel0);
    StatusBar1->addWidget(statusPanel1);
    StatusBar1->addWidget(statusPanel2, 1);
    root->addWidget(StatusBar1);

    // One check box serves all the pages: it starts on the item page, and placeHiddenBox moves it
    // to whichever page is current.
    ckHidden = new QCheckBox(u"不填写或不打印该项目"_s, tabItems);
    ckHidden->setObjectName(u"ckHidden"_s);
    buildItemPage();
    buildConsolePage();
    // Never shown: it holds the object name of the selected control, and selectItem uses that name
    // to look up the stored row.
    leName = new QLineEdit(this);
    leName->setObjectName(u"leName"_s);
    leName->hide();

    // The form's height follows the picture from these bars; their heights stay as built.
    pageControl->setFixedHeight(pageControl->sizeHint().height());
    panelTop->setFixedHeight(panelTop->sizeHint().height());
    StatusBar1->setFixedHeight(StatusBar1->sizeHint().height());

    listMenu = new QMenu(this);
    listMenu->setObjectName(u"listMenu"_s);
    nCheckBoxSet = namedAction(listMenu, u"nCheckBoxSet"_s, u"勾选项目定义"_s);
    nSelectAll = namedAction(listMenu, u"nSelectAll"_s, u"全选"_s);
    nSelectFan = namedAction(listMenu, u"nSelectFan"_s, u"反选"_s);
    // Grouping and batch properties are not built: the entries show, greyed, and do nothing.
    nAddToGroup = namedAction(listMenu, u"nAddToGroup"_s, u"加入到分组"_s);
    nBatchSet = namedAction(listMenu, u"nBatchSet"_s, u"批量设置属性"_s);
    nAddToGroup->setEnabled(false);
    nBatchSet->setEnabled(false);
    connect(nCheckBoxSet, &QAction::triggered, this, [this] { nCheckBoxSetClick(); });
    connect(nSelectAll, &QAction::triggered, this, [this] { nSelectAllClick(); });
    connect(nSelectFan, &QAction::triggered, this, [this] { nSelectFanClick(); });
    // For a scrolling view the requested position is in viewport coordinates, so it is mapped from
    // the viewport and not from the list itself.
    connect(listCtlLabel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu->popup(listCtlLabel->viewport()->mapToGlobal(at)); });

    // Runs as long as the form lives and drives messageTick every two seconds.
    d->messageTimer = new QTimer(this);
    d->messageTimer->setObjectName(u"tmMessage"_s);
    d->messageTimer->setInterval(2000);
    connect(d->messageTimer, &QTimer::timeout, this, [this] { messageTick(); });
    d->messageTimer->start();

    connect(cbCheckTypeNameList, &QComboBox::currentIndexChanged, this, [this] { cbCheckTypeNameListChange(); });
    connect(cbTypeLastName, &QComboBox::currentIndexChanged, this, [this] { cbTypeLastNameChange(); });
    connect(btRefreshCheck, &QPushButton::clicked, this, [this] {
        // Zeroing the id defeats the early return in initFormType, so the same template is read
        // again.
        d->lastLoadedId = 0;
        initFormType();
    });
    // Needed beside currentItemChanged, because clicking the entry that is already current changes
    // nothing there. A click on another entry can therefore run the handler twice, the second time
    // for the item already selected, which selectItem has to bear.
    connect(listCtlLabel, &QListWidget::itemClicked, this, [this] { listCtlLabelClick(); });
    // The cursor keys make another item current just as a click does: the editors follow it.
    connect(listCtlLabel, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now) {
        // The entry is null when the list is cleared. listSync is set while selectItem moves the
        // list itself; without that test the move would call selectItem again from inside.
        if (now && !d->listSync)
            listCtlLabelClick();
    });
    connect(ckHidden, &QCheckBox::clicked, this, [this] { ckHiddenClick(); });
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        placeHiddenBox();
        if (pageControl->widget(index) == tabMoveXY)
            tabMoveXYShow();
    });
}

DesignNumberEdit* TfmCheckDesign::addNumber(const QString& name, DesignValues::Range range, bool keyFilter)
{
    // Created under tabItems whatever its final place; adding it to a row inside panelPrint moves
    // it to that parent.
    auto* e = new DesignNumberEdit(name, range, keyFilter, tabItems);
    e->setMaximumWidth(60);
    return e;
}

void TfmCheckDesign::buildItemPage()
{
    using FormControls::namedButton;
    auto* page = new QVBoxLayout(tabItems);
    page->addWidget(ckHidden);
    SrcX = addNumber(u"SrcX"_s, {5, 1000}, true);
    SrcY = addNumber(u"SrcY"_s, {5, 1000}, true);
    SrcW = addNumber(u"SrcW"_s, {8, 1000}, true);
    SrcH = addNumber(u"SrcH"_s, {10, 120}, true);
    auto* box = new QHBoxLayout;
    for (auto [caption, edit] : {std::pair{u"横向X:"_s, SrcX}, std::pair{u"纵向Y:"_s, SrcY},
                                 std::pair{u"输入框宽:"_s, SrcW}, std::pair{u"输入框高:"_s, SrcH}}) {
        box->addWidget(new QLabel(caption, tabItems));
        box->addWidget(edit);
    }
    box->addStretch();
    page->addLayout(box);

    panelPrint = new QGroupBox(u"打印参数"_s, tabItems);
    panelPrint->setObjectName(u"panelPrint"_s);
    page->addWidget(panelPrint);
    auto* print = new QVBoxLayout(panelPrint);
    ctlX = addNumber(u"ctlX"_s, {0, 5000, true}, false);
    ctlY = addNumber(u"ctlY"_s, {0, 5000, true}, false);
    Label5 = new QLabel(u"<a href='#'>距左:</a>"_s, panelPrint);
    Label5->setObjectName(u"Label5"_s);
    Label6 = new QLabel(u"<a href='#'>距顶:</a>"_s, panelPrint);
    Label6->setObjectName(u"Label6"_s);
    lbAlert = new QLabel(u"<a href='#'>测量示意</a>"_s, panelPrint);
    lbAlert->setObjectName(u"lbAlert"_s);
    for (QLabel* l : {Label5, Label6, lbAlert}) {
        l->setToolTip(u"点击查看测量示意图"_s);
        connect(l, &QLabel::linkActivated, this, [this] { showMeasuringPicture(); });
    }
    btPrtTop = namedButton(panelPrint, u"btPrtTop"_s, u"↑"_s, u"打印上移1毫米"_s);
    btPrtBottom = namedButton(panelPrint, u"btPrtBottom"_s, u"↓"_s, u"打印下移1毫米"_s);
    btPrtLeft = namedButton(panelPrint, u"btPrtLeft"_s, u"←"_s, u"打印左移1毫米"_s);
    btPrtRight = namedButton(panelPrint, u"btPrtRight"_s, u"→"_s, u"打印右移1毫米"_s);
    box = new QHBoxLayout;
    box->addWidget(Label5);
    box->addWidget(ctlX);
    box->addWidget(new QLabel(u"0.1毫米"_s, panelPrint));
    box->addWidget(Label6);
    box->addWidget(ctlY);
    box->addWidget(new QLabel(u"0.1毫米"_s, panelPrint));
    box->addWidget(lbAlert);
    for (QPushButton* b : {btPrtTop, btPrtBottom, btPrtLeft, btPrtRight}) {
        box->addWidget(b);
        // The button is captured by value because the loop variable is gone by the time of the
        // click. btPrtClick uses the pointer to find the direction.
        connect(b, &QPushButton::clicked, this, [this, b] { btPrtClick(b); });
    }
    box->addStretch();
    print->addLayout(box);

    CtlFontName = new QComboBox(panelPrint);
    CtlFontName->setObjectName(u"CtlFontName"_s);
    // Editable, so that loadRow can show a stored face that is not among the listed ones.
    CtlFontName->setEditable(true);
    CtlFontSize = addNumber(u"CtlFontSize"_s, {6, 25}, true);
    ckBold = new QCheckBox(u"加粗"_s, panelPrint);
    ckBold->setObjectName(u"ckBold"_s);
    ckItalic = new QCheckBox(u"倾斜"_s, panelPrint);
    ckItalic->setObjectName(u"ckItalic"_s);
    ckUnderLine = new QCheckBox(u"下划线"_s, panelPrint);
    ckUnderLine->setObjectName(u"ckUnderLine"_s);
    lbFont = new QLabel(u"打印预览字体,ABC,abc,123"_s, panelPrint);
    lbFont->setObjectName(u"lbFont"_s);
    box = new QHBoxLayout;
    box->addWidget(new QLabel(u"字体:"_s, panelPrint));
    box->addWidget(CtlFontName);
    box->addWidget(new QLabel(u"字号:"_s, panelPrint));
    box->addWidget(CtlFontSize);
    box->addWidget(ckBold);
    box->addWidget(ckItalic);
    box->addWidget(ckUnderLine);
    box->addWidget(lbFont);
    box->addStretch();
    print->addLayout(box);

    ckWordBreak = new QCheckBox(panelPrint);
    ckWordBreak->setObjectName(u"ckWordBreak"_s);
    lbWordBreak = new QLabel(kWrapOff, panelPrint);
    lbWordBreak->setObjectName(u"lbWordBreak"_s);
    WrapNum = addNumber(u"WrapNum"_s, {1, 120}, true);
    ctlLH = addNumber(u"ctlLH"_s, {20, 150}, true);
    CtlBreakFontSize = addNumber(u"CtlBreakFontSize"_s, {6, 20}, true);
    lbWrapLH = new QLabel(kWrapLH, panelPrint);
    lbWrapSize = new QLabel(kWrapSize, panelPrint);
    box = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ckWordBreak, lbWordBreak, WrapNum, lbWrapLH, ctlLH, lbWrapSize,
                                                      CtlBreakFontSize})
        box->addWidget(w);
    box->addStretch();
    print->addLayout(box);

    ckFitPrint = new QCheckBox(panelPrint);
    ckFitPrint->setObjectName(u"ckFitPrint"_s);
    lbFitPrint = new QLabel(kCellsOff, panelPrint);
    lbFitPrint->setObjectName(u"lbFitPrint"_s);
    FitParam = addNumber(u"FitParam"_s, {0, 1000}, true);
    lbFitUnit = new QLabel(kCellsUnit, panelPrint);
    box = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ckFitPrint, lbFitPrint, FitParam, lbFitUnit})
        box->addWidget(w);
    box->addStretch();
    print->addLayout(box);

    edtDefaultVal = new QLineEdit(panelPrint);
    edtDefaultVal->setObjectName(u"edtDefaultVal"_s);
    edtDefaultVal->setToolTip(u"默认值，勾中填写V"_s);
    btSaveCheck = namedButton(panelPrint, u"btSaveCheck"_s, u"保存  设置"_s);
    btPreview = namedButton(panelPrint, u"btPreview"_s, u"预览打印效果"_s);
    btShowExpirence = namedButton(panelPrint, u"btShowExpirence"_s, u"【设置技巧】"_s);
    box = new QHBoxLayout;
    box->addWidget(new QLabel(u"默认值填写内容:"_s, panelPrint));
    box->addWidget(edtDefaultVal);
    box->addWidget(btSaveCheck);
    box->addWidget(btPreview);
    box->addWidget(btShowExpirence);
    box->addStretch();
    print->addLayout(box);

    // Two lines kept free for the message, shown or not, so the page keeps its height.
    lbMessage = new QLabel(tabItems);
    lbMessage->setObjectName(u"lbMessage"_s);
    lbMessage->setWordWrap(true);
    lbMessage->setMinimumHeight(2 * lbMessage->fontMetrics().lineSpacing() + 4);
    QSizePolicy keep = lbMessage->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lbMessage->setSizePolicy(keep);
    lbMessage->hide();
    page->addWidget(lbMessage);
    page->addStretch();

    // The editors' starting values, which a first new row takes.
    ctlX->load(0);
    ctlY->load(0);
    SrcX->load(10);
    SrcY->load(10);
    SrcW->load(100);
    SrcH->load(20);
    CtlFontSize->load(10);
    WrapNum->load(60);
    ctlLH->load(50);
    CtlBreakFontSize->load(10);
    FitParam->load(20);
    // Hides the wrap and cell editors for the unticked boxes. The toggled signals that do this
    // later are not connected yet.
    refreshWrapCaptions();

    // Entry-box editors: a change moves or sizes the box at once, leaving saves.
    for (DesignNumberEdit* e : {SrcX, SrcY, SrcW, SrcH}) {
        // textEdited reports typing only, so text set by code does not move the control back
        // through entryBoxEdited.
        connect(e, &QLineEdit::textEdited, this, [this] { entryBoxEdited(); });
        connect(e, &DesignNumberEdit::left, this, [this, e] {
            // An emptied editor is not saved on leaving, and neither is one that loses focus while
            // selectItem is still filling the fields.
            if (!d->loading && d->current && !e->text().isEmpty())
                silentSave();
        });
    }
    // Print-parameter editors save on leaving.
    for (DesignNumberEdit* e : {ctlX, ctlY, WrapNum, ctlLH, CtlBreakFontSize, FitParam, CtlFontSize})
        connect(e, &DesignNumberEdit::left, this, [this, e] { printEditorLeft(e); });
    // clicked ignores setChecked, so loadRow can set all three boxes and refresh the sample once
    // itself.
    for (QCheckBox* c : {ckBold, ckItalic, ckUnderLine})
        connect(c, &QCheckBox::clicked, this, [this] { refreshSample(); });
    // toggled, unlike clicked, also follows setChecked, so loading a row shows or hides the
    // dependent editors too.
    for (QCheckBox* c : {ckWordBreak, ckFitPrint})
        connect(c, &QCheckBox::toggled, this, [this] { refreshWrapCaptions(); });
    connect(ctlX, &DesignNumberEdit::enterPressed, this, [this] { ctlY->setFocus(); });
    connect(CtlFontName, &QComboBox::currentTextChanged, this, [this] { refreshSample(); });
    connect(CtlFontSize, &QLineEdit::textEdited, this, [this] {
        if (!d->current)
            setMessage(u"请先点击要设置字体的项目,不可见项目在左侧列表点击。"_s);
        refreshSample();
    });
    connect(btSaveCheck, &QPushButton::clicked, this, [this] { btSaveCheckClick(true); });
    connect(btPreview, &QPushButton::clicked, this, [this] { btPreviewClick(); });
    connect(btShowExpirence, &QPushButton::clicked, this, [this] { btShowExpirenceClick(); });
    // Tested once, here: the designer callback must be set before the form is built for the button
    // to be enabled.
    btPreview->setEnabled(bool(openPositionDesigner));

    // The installed families (not the vertical "@" ones, in reverse of the system's order), then the
    // Windows faces the print layer maps.
    QStringList faces;
    const QStringList families = QFontDatabase::families();
    for (auto it = families.crbegin(); it != families.crend(); ++it)
        if (!it->startsWith(u'@'))
            faces << *it;
    // A mapped face that is also installed is not listed twice.
    for (const QString& f : kMappedFaces)
        if (!faces.contains(f))
            faces << f;
    CtlFontName->addItems(faces);
    // No item chosen: no face shown.
    CtlFontName->setCurrentIndex(-1);
    CtlFontName->setEditText(QString());
}

// ---- loading a template -----------------------------------------------------------------------------------

void TfmCheckDesign::initFormType()
{
    // A caller that wants the same template read again, such as the refresh button or
    // nCheckBoxSetClick, must zero lastLoadedId first.
    if (FCheckTypeID == d->lastLoadedId)
        return;
    statusPanel0->setText(u"没有选中调整项目！"_s);
    QString kind;
    Lookups().loadCheckTypeFirstNameByID(QString::number(FCheckTypeID), kind);
    Lookups().loadCheckTypeLastNameByID(QString::number(FCheckTypeID), d->variant);
    // The item list belongs to the kind, not to the template, so moving between two variants of
    // one kind keeps the list and only the controls are rebuilt.
    if (!kind.isEmpty() && kind != d->listKind) {
        d->kind = kind;
        d->suppress = true;
        // Done under suppress, since the handler of this box calls initFormType itself.
        cbCheckTypeNameList->setCurrentIndex(cbCheckTypeNameList->findText(kind));
        d->suppress = false;
        loadItemList();
        fillVariants();
    }
    d->suppress = true;
    cbTypeLastName->setCurrentIndex(cbTypeLastName->findText(d->variant));
    d->suppress = false;
    loadParam();
    setControlsPosition();
    if (FCheckTypeID > 0) {
        try {
            // Must follow setControlsPosition, because the captions go onto check boxes created
            // there. A failed read leaves those boxes with their dictionary labels.
            if (const auto record = TemplateRepository().load(FCheckTypeID))
                loadCheckBox(record->checkBoxs);
        } catch (const DbError&) {
        }
    }
    d->lastLoadedId = FCheckTypeID;
    // setControlsPosition has deleted the old item controls, so neither pointer may be kept. The
    // user has to select an item again after a reload.
    d->current = d->previous = nullptr;
    refreshWrapCaptions();
}

void TfmCheckDesign::placeHiddenBox()
{
    QWidget* page = pageControl->currentWidget();
    // Already in place, which is the case when the form first opens on the item page.
    if (!page || ckHidden->parentWidget() == page)
        return;
    // Taken out of its old layout first, so that the page left behind keeps no entry for it.
    if (QLayout* old = ckHidden->parentWidget()->layout())
        old->removeWidget(ckHidden);
    // The cast is unchecked: a page must have a box layout by the time it can become current.
    static_cast<QBoxLayout*>(page->layout())->insertWidget(0, ckHidden);
    // Changing the parent hides a widget, so it has to be shown again.
    ckHidden->show();
}

QWidget* TfmCheckDesign::itemControl(const QString& name) const
{
    QWidget* w = FormControls::findOwnControl(panelImgBg, name);
    // The background picture shares the panel with the items but is not one of them, so its name
    // yields null like an unknown one.
    return w == bgImage ? nullptr : w;
}

void TfmCheckDesign::setControlsPosition()
{
    // Only direct children are listed: a widget nested in an item dies with its parent and must
    // not be deleted a second time.
    for (QWidget* w : panelImgBg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != bgImage)
            delete w;
    try {
        TemplateRepository repo;
        for (const DictItem& item : repo.dictItems(d->kind))
            setPosition(repo, item);
    } catch (const std::exception& e) {
        // An exception ends the loop, so the items placed before it stay on the panel and the rest
        // are absent.
        informTip(u"调入项目参数失败!"_s + QString::fromUtf8(e.what()));
    }
}

void TfmCheckDesign::setPosition(const TemplateRepository& repo, const DictItem& item)
{
    // The upper-cased name becomes the object name. selectItem compares it with the upper-cased
    // dictionary name to find the list entry of a clicked control, so both places must convert
    // alike.
    const QString name = upperAscii(item.ctlName);
    const QString type = item.type();
    std::optional<TemplateItem> row;
    try {
        row = repo.item(FCheckTypeID, name);
    } catch (const DbError&) {
    }
    // An item without a stored row, or whose read failed, is placed with the defaults of
    // TemplateItem, so one bad item does not stop the others.
    const TemplateItem it = row.value_or(TemplateItem{});
    QWidget* control = itemControl(name);
    if (!control) {
        if (type == u"TEXT"_s) {
            auto* e = new QLineEdit(panelImgBg);
            e->setFrame(false);
            // An empty digit cell shows no label: it would not fit its narrow box.
            e->setText(!it.initValue.isEmpty() ? it.initValue : isDigitCell(item.ctlLabel) ? QString() : item.ctlLabel);
            e->setReadOnly(true);
            setBackground(e, kTextColor);
            // Only a starting size, as for the other kinds; setGeometry below replaces it with the
            // item's own box.
            e->resize(50, 18);
            control = e;
        } else if (type == u"SHAPE"_s) {
            control = new DesignShape(panelImgBg);
            control->resize(60, 20);
        } else if (type == u"CHECKBOX"_s) {
            auto* c = new QCheckBox(item.ctlLabel, panelImgBg);
            c->resize(60, 20);
            control = c;
        } else if (type == u"LABEL"_s) {
            auto* l = new QLabel(it.initValue.isEmpty() ? item.ctlLabel : it.initValue, panelImgBg);
            l->resize(50, 16);
            control = l;
        } else {
            // A type not handled above gets no control. Its list entry still exists, and choosing
            // it ends in the not-found message of selectItem.
            return;
        }
        control->setObjectName(name);
        // The tooltip also names the item while it is dragged, which matters for a shape, since
        // that has no text of its own.
        if (type != u"CHECKBOX"_s)
            control->setToolTip(item.ctlLabel);
    }
    // A hidden item still gets its control, so it can be selected through the list and shown again
    // with ckHidden.
    control->setVisible(it.needShow > 0);
    control->setGeometry(it.srcX.value, it.srcY.value, it.srcW.value, it.srcH.value);
}

void TfmCheckDesign::loadItemList()
{
    // An empty list does not count as loaded, so a load that failed is tried again on the next
    // call.
    if (d->kind == d->listKind && listCtlLabel->count() > 0)
        return;
    d->listKind = d->kind;
    listCtlLabel->clear();
    try {
        d->items = TemplateRepository().dictItems(d->kind);
    } catch (const DbError&) {
        d->items.clear();
    }
    // Entries go in back to front: dictionary items A, B, C appear as C, B, A. A list row is
    // therefore no index into d->items, and lookups between the two go by label.
    for (auto it = d->items.crbegin(); it != d->items.crend(); ++it) {
        auto* entry = new QListWidgetItem(it->ctlLabel, listCtlLabel);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
}

void TfmCheckDesign::loadCheckBox(const QString& captions)
{
    // Captions map to boxes by position: "a,b,c" sets DEFCHECK0, DEFCHECK1 and DEFCHECK2. A
    // caption without a matching box is skipped, and boxes past the last caption keep their text.
    const QStringList parts = captions.split(u',');
    for (int i = 0; i < parts.size(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(itemControl(u"DEFCHECK"_s + QString::number(i))))
            box->setText(parts.at(i));
    update();
}

void TfmCheckDesign::cbCheckTypeNameListChange()
{
    if (d->suppress)
        return;
    const QString chosen = cbCheckTypeNameList->currentText();
    if (chosen == d->kind)
        return;
    d->kind = chosen;
    // Also moves listKind to the new kind, so initFormType below need not load the list again when
    // the template belongs to it.
    loadItemList();
    QString currentKind;
    Lookups().loadCheckTypeFirstNameByID(QString::number(FCheckTypeID), currentKind);
    if (currentKind != d->kind) {
        const int id = Lookups().loadDefaultCheckTypeId(d->kind);
        // If the kind has no default template, the old id stays. initFormType then finds that this
        // id's kind differs from listKind and puts the combo box, the list and the variants back
        // to the old kind.
        if (id > 0)
            FCheckTypeID = id;
    }
    Lookups().loadCheckTypeLastNameByID(QString::number(FCheckTypeID), d->variant);
    fillVariants();
    d->lastLoadedId = 0;
    initFormType();
    raise();
}

void TfmCheckDesign::cbTypeLastNameChange()
{
    if (d->suppress)
        return;
    d->variant = cbTypeLastName->currentText();
    try {
        // The kind and the variant name together identify the template. On a database error the id
        // stays as it was and nothing is reloaded.
        FCheckTypeID = Lookups().loadCheckTypeIDByFirstAndLastName(d->kind, d->variant);
    } catch (const DbError&) {
        return;
    }
    initFormType();
    setWindowTitle(u"票据设计调整（"_s + d->kind + u"-"_s + d->variant + u"）,ID="_s + QString::number(FCheckTypeID));
}

void TfmCheckDesign::cbTypeLastNameEnter()
{
    const QScreen* screen = cbTypeLastName->screen();
    // A screen 1080 pixels high gets 35 rows; one of exactly 1000, or no screen at all, gets 26.
    cbTypeLastName->setMaxVisibleItems(screen && screen->geometry().height() > 1000 ? 35 : 26);
    try {
        // Runs when the box gets the focus, while FCheckTypeID still names the template being
        // left; choosing another variant changes it. A failure here is ignored.
        LayoutCache().buildCheckIniFile(FCheckTypeID);
    } catch (const std::exception&) {
    }
}

// ---- selecting an item ------------------------------------------------------------------------------------

QWidget* TfmCheckDesign::controlByLabel(const QString& label) const
{
    // The first item with the label wins. The result is also null when the item exists but has no
    // control on the panel.
    for (const DictItem& item : d->items)
        if (item.ctlLabel == label)
            return itemControl(item.ctlName);
    return nullptr;
}

void TfmCheckDesign::listCtlLabelClick()
{
    // Null tells selectItem to take the control from the current list entry.
    selectItem(nullptr);
}

void TfmCheckDesign::selectItem(QWidget* clicked)
{
    lbMessage->hide();
    // ckHiddenClick sets clean to 0, so a pending visibility change is saved here, while
    // d->current still points to the item it belongs to.
    if (d->clean == 0 && d->current)
        silentSave();
    if (listCtlLabel->count() == 0)
        return;
    {
        // The list follows the selection here; that is no new choice of the user's.
        const QScopedValueRollback sync(d->listSync, true);
        // The code below reads the current entry's text without a null test, so some entry has to
        // be current from here on.
        if (!listCtlLabel->currentItem())
            listCtlLabel->setCurrentRow(0);
        // Entries are found by label, so if two items share one, the last match becomes current in
        // the list. The item selected is still the control that was clicked.
        if (clicked) {
            // A click on the picture makes the item's list entry current.
            for (const DictItem& item : d->items)
                if (upperAscii(item.ctlName) == clicked->objectName())
                    for (QListWidgetItem* entry : listCtlLabel->findItems(item.ctlLabel, Qt::MatchExactly))
                        listCtlLabel->setCurrentItem(entry);
        }
    }
    d->previous = d->current;
    QWidget* control = clicked ? clicked : controlByLabel(listCtlLabel->currentItem()->text());
    if (!control) {
        // With no current item, later typing and nudges are refused with a message instead of
        // changing the item selected before.
        d->current = nullptr;
        informTip(kNotFound);
        return;
    }
    d->current = control;
    leName->setText(control->objectName());
    // The old item is unmarked before the new one is marked. When the same item is selected again
    // both pointers are equal, and the reverse order would leave it looking unselected.
    if (d->previous)
        paintControlStyle(d->previous, false);
    paintControlStyle(control, true);
    // While this is set, editors that lose the focus do not save, so a half-filled set of values
    // cannot be written to the row.
    d->loading = true;
    d->suppress = true;
    // isHidden is true only for a control hidden on purpose. isVisible would also be false
    // whenever the form or the panel is not on screen.
    const bool shown = !control->isHidden();
    ckHidden->setChecked(!shown);
    ckHidden->setStyleSheet(shown ? u"color: rgb(179, 209, 242)"_s : u"color: red"_s);
    d->suppress = false;
    // Brings the item above any others that overlap it, so it can be seen and dragged.
    if (shown)
        control->raise();

    std::optional<QSqlRecord> row;
    try {
        row = TemplateRepository().storedItem(FCheckTypeID, leName->text());
    } catch (const DbError&) {
    }
    if (!row) {
        statusPanel0->setText(u"还没有该项打印配置信息,添加一个！"_s);
        d->loading = false;
        // A new row: the editors' values (those of the item selected before) with a 100 by 20 box.
        btSaveCheckClick(true);
        if (shown)
            control->raise();
        return;
    }
    loadRow(*row, control);
    statusPanel0->setText(u"当前调整:"_s + listCtlLabel->currentItem()->text());
    statusPanel1->setText(leName->text());
    d->loading = false;
}

// Fills the editors from a stored row and moves the control to the stored box. selectItem calls it
// with loading set, which keeps the changes made here from being saved or treated as typing.
void TfmCheckDesign::loadRow(const QSqlRecord& row, QWidget* control)
{
    auto v = [&row](const char* column) { return row.value(QLatin1String(column)); };
    auto whole = [&v](const char* column) { return int(Db::jetVal(v(column).toString())); };
    ctlX->load(v("CtlX"), DesignValues::positionText(v("CtlX")));
    ctlY->load(v("CtlY"), DesignValues::positionText(v("CtlY")));
    SrcX->load(v("SrcX"));
    SrcY->load(v("SrcY"));
    SrcH->load(v("SrcH"));
    SrcW->load(v("SrcW"));
    edtDefaultVal->setText(v("InitValue").toString());
    CtlFontSize->load(v("CtlFontSize"));
    const QString face = v("CtlFontName").toString();
    CtlFontName->setCurrentIndex(CtlFontName->findText(face));
    // findText gives -1 for a face that is not listed, which empties the box. Setting the text
    // afterwards still shows the stored name.
    CtlFontName->setEditText(face);
    control->setGeometry(whole("SrcX"), whole("SrcY"), whole("SrcW"), whole("SrcH"));
    // This can only untick the box. For a row that is not to be shown, the tick stays as
    // selectItem derived it from the control.
    if (whole("NeedShow") > 0) {
        d->suppress = true;
        ckHidden->setChecked(false);
        d->suppress = false;
    }
    ckBold->setChecked(whole("Bold") > 0);
    ckItalic->setChecked(whole("Italic") > 0);
    ckUnderLine->setChecked(whole("UnderLine") > 0);
    refreshSample();
    // Sizes under 6 are below the lowest the editor was built for, so they show as 10: a stored 0
    // or 5 becomes 10, while 6 is kept.
    const int breakSize = whole("BreakFontSize");
    if (breakSize < 6)
        CtlBreakFontSize->load(10);
    else
        CtlBreakFontSize->load(v("BreakFontSize"));
    // A missing or zero line height shows the starting value of 50.
    if (whole("CtlLH") <= 0)
        ctlLH->load(50);
    else
        ctlLH->load(v("CtlLH"));
    // There is no separate wrap flag: a blank BreakNum means wrapping is off. The 60 loaded then
    // is only a proposal, for when the user ticks the box.
    const QString breakNum = v("BreakNum").toString();
    if (!trimText(breakNum).isEmpty()) {
        WrapNum->load(v("BreakNum"));
        ckWordBreak->setChecked(true);
    } else {
        WrapNum->load(60);
        ckWordBreak->setChecked(false);
    }
    // Works the same way: a blank text means no cell printing. A stored 0 is not blank, so it
    // ticks the box.
    const QString fit = v("FitParam").toString();
    if (!trimText(fit).isEmpty()) {
        ckFitPrint->setChecked(true);
        FitParam->load(v("FitParam"));
    } else {
        ckFitPrint->setChecked(false);
        FitParam->load(20);
    }
    refreshWrapCaptions();
}

void TfmCheckDesign::paintControlStyle(QWidget* control, bool selected)
{
    const QColor c = selected ? QColor(Qt::red) : kNormalColor;
    // DesignShape has no Q_OBJECT macro, so qobject_cast cannot be used to recognise it.
    if (auto* shape = dynamic_cast<DesignShape*>(control)) {
        shape->pen = selected ? QColor(Qt::red) : QColor(Qt::blue);
        shape->update();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // An unselected label is not filled, which lets the bill picture show through. The red set
        // below is then present in the palette but not painted.
        label->setAutoFillBackground(selected);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, Qt::red);
        pal.setColor(QPalette::WindowText, selected ? QColor(Qt::black) : kNormalColor);
        label->setPalette(pal);
    } else {
        // Line edits and check boxes get a full background colour in both states.
        setBackground(control, c);
    }
}

QString TfmCheckDesign::getCtrName() const
{
    // With nothing selected the casts all yield null, and the name comes from the list entry, or
    // is the text NULL if there is none.
    QWidget* c = d->current;
    // An empty digit cell shows no text; its list entry names it.
    if (auto* e = qobject_cast<QLineEdit*>(c); e && !e->text().isEmpty())
        return e->text();
    if (auto* box = qobject_cast<QCheckBox*>(c))
        return u"勾选-"_s + box->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c))
        return memo->toPlainText();
    return listCtlLabel->currentItem() ? listCtlLabel->currentItem()->text() : u"NULL"_s;
}

// ---- the message label ---------------------------------------------------------------------------------

void TfmCheckDesign::messageTick()
{
    // A label without text would otherwise keep blinking as an empty coloured bar.
    if (lbMessage->text().isEmpty())
        lbMessage->hide();
    // Only the parity is used: odd ticks paint yellow and even ones the panel's own colour. The
    // reset keeps the counter from growing without limit.
    d->ticks = d->ticks >= 10000 ? 0 : d->ticks + 1;
    setMessageColour(d->ticks % 2 ? QColor(Qt::yellow) : panelPrint->palette().color(QPalette::Window));
}

void TfmCheckDesign::setMessageColour(const QColor& colour)
{
    QPalette pal = lbMessage->palette();
    pal.setColor(QPalette::Window, colour);
    lbMessage->setPalette(pal);
    // A label does not paint its Window colour unless auto-fill is on.
    lbMessage->setAutoFillBackground(true);
}

void TfmCheckDesign::setMessage(const QString& text)
{
    // The colour is left alone here; btPrtClick sets it afterwards, and otherwise the timer
    // decides.
    lbMessage->setText(text);
    lbMessage->show();
}

// ---- entry-box editing ------------------------------------------------------------------------------------

void TfmCheckDesign::entryBoxEdited()
{
    if (d->loading)
        return;
    if (!d->current) {
        setMessage(kChooseItem);
        return;
    }
    // Starts from the present box and replaces only the values that parse, so an emptied editor
    // leaves its side unchanged. moveLeft keeps the width, unlike setLeft: typing X 30 for a box
    // at 10 with width 100 moves it to 30 and it stays 100 wide.
    QRect g = d->current->geometry();
    if (auto x = SrcX->number())
        g.moveLeft(*x);
    if (auto y = SrcY->number())
        g.moveTop(*y);
    if (auto w = SrcW->number())
        g.setWidth(*w);
    if (auto h = SrcH->number())
        g.setHeight(*h);
    d->current->setGeometry(g);
}

void TfmCheckDesign::followBox()
{
    // The reverse of entryBoxEdited. The caller must have checked that an item is selected.
    const QRect g = d->current->geometry();
    SrcX->setNumber(g.left());
    SrcY->setNumber(g.top());
    SrcW->setNumber(g.width());
    SrcH->setNumber(g.height());
}

// Moves the selected item with Ctrl and a cursor key, or sizes it with Shift alone. Returns false
// when the key is not one of these or nothing is selected.
bool TfmCheckDesign::keyReleased(QKeyEvent* e)
{
    const int key = e->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const bool ctrl = e->modifiers() & Qt::ControlModifier, shift = e->modifiers() & Qt::ShiftModifier;
    if (!d->current || (!ctrl && !shift))
        return false;
    QRect g = d->current->geometry();
    if (ctrl) {
        // Shift together with Ctrl does not resize: it raises the step from 1 to 10 pixels.
        const int step = shift ? 10 : 1;
        const int maxLeft = panelImgBg->width() - 10, maxTop = panelImgBg->height() - 10;
        QString what;
        switch (key) {
        case Qt::Key_Left:
            g.moveLeft(g.left() - step);
            what = u"左移了"_s;
            break;
        case Qt::Key_Right:
            g.moveLeft(g.left() + step);
            what = u"右移了"_s;
            break;
        case Qt::Key_Up:
            g.moveTop(g.top() - step);
            what = u"上移了"_s;
            break;
        default:
            g.moveTop(g.top() + step);
            what = u"下移了"_s;
            break;
        }
        // Keeps the corner between 10 and the panel size less 10. On a panel 800 wide the left
        // edge stays within 10 to 790, and an item at 12 moved left by 10 stops at 10, not 2. The
        // lower bound is applied last, so it wins on a very small panel.
        g.moveLeft(std::max(10, std::min(g.left(), maxLeft)));
        g.moveTop(std::max(10, std::min(g.top(), maxTop)));
        d->current->setGeometry(g);
        setMessage(what + QString::number(step) + u"像素"_s
                   + (step == 1 ? u"(Ctrl+Shift+方向键：可更快的移动),移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。"_s
                                : u"移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。"_s));
    } else {
        switch (key) {
        case Qt::Key_Left:
            // The width stops at 1, so an item cannot shrink to nothing and be lost from the
            // picture; the height is limited the same way below.
            g.setWidth(std::max(1, g.width() - 1));
            break;
        case Qt::Key_Right:
            g.setWidth(g.width() + 1);
            break;
        case Qt::Key_Up:
            g.setHeight(std::max(1, g.height() - 1));
            break;
        default:
            g.setHeight(g.height() + 1);
            break;
        }
        d->current->setGeometry(g);
    }
    // The control was moved directly, so the four editors have to be brought back in step with it.
    followBox();
    return true;
}

void TfmCheckDesign::ckHiddenClick()
{
    if (d->suppress || !d->current)
        return;
    if (ckHidden->isChecked()) {
        d->current->hide();
    } else {
        d->current->show();
        d->current->raise();
    }
    // Only marks the change as unsaved. It is written when another item is selected or the preview
    // is opened, both of which test for 0.
    d->clean = 0;
}

// ---- print parameters -------------------------------------------------------------------------------------

void TfmCheckDesign::refreshSample()
{
    QFont f(CtlFontName->currentText());
    // An empty or zero size keeps the default size of the font, since setPointSize accepts only
    // values above zero.
    if (const auto size = CtlFontSize->number(); size && *size > 0)
        f.setPointSize(*size);
    f.setBold(ckBold->isChecked());
    f.setItalic(ckItalic->isChecked());
    f.setUnderline(ckUnderLine->isChecked());
    lbFont->setFont(f);
}

void TfmCheckDesign::refreshWrapCaptions()
{
    // Each caption label has two texts: a full description while its box is off, and the opening
    // words of a sentence that the revealed editors complete while it is on.
    const bool wrap = ckWordBreak->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(WrapNum), static_cast<QWidget*>(lbWrapLH), static_cast<QWidget*>(ctlLH),
                       static_cast<QWidget*>(lbWrapSize), static_cast<QWidget*>(CtlBreakFontSize)})
        w->setVisible(wrap);
    lbWordBreak->setText(wrap ? kWrapOn : kWrapOff);
    const bool cells = ckFitPrint->isChecked();
    FitParam->setVisible(cells);
    lbFitUnit->setVisible(cells);
    lbFitPrint->setText(cells ? kCellsOn : kCellsOff);
}

void TfmCheckDesign::printEditorLeft(DesignNumberEdit* e)
{
    // Tested before the selection, so leaving an empty font size with no item chosen raises no
    // message.
    if (e == CtlFontSize && e->text().isEmpty())
        return;
    if (!d->current) {
        setMessage(kChooseItem);
        return;
    }
    if (d->loading)
        return;
    // An emptied distance is not saved, so the stored print position stays. The wrap and cell
    // editors have no such test and go on to the save even when empty.
    if ((e == ctlX || e == ctlY) && e->text().isEmpty())
        return;
    silentSave();
}

void TfmCheckDesign::btPrtClick(QPushButton* button)
{
    // One row per arrow button. The editors count in 0.1 millimetre, so a delta of 10 is the one
    // millimetre that the messages announce.
    struct Nudge {
        QPushButton* button;
        DesignNumberEdit* editor;
        int delta;
        const QString& noItem;
        QString done;
    };
    const Nudge nudges[] = {
        {btPrtTop, ctlY, -10, kChooseItem, u"】项目打印位置上移了1毫米!"_s},
        {btPrtBottom, ctlY, 10, kChooseItemToSet, u"】项目打印位置下移了1毫米!"_s},
        {btPrtLeft, ctlX, -10, kChooseItemToSet, u"】项目打印位置左移了1毫米!"_s},
        {btPrtRight, ctlX, 10, kChooseItemToSet, u"】项目打印位置右移了1毫米!"_s},
    };
    const auto n = std::find_if(std::begin(nudges), std::end(nudges),
                                [button](const Nudge& c) { return c.button == button; });
    if (n == std::end(nudges))
        return;
    if (!d->current)
        return setMessage(n->noItem);
    // An editor without a valid number gives nothing to step from, so the press does nothing.
    const auto value = n->editor->number();
    if (!value)
        return;
    // Keeps the distance from going negative: 10 may still step down to 0, but 9 would become -1
    // and is refused with a message.
    if (n->delta < 0 && *value <= 9)
        return setMessage(kMeasureRefused);
    // The upper limit is tested before the step: 3500 still goes to 3510, and from there further
    // presses are ignored without a message.
    if (n->delta > 0 && *value > 3500)
        return;
    n->editor->setNumber(*value + n->delta);
    silentSave();
    setMessage(u"【"_s + getCtrName() + n->done);
    // Consecutive presses give the same text, so the colour alternates between red and yellow to
    // show that each one took effect. The next timer tick paints over it.
    d->nudgeRed = !d->nudgeRed;
    setMessageColour(d->nudgeRed ? QColor(Qt::red) : QColor(Qt::yellow));
}

void TfmCheckDesign::btPreviewClick()
{
    if (!openPositionDesigner)
        return;
    // The designer is handed only the template id, so a pending change is saved before it opens.
    if (d->clean == 0 && d->current)
        silentSave();
    openPositionDesigner(FCheckTypeID);
    lbMessage->hide();
}

void TfmCheckDesign::tabMoveXYShow()
{
    // Runs each time the tab becomes current, so coming back to the page starts the command again.
    MainCommands::run(u"mTemplateProperty"_s, FCheckTypeID);
}

void TfmCheckDesign::showMeasuringPicture()
{
    TfrmImageShow::showHelpPicture(u"sys_PosExp.jpg"_s, QSize(600, 360));
}

void TfmCheckDesign::btShowExpirenceClick()
{
    const QString cr = u"\r"_s;
    const QString sub = cr + cr;
    QString text = u"【设计模式使用技巧】：调整模板的输入框位置和打印效果。"_s + sub;
    text += u" 1：修改某项的打印效果。"_s + cr;
    text += u"     1.1.打印位置是由打印距左和距顶数值控制，需要测量你的单据相应位置，填入实际的数值。"_s + sub;
    text += u"         打印位置测量示意图请点击蓝色的\"距左\"或\"距顶\"查看,测量单位：0.1毫米。"_s + sub;
    text += u"     1.2.打印字体大小修改项目的字号，字号越大打印字体越大。"_s + sub;
    text += u"     1.3.需要换行打印的项目，请勾选\"必要时换行打印\"，并设定换行参数。"_s + sub;
    text += u"     1.4.\"预览打印效果\"按钮可以预览设置后的打印效果。"_s + sub;
    text += u" 2：修改某项的输入框显示位置。"_s + cr;
    text += u"     2.1.项目的输入位置，可以进行拖动定位，也可以按键盘 ctrl+方向键精确移动，同时按住shift键快速移动。"_s + sub;
    text += u"     2.2.项目高度和宽度修改，可以按键盘 shift+方向键精确调整，也可以直接修改\"横向X\"和\"纵向Y\"的数值。"_s + sub;
    text += u"     2.3.项目的输入位置设定不会影响打印位置。"_s + sub;
    text += u" 3: 退出设计模式，请点击\"保存设置\"按钮。祝你好运:)"_s + cr;
    informTip(text);
}

void TfmCheckDesign::nCheckBoxSetClick()
{
    if (FCheckTypeID <= 0)
        return;
    QString stored;
    try {
        const auto record = TemplateRepository().load(FCheckTypeID);
        if (!record)
            return;
        stored = record->checkBoxs;
    } catch (const DbError&) {
        return;
    }
    QString answer;
    giveMeAnValue(u"输入勾选项目(以逗号分隔,最多13个,不得重复)："_s, stored, u"TEXT"_s, answer);
    // An empty or unchanged answer writes nothing, so the captions cannot be cleared through this
    // dialog.
    if (answer.isEmpty() || answer == stored)
        return;
    // The cleaned text is what gets stored, not the raw answer. If nothing usable remains, the
    // user is told and the old captions stay.
    const QString captions = TemplateNames::cleanCheckBoxCaptions(answer);
    if (captions.isEmpty()) {
        informTip(TemplateNames::kInvalidVariantMessage);
        return;
    }
    try {
        TemplateRepository().setCheckBoxs(FCheckTypeID, captions);
    } catch (const DbError&) {
        return;
    }
    // Forces a full reload although the template is the same, so the check boxes are rebuilt with
    // the new captions. The selected item is lost in the process.
    d->lastLoadedId = 0;
    initFormType();
}

void TfmCheckDesign::nSelectAllClick()
{
    for (int i = 0; i < listCtlLabel->count(); ++i)
        listCtlLabel->item(i)->setCheckState(Qt::Checked);
}

void TfmCheckDesign::nSelectFanClick()
{
    for (int i = 0; i < listCtlLabel->count(); ++i) {
        QListWidgetItem* entry = listCtlLabel->item(i);
        // Flips the ticks only; the current entry, and with it the item being edited, does not
        // change.
        entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// ---- events -----------------------------------------------------------------------------------------------

bool TfmCheckDesign::isItemControl(QObject* o) const
{
    auto* w = qobject_cast<QWidget*>(o);
    // The parent must be the panel itself, so a widget nested inside an item control does not
    // count as an item.
    return w && w != bgImage && w->parentWidget() == panelImgBg;
}

// Sees the events of the whole application before their targets do. Returning true swallows an
// event, false lets it go on. The branches run from the keys through the status bar, the picture
// and the item controls to the focus changes of the editors.
bool TfmCheckDesign::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // While an item is selected, Ctrl/Shift with a cursor key moves or sizes it: the press reaches no list or
    // tab bar of the form.
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool arrow = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
        if (w && w->window() == this && arrow && d->current
            && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            // Only the press is swallowed; the item moves on the key release, in keyReleased.
            // Accepting a ShortcutOverride claims the key, so it is not used up as a shortcut.
            event->accept();
            return true;
        }
    }
    // The form sees every key release before the focused control.
    if (type == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // Once per key: at the control that has the focus, or at the form when none has.
        if (w && w->window() == this && (focus ? w == focus : w == this))
            keyReleased(static_cast<QKeyEvent*>(event));
        // The release is not swallowed, so the focused control still receives it.
        return false;
    }
    if (watched == StatusBar1 || watched == statusPanel0 || watched == statusPanel1 || watched == statusPanel2) {
        if (type != QEvent::MouseButtonPress)
            return false;
        StatusBar1Click();
        return true;
    }
    if (watched == bgImage) {
        if (type == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            statusPanel0->setText(u"("_s + QString::number(p.x() + 2) + u","_s + QString::number(p.y()) + u")"_s);
        } else if (type == QEvent::MouseButtonPress && d->current) {
            btSaveCheckClick(false);
        }
        return false;
    }
    if (isItemControl(watched)) {
        auto* control = static_cast<QWidget*>(watched);
        switch (type) {
        case QEvent::MouseButtonPress:
            selectItem(control);
            // selectItem can return without selecting the control, for instance with an empty
            // list, and then no drag may begin.
            if (d->current == control) {
                d->dragging = control;
                control->setCursor(Qt::SizeAllCursor);
                if (ckHidden->isVisible())
                    ckHidden->setFocus();
            }
            // Swallowed, so that pressing a check-box item does not toggle it and a line edit does
            // not begin a text selection.
            return true;
        case QEvent::MouseMove:
            if (d->dragging == control) {
                // Taken from the global position, because a position relative to the control would
                // shift as the control itself moves. The top-left corner follows the cursor.
                const QPoint at = panelImgBg->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                control->move(at);
                SrcX->setNumber(at.x());
                SrcY->setNumber(at.y());
                // The tooltip is the fallback name; items with a text of their own replace it
                // below.
                QString text = control->toolTip();
                if (auto* e = qobject_cast<QLineEdit*>(control))
                    text = e->text();
                else if (auto* c = qobject_cast<QCheckBox*>(control))
                    text = c->text();
                else if (auto* l = qobject_cast<QLabel*>(control))
                    text = l->text();
                setMessage(u"拖动了【"_s + text + u"】(精确移动请试试，Ctrl+方向键),拖动不会影响打印位置！"_s);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (d->dragging == control) {
                d->dragging = nullptr;
                control->unsetCursor();
                // The save also happens after a plain click, since the press alone marks the
                // control as dragged.
                btSaveCheckClick(false);
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (d->current == control && !d->loading)
                silentSave();
            break;
        default:
            break;
        }
        return false;
    }
    if (type == QEvent::FocusOut && watched == btSaveCheck)
        d->savedForButton = false;
    // Leaving one of these print controls saves the item. The number editors are not listed,
    // because they report through their left signal and printEditorLeft.
    if (type == QEvent::FocusOut) {
        if (watched == ckBold || watched == ckItalic || watched == ckUnderLine) {
            if (!d->current)
                setMessage(kChooseItem);
            else if (!d->loading)
                silentSave();
        } else if (watched == ckWordBreak || watched == ckFitPrint) {
            if (d->current && !d->loading)
                silentSave();
        } else if (watched == CtlFontName) {
            // An empty face name is not saved, so the stored font stays.
            if (d->current && !d->loading && !CtlFontName->currentText().isEmpty())
                silentSave();
        } else if (watched == edtDefaultVal) {
            silentSave();
        }
    } else if (type == QEvent::FocusIn && (watched == ctlX || watched == ctlY)) {
        // Entering a position editor clears the message left by the last nudge or drag.
        lbMessage->hide();
    } else if (type == QEvent::FocusIn && watched == cbTypeLastName) {
        cbTypeLastNameEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TfmCheckDesign::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void TfmCheckDesign::closeEvent(QCloseEvent* event)
{
    // For a visible dialog the base handler calls reject(), which leads through done() to the
    // closing work.
    QDialog::closeEvent(event);
}
