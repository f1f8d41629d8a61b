/*
 * Builds the main window around an MDI area and runs its commands. Menu, toolbar and popup tables
 * are turned into actions kept by name in m_actions, and a triggered action goes through
 * runCommand, which looks the same name up in m_commands and first commits the bill being edited.
 * The constructor builds the widgets, registers its callbacks with MainCommands and Db, then calls
 * FormCreate, whose start steps rely on those widgets and on one another's results. After that a
 * one-second timer drives the clock, and an application-wide event filter routes the keys of
 * hidden commands. Closing goes through closeEvent, which asks the open bills before it releases
 * the forms, the database and the user's INI file.
 */
#include "app/MainMDI.h"

#include "bankbills/BillForm.h"
#include "core/FileFolders.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/MainCommands.h"
#include "core/Operators.h"
#include "core/WebLinks.h"
#include "platform/Launcher.h"
#include "platform/PictureFiles.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemForms.h"
#include "widgets/TextBoxKeys.h"
#include "widgets/ToolPictures.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

// A QPointer turns null by itself when the window is destroyed, so instance() returns null before
// construction and after destruction, not a dangling pointer.
static QPointer<Tfm_Main> g_main;

namespace {

// Flat, as the Windows program's toolbar is. The bevel the style gives a main window's toolbar is drawn as
// one-pixel spans, 800 to a line, which the raster engine hands to a pool of threads at every start.
class FlatToolBar : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    // The buttons and separators are child widgets that paint themselves, so they still appear
    // although the bar draws nothing.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

// Holds the RunPath, Version and FullPath values that FormCreate writes under the current user's
// registry root.
static const QString kRunInfoKey = QStringLiteral("\\software\\Tanglu\\Slipwright\\TGLSWP_DIVA");

Tfm_Main* Tfm_Main::instance()
{
    return g_main.data();
}

// The order matters: the fonts are set before the child widgets are made, buildWindow creates the
// actions, panels and picture label that FormCreate uses, and the callbacks are in place before
// the start steps run.
Tfm_Main::Tfm_Main(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("fm_Main"));
    // The main window, its bill forms and the child windows' title bars are in 宋体, as in the Windows program.
    setFont(windowsScreenFont(font()));
    QApplication::setFont(windowsScreenFont(QApplication::font("QMdiSubWindowTitleBar")), "QMdiSubWindowTitleBar");
    buildWindow();
    // Forms below the app run the main window's commands and find its frame through the core.
    MainCommands::setHost({[this](const QString& name, int tag) { runCommandWithTag(name, tag); },
                           [this] { return m_mdi; },
                           [this](bool on) {
                               // The area and the picture label switch together. The label covers
                               // the area while a picture shows and has its own popup connection,
                               // so changing one alone would leave the other's menu as it was.
                               const auto policy = on ? Qt::CustomContextMenu : Qt::NoContextMenu;
                               m_mdi->setContextMenuPolicy(policy);
                               Image1->setContextMenuPolicy(policy);
                           }});
    // Registered before FormCreate, so a database wait met during the start steps can already be
    // shown.
    Db::setBusyNotice([this] { showDatabaseWait(); });
    FormCreate();
}

// Shows a waiting note and cursor until control returns to the event loop. It needs the status
// panels, so buildStatusBar must have run before the first call.
void Tfm_Main::showDatabaseWait()
{
    // The statement still blocks this thread: paint the note now, take it down when the event loop runs again.
    if (m_waitShown)
        return;
    // Without this flag a second call in the same wait would save the waiting note as the text to
    // restore, and would push a second override cursor.
    m_waitShown = true;
    QLabel* panel = m_panels.value(0);
    const QString before = panel->text();
    panel->setText(QStringLiteral("数据库正被其他用户使用，正在等待…"));
    // repaint() draws at once, whereas update() would wait for the event loop, which the statement
    // is about to block.
    panel->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A zero timer fires on the next pass of the event loop, that is, after the blocking statement
    // has returned. With the window as its context it is dropped if the window goes first, which
    // is why the destructor restores the cursor too.
    QTimer::singleShot(0, this, [this, panel, before] {
        panel->setText(before);
        QApplication::restoreOverrideCursor();
        m_waitShown = false;
    });
}

// Undoes what the constructor registered. After an accepted close, freeForms has already run in
// closeEvent, so it has to bear a second call.
Tfm_Main::~Tfm_Main()
{
    // The host and busy callbacks capture this window, so they must be dropped before it is gone.
    MainCommands::clearHost();
    Db::setBusyNotice({});
    if (m_waitShown)
        QApplication::restoreOverrideCursor();
    // The address-book forms were made for this window.
    PartyPickers::freeForms();
}

// Lends the action a tag for the length of one command. With tag 3 the action's data is 3 while
// runCommand works and 0 afterwards; with tag 0 the data is left alone. An unknown name gives a
// null action, and the call then goes on without a tag.
void Tfm_Main::runCommandWithTag(const QString& name, int tag)
{
    QAction* item = action(name);
    if (item && tag != 0)
        item->setData(tag);
    runCommand(name);
    if (item && tag != 0)
        item->setData(0);
}

// Creates the child widgets in dependency order and starts the timer last, when the panels its
// handler writes to exist.
void Tfm_Main::buildWindow()
{
    auto* client = new QWidget(this);
    auto* clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    m_mdi = new QMdiArea(client);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    // The bill forms fit themselves into the area: their fixed sizes must not set the window's least size.
    m_mdi->setMinimumSize(160, 120);
    clientLayout->addWidget(m_mdi, 1);
    setCentralWidget(client);

    // The client-area picture lies under the child windows.
    Image1 = new QLabel(m_mdi->viewport());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // The label takes mouse events itself, so a right click on the picture reaches its own popup
    // connection below.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    Image1->hide();
    Image1->lower();

    buildServicePanel();
    clientLayout->addWidget(panalAd);
    // The menus must come before the toolbar, whose drop-down button borrows the nBankCheck menu
    // through m_actions.
    buildMenus();
    buildCommands();
    buildToolBar();
    buildPopupMenu();
    buildStatusBar();
    // The first-use memo is built when it is first shown: its text and font cost the start-up a font load.

    connect(m_mdi, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(m_mdi->mapToGlobal(p));
    });
    m_mdi->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(Image1->mapToGlobal(p));
    });
    installEventFilter(this);
    // The hidden commands' keys win over an entry box's own use of them (Ctrl+A selects all in a line edit).
    qApp->installEventFilter(this);

    TimerSystem = new QTimer(this);
    TimerSystem->setObjectName(QStringLiteral("TimerSystem"));
    // One tick a second updates the clock panel and also counts toward the delayed service check
    // in TimerSystemTimer.
    TimerSystem->setInterval(1000);
    connect(TimerSystem, &QTimer::timeout, this, &Tfm_Main::TimerSystemTimer);
    TimerSystem->start();
}

// Creates an action and registers it under its name. The command is looked up when the action
// fires, not here, so setCommand may be called later. A name without a command does nothing when
// clicked. Names must be unique, since a second insert would replace the first entry in m_actions.
QAction* Tfm_Main::makeAction(const QString& name, const QString& caption, bool visible, const QKeySequence& key)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setVisible(visible);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Application scope lets the key work while another window of the program is active, not
        // just the main one.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    m_actions.insert(name, a);
    return a;
}

// Binds a name to its handler; a later call for the same name replaces the earlier handler.
void Tfm_Main::setCommand(const QString& name, std::function<void()> command)
{
    m_commands.insert(name, std::move(command));
}

// Single entry for menus, toolbar, popup, hidden keys and forms below the app. A name without a
// handler returns before the edited box is committed, and a commit that fails stops the command
// from running.
void Tfm_Main::runCommand(const QString& name)
{
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd() || !*it)
        return;
    // A command may act on the bill the active form shows (design, closing, saving at quit): the box being
    // edited there is committed first, as a click outside the box would.
    if (!TBillForm::commitFocusedForm())
        return;
    (*it)();
}

// Turns a flat table into nested menus. Row order is the structure: a row hangs under the nearest
// earlier menu of the level above, so moving a row can change its parent.
void Tfm_Main::buildMenus()
{
    struct Item {
        const char* name;
        const char* caption; // empty: separator
        // Hidden rows still get an action in m_actions, so code can look them up, show them or run
        // them by name.
        bool visible;
        // Empty for no key. A key on a hidden row also gets a twin action and an entry in
        // m_hiddenKeys.
        const char* shortcut;
        int level; // 0 top-level menu, 1 item or sub-menu, 2 item of a sub-menu
        bool submenu;
    };
    static const Item items[] = {
        {"nNewCheck", "新票据填开(&F)", true, "", 0, true},
        {"nBankCheck", "填开新票据", true, "", 1, true},
        {"m_new_zp", "支票", false, "Ctrl+B", 2, false},
        {"m_new_jzd", "进账单", false, "Ctrl+A", 2, false},
        {"m_new_dhd", "电汇单", false, "Ctrl+D", 2, false},
        {"m_new_JKD", "现金缴款单", false, "", 2, false},
        {"m_new_diva", "承兑汇票", true, "", 2, false},
        {"m_new_JWH", "境外汇款申请", false, "", 2, false},
        {"m_new_Def", "定制单", false, "", 2, false},
        {"N29", "", false, "", 1, false},
        {"m_new_kdd", "填写快递单", true, "", 1, false},
        {"N2", "", false, "", 1, false},
        {"m_CloseALL", "关闭所有填开单据", true, "", 1, false},
        {"S1", "历史开票管理(&S)", true, "", 0, true},
        {"mZPSearch", "支票管理(&Z)", false, "", 1, false},
        {"mJZDSearch", "进帐单管理(&J) ", false, "", 1, false},
        {"mDHDSearch", "电汇单管理(&D)", false, "", 1, false},
        {"mDIVASearch", "承兑汇票管理", true, "", 1, false},
        {"mJWHSearch", "境外汇款申请书管理", false, "", 1, false},
        {"mJKDSearch", "现金缴款单管理", false, "", 1, false},
        {"mKDDSearch", "快递单管理", true, "", 1, false},
        {"N12", "系统管理(&M)", true, "", 0, true},
        {"PersonalInfoManage", "单位及客户资料管理(&K) ", true, "", 1, false},
        {"nDesign", "设计模式（票据模板界面及打印效果调整）", true, "", 1, false},
        {"N14", "", true, "", 1, false},
        {"nImpExp", "票据模板导入", true, "", 1, false},
        {"nTempManage", "票据模板管理（默认、显示、隐藏）", true, "", 1, false},
        {"N24", "", true, "", 1, false},
        {"BaseSet", "字典管理(&N) 用途、到期提醒天数 等", true, "", 1, false},
        {"N21", "币种设置", true, "", 1, false},
        {"MenuSsSet", "省市代码设置(&O)", true, "", 1, false},
        {"N6", "", true, "", 1, false},
        {"N23", "更改系统登录密码", true, "", 1, false},
        {"C1", "打印设置(&P)", true, "", 0, true},
        {"mTemplateProperty", "打印整体偏移调整(&M)", true, "", 1, false},
        {"N9", "", true, "", 1, false},
        {"mLockPrinter", "锁定/匹配票据打印机", true, "", 1, false},
        {"PrinterConfig", "打印机设置 (&C)", true, "", 1, false},
        {"N19", "", true, "", 1, false},
        {"N8", "添加打印机纸张规格", true, "", 1, false},
        {"N16", "工具(&T)", true, "", 0, true},
        {"mItem_config", "  系统选项(&Y)", true, "", 1, true},
        {"mPopPrint", "打印前弹出打印机配置窗口", true, "", 2, false},
        {"mNeedLogin", "进入系统需要密码验证", true, "", 2, false},
        {"mSystemBackImage", "启用系统背景图", true, "", 2, false},
        {"mUseDefaultCPR", "启用默认出票人", true, "", 2, false},
        {"updates", "  在线升级", true, "", 1, false},
        {"mResetTemps", "  清除软件缓存文件", true, "", 1, false},
        {"N1", "  修复压缩数据库", true, "", 1, false},
        {"mLockDeskTop", "  锁定电脑屏幕", true, "", 1, false},
        {"N31", "", true, "", 1, false},
        {"N10", "  显示\\隐藏在线中心", true, "", 1, false},
        {"N18", "", true, "", 1, false},
        {"N7", "  邮政编码查询", true, "", 1, false},
        {"CallCounter", "  计算器 (&U)", true, "", 1, false},
        {"nHiddenOrShowBar", "显示/隐藏工具栏(&L)", true, "", 0, false},
        {"H1", "帮 助(&H)", true, "", 0, true},
        {"N9281", "  升级到9.28", false, "", 1, false},
        {"N27", "", true, "", 1, false},
        {"AboutSystem", "  关于 (&A)", true, "", 1, false},
        {"SystemHelp", "  帮助 (&H)", true, "F1", 1, false},
        {"nEnterFolder", "  进入软件文件夹", true, "", 1, false},
        {"mRestartMe", "  重启软件", true, "", 1, false},
        {"ExitSystem", "  退出 (&Q)", true, "", 1, false},
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    // Traced on the first rows: nNewCheck is level 0 and becomes top, nBankCheck is level 1 with a
    // sub-menu and becomes sub, and m_new_zp is level 2 and so lands inside sub.
    for (const Item& it : items) {
        const QString name = QString::fromLatin1(it.name);
        const QString caption = QString::fromUtf8(it.caption);
        if (it.level == 0) {
            if (it.submenu) {
                top = bar->addMenu(caption);
                top->setObjectName(name);
                m_actions.insert(name, top->menuAction());
            } else {
                // A level 0 row without a sub-menu is a plain command on the bar. Clearing top
                // means level 1 rows placed after it would be skipped, not added to the previous
                // menu.
                bar->addAction(makeAction(name, caption, it.visible));
                top = nullptr;
            }
            // Forgets the last sub-menu, so a level 2 row cannot slip into one that belongs to an
            // earlier top-level menu.
            sub = nullptr;
            continue;
        }
        QMenu* parentMenu = it.level == 1 ? top : sub;
        if (!parentMenu)
            continue;
        if (it.submenu) {
            sub = parentMenu->addMenu(caption);
            sub->setObjectName(name);
            sub->menuAction()->setVisible(it.visible);
            m_actions.insert(name, sub->menuAction());
            continue;
        }
        QAction* a;
        // Separators bypass makeAction because they have no command, but they are registered by
        // name so that they can be shown or hidden with their neighbours.
        if (caption.isEmpty()) {
            a = parentMenu->addSeparator();
            a->setObjectName(name);
            a->setVisible(it.visible);
            m_actions.insert(name, a);
            continue;
        }
        a = makeAction(name, caption, it.visible, QKeySequence(QString::fromLatin1(it.shortcut)));
        parentMenu->addAction(a);
        // Qt disables the shortcut of an invisible action; a twin on the window keeps it working.
        if (!it.visible && *it.shortcut) {
            // The twin has no entry in m_actions. It runs the command by the original name, so
            // both ways lead to the same handler.
            auto* twin = new QAction(this);
            twin->setObjectName(name + QStringLiteral("_key"));
            twin->setShortcut(a->shortcut());
            twin->setShortcutContext(Qt::ApplicationShortcut);
            connect(twin, &QAction::triggered, this, [this, name] { runCommand(name); });
            addAction(twin);
            // eventFilter checks this list to keep an entry box from taking the key. With the
            // table above it holds Ctrl+B, Ctrl+A and Ctrl+D.
            m_hiddenKeys << a->shortcut();
        }
    }
    // F10 takes the keyboard to the menus, also where a bill form's buttons own the Alt letters.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    // Activates the first top-level entry that is both visible and enabled, and does nothing if
    // there is none.
    connect(menuKey, &QAction::triggered, this, [bar] {
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled()) {
                bar->setActiveAction(a);
                return;
            }
    });
    addAction(menuKey);
    // These four are settings shown as ticks, which LoadSysParam sets from the stored values.
    for (const char* opt : {"mPopPrint", "mNeedLogin", "mSystemBackImage", "mUseDefaultCPR"})
        m_actions.value(QString::fromLatin1(opt))->setCheckable(true);

    // Just the commands this class handles itself are bound here; the other menu names stay
    // without effect until setCommand is called for them.
    setCommand(QStringLiteral("mPopPrint"), [this] { mPopPrintClick(); });
    setCommand(QStringLiteral("mNeedLogin"), [this] { nLoginClick(); });
    setCommand(QStringLiteral("mSystemBackImage"), [this] { mSystemBackImageClick(); });
    setCommand(QStringLiteral("mUseDefaultCPR"), [this] { mUseDefaultCPRClick(); });
    setCommand(QStringLiteral("m_CloseALL"), [this] { m_CloseALLClick(); });
    setCommand(QStringLiteral("mRestartMe"), [this] { mRestartMeClick(); });
    setCommand(QStringLiteral("ExitSystem"), [this] { ExitSystemClick(); });
}

void Tfm_Main::buildToolBar()
{
    ToolBarMain = new FlatToolBar(QStringLiteral("ToolBarMain"), this);
    addToolBar(ToolBarMain);
    // FormCreate uses this object name, in upper case, as the INI key for the bar's visibility, so
    // renaming it would lose the saved state.
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBarMain->setIconSize(QSize(24, 24));
    ToolBarMain->setMovable(false);
    struct Button {
        const char* name;
        const char* caption; // empty: separator
        const char* hint;
        bool visible;
        ToolPicture icon;
    };
    static const Button buttons[] = {
        {"ToolButton4", "填开新票据", "", true, ToolPicture::NewBill},
        {"", "", "", true, {}},
        {"tbSelfComp", "我方单位", "我方单位信息与帐户管理", true, ToolPicture::OwnCompany},
        {"tbCustomerComp", "往来单位(&K)", "客户地址账户资料管理", true, ToolPicture::Partners},
        {"ToolButton9", "字典管理", "下拉字典设置与管理", false, ToolPicture::Dictionary},
        {"ToolButton2", "模板管理", "克隆、删除、设置常用、默认模板", false, ToolPicture::Templates},
        {"", "", "", true, {}},
        {"ToolButton5", "打印机(&C)", "打印机、打印方向及纸张设定（并不会启动打印）", true, ToolPicture::Printer},
        {"", "", "", true, {}},
        {"ToolButton15", "新模板导入", "导入新票据模板", true, ToolPicture::Import},
        {"", "", "", true, {}},
        {"btFirstUser", "第一次用", "第一次使用软件前简读", true, ToolPicture::FirstUse},
        {"", "", "", true, {}},
        {"ToolButton6", "  退出 (&Q)", "退出打印系统", true, ToolPicture::Exit},
    };
    for (const Button& b : buttons) {
        // Unlike the menu's separators, these get no name and are not registered in m_actions.
        if (!*b.caption) {
            ToolBarMain->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(b.name);
        QAction* a = makeAction(name, QString::fromUtf8(b.caption), b.visible);
        // An empty hint falls back to the caption, so ToolButton4 shows its own text as the tip.
        a->setToolTip(QString::fromUtf8(b.hint).isEmpty() ? a->text() : QString::fromUtf8(b.hint));
        a->setIcon(ToolPictures::icon(b.icon, devicePixelRatio()));
        ToolBarMain->addAction(a);
        if (QWidget* w = ToolBarMain->widgetForAction(a)) {
            w->setObjectName(name);
            w->setMinimumSize(79, 43);
        }
    }
    if (auto* dropButton = qobject_cast<QToolButton*>(ToolBarMain->widgetForAction(m_actions.value(QStringLiteral("ToolButton4"))))) {
        // The button shares the menu object that buildMenus made, so changes to the items under
        // nBankCheck show in both places.
        if (QAction* bankMenu = m_actions.value(QStringLiteral("nBankCheck")))
            dropButton->setMenu(bankMenu->menu());
        // With InstantPopup a click opens the menu and does not trigger the button's own action,
        // so ToolButton4 needs no command.
        dropButton->setPopupMode(QToolButton::InstantPopup);
    }
    setCommand(QStringLiteral("btFirstUser"), [this] { btFirstUserClick(); });
    setCommand(QStringLiteral("ToolButton6"), [this] { ToolButton6Click(); });
}

void Tfm_Main::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    struct Item {
        const char* name;
        const char* caption;
        bool visible;
        // Empty for separators and for the refresh item, which gets its own handler after the
        // loop.
        const char* same; // the main-menu command it runs
    };
    static const Item items[] = {
        {"nZP", "支票", false, "m_new_zp"},          {"nJZD", "进账单", false, "m_new_jzd"},
        {"nDHD", "电汇单-业务委托书", false, "m_new_dhd"}, {"nDIVA", "承兑汇票", true, "m_new_diva"},
        {"nJKD", "缴款单", false, "m_new_JKD"},      {"nJWH", "境外汇款申请书", false, "m_new_JWH"},
        {"N20", "", true, ""},                       {"nDef", "定制单", false, "m_new_Def"},
        {"nKDD", "快递单", true, "m_new_kdd"},       {"N28", "", true, ""},
        {"n_freash", "刷新", true, ""},              {"N15", "帮助", true, "SystemHelp"},
    };
    for (const Item& it : items) {
        const QString name = QString::fromLatin1(it.name);
        if (!*it.caption) {
            QAction* sep = PopupMenu1->addSeparator();
            sep->setObjectName(name);
            m_actions.insert(name, sep);
            continue;
        }
        QAction* a = makeAction(name, QString::fromUtf8(it.caption), it.visible);
        PopupMenu1->addAction(a);
        if (*it.same) {
            const QString same = QString::fromLatin1(it.same);
            // Forwarding by name keeps the popup in step with the main menu: whatever handler the
            // main name has at the time of the click is the one that runs.
            setCommand(name, [this, same] { runCommand(same); });
        }
    }
    setCommand(QStringLiteral("n_freash"), [this] { n_freashClick(); });
}

void Tfm_Main::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    struct Panel {
        int width;
        const char* text;
    };
    // Other code addresses these by position: 0 is the status note, 2 the clock and 4 the
    // program's path. Keep the order when adding panels.
    static const Panel panels[] = {
        {100, "系统已就绪"}, {150, "建议分辨率:1024x768以上"}, {200, "当前时间:"}, {140, "棠鹭票据打印 专业版"}, {65, ""},
    };
    for (const Panel& p : panels) {
        auto* label = new QLabel(QString::fromUtf8(p.text), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(m_panels.size()));
        label->setMinimumWidth(p.width);
        // The size is read before the label is appended, so it equals the label's own index. The
        // fifth panel, index 4, gets stretch 1 and takes the spare width for the path.
        bar->addWidget(label, m_panels.size() == 4 ? 1 : 0);
        m_panels << label;
    }
}

// Builds the memo on the first call and returns the same one later. Code that must not create it
// tests MemoFirstRead directly, as resizeEvent and eventFilter do.
QPlainTextEdit* Tfm_Main::firstUseMemo()
{
    if (!MemoFirstRead)
        buildFirstUseMemo();
    return MemoFirstRead;
}

void Tfm_Main::buildFirstUseMemo()
{
    MemoFirstRead = new QPlainTextEdit(m_mdi->viewport());
    MemoFirstRead->setObjectName(QStringLiteral("MemoFirstRead"));
    MemoFirstRead->setReadOnly(true);
    MemoFirstRead->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoFirstRead->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(15);
    MemoFirstRead->setFont(f);
    MemoFirstRead->setPlainText(QStringLiteral(
        "第一次使用前，请花一分钟读完下面三步：\n"
        "\n"
        "  第一步：固定针式打印机的进纸挡板（导纸器），以后不要再移动它，票据每次都靠着它放入。\n"
        "  第二步：用当前模板打印一张票据，对照票面调整该模板的“打印整体偏移”：\n"
        "          每点一次方向箭头移动 1 毫米，调好后点“保存整体设置”。\n"
        "  第三步：在“打印设置”里锁定票据打印机，以后票据总是送到这台打印机。\n"
        "\n"
        "使用技巧：\n"
        "  1、某一项位置不准：进入“设计模式”，只调整这一项的打印位置即可。\n"
        "  2、付款人、收款人、收件人：单击票面上的红色框即可从单位资料中选择。\n"
        "  3、用途、备注等输入框带有下拉字典，可在“字典管理”中增删常用内容。\n"
        "  4、不需要打印的项目，可以在票面下方的选项中勾选“不打印”把它隐藏。\n"
        "  5、已保存的票据要再开一张：先点“复制”，修改后再保存为新票据。\n"
        "  6、快递单支持批量打印，并能从粘贴的文字中识别姓名、电话和地址。\n"
        "\n"
        "【双击我关闭本提示】"));
    // Starts hidden, so the first btFirstUserClick after building takes the branch that shows it.
    MemoFirstRead->hide();
    // Mouse events in a text edit arrive at its viewport, so the closing double-click has to be
    // watched there and not on the memo itself.
    MemoFirstRead->viewport()->installEventFilter(this);
}

// Runs one start step and turns an exception into a message box. A standard exception shows its
// own text; anything else shows the step's name, which must be Latin-1.
void Tfm_Main::runStep(const char* name, const std::function<void()>& step)
{
    // One failing step is reported and the later ones still run, so the bill printer is always selected.
    try {
        step();
    } catch (const std::exception& e) {
        prompts().messageBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), PromptIcon::Critical,
                             QMessageBox::Ok, QMessageBox::Ok);
    } catch (...) {
        prompts().messageBox(QStringLiteral("启动步骤出错：") + QString::fromLatin1(name), QStringLiteral("错误"),
                             PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
    }
}

// Runs the start steps in an order they depend on. The version is read before the archive note,
// registry and caption use it, the options before the background and default drawer, and
// Config.ini before the toolbar and caption.
void Tfm_Main::FormCreate()
{
    AppCore& c = core();
    runStep("version", [this] { ProgramVersion = fileVersionText(2); });
    runStep("today", [this] {
        const QDate d = today();
        todayYear = d.year();
        todayMonth = d.month();
        todayDay = d.day();
    });
    runStep("options", [this] { LoadSysParam(); });
    runStep("service panel", [this, &c] {
        // The panel stays hidden while the stored value equals the number from hideDateSum(); once
        // the two differ it shows again, provided a site address is configured.
        const QString hideDate = c.configValue(QStringLiteral("HideADPanelDate"));
        // Without a configured site there is no service page to show.
        if (hideDate == QString::number(hideDateSum()) || WebLinks::siteAddress().isEmpty())
            panalAd->hide();
    });
    runStep("Config.ini", [&c] { c.OpenUserIniFile(); });
    // With false this prepares just the service panel's picture and label; the window background
    // follows in its own step below.
    runStep("service picture", [this] { InitBackGround(false); });
    c.currentTemplateId = 0;
    runStep("toolbar", [this, &c] {
        // A missing entry counts as "1", so the toolbar shows by default; a stored value other
        // than "1" hides it.
        const QString v = c.userIni().readString(upperAscii(objectName()), upperAscii(ToolBarMain->objectName()),
                                                 QStringLiteral("1"));
        ToolBarMain->setVisible(v == QLatin1String("1"));
    });
    runStep("screen", [this] {
        // A screen 720 high gets the note, one 768 high does not.
        if (screenSize().height() < 750)
            m_panels[0]->setText(QStringLiteral("显示器分辨率太低"));
    });
    runStep("background", [this] { InitBackGround(true); });
    m_tickCounter = 0;
    m_panels[4]->setText(QCoreApplication::applicationFilePath());
    // The return leaves just this step. When the path contains a dollar sign the later steps still
    // run after the message, and the program ends through requestTerminate.
    runStep("archive check", [this, &c] {
        if (!c.runPath().contains(QLatin1Char('$')))
            return;
        const QString text = QStringLiteral("请不要从压缩包中直接运行软件，这样会使你的软件设置失效，建议：") + QLatin1Char('\r')
                             + QStringLiteral("  1、鼠标右击压缩包解压到非系统盘（例如： D:\\棠鹭软件简笺V") + ProgramVersion
                             + QStringLiteral("\\，再运行）;") + QLatin1Char('\r')
                             + QStringLiteral("  2、使用软件前，请查看一下软件目录的：使用说明.txt; ") + QLatin1Char('\r')
                             + QStringLiteral("  3、不明之处，请及时咨询棠鹭或访问正版软件官方网站寻求帮助！");
        prompts().messageBox(text, QString(), PromptIcon::None, QMessageBox::Ok, QMessageBox::Ok);
        requestTerminate();
    });
    runStep("run information", [this, &c] {
        QString stored;
        regReadString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("RunPath"), stored);
        // RunPath and Version are written when they differ from what is stored, while FullPath is
        // written at each start.
        if (stored != c.runPath())
            regWriteString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("RunPath"), c.runPath());
        regReadString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("Version"), stored);
        if (stored != ProgramVersion)
            regWriteString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("Version"), ProgramVersion);
        regWriteString(RegRoot::CurrentUser, kRunInfoKey, QStringLiteral("FullPath"),
                       QCoreApplication::applicationFilePath());
    });
    runStep("caption", [this, &c] {
        setWindowTitle(QStringLiteral("棠鹭票据打印V") + ProgramVersion + QStringLiteral("- 欢迎登陆官方网站 ")
                       + c.userIni().readString(QStringLiteral("Config"), QStringLiteral("SiteAddress")));
    });
    // The printer list and the bill printer are read when a printer is first needed.
    runStep("printers", [&c] { c.fillPrinterListWhenNeeded(c.configValue(QStringLiteral("DefaultPrinter"))); });
    // A PDF job killed last time left its part beside the file it was writing.
    runStep("stale PDF parts", [] { FileFolders::removeStalePdfParts(); });
    // Depends on the options step, where LoadSysParam sets useDefaultDrawer.
    runStep("default drawer", [&c] {
        if (c.useDefaultDrawer)
            c.defaultDrawer = TPerson::loadDefaultDrawer();
    });
}

// Copies the stored settings into the core's flags and the menu ticks. It also serves to put a
// tick right after a click was refused or a save failed. setChecked does not emit triggered, so no
// command runs from here.
void Tfm_Main::LoadSysParam()
{
    AppCore& c = core();
    // The keys are Chinese text in UTF-8, so they must not be read as Latin-1.
    auto on = [&c](const char* key) { return AppCore::isOnValue(c.configValue(QString::fromUtf8(key))); };
    // A login option that cannot be read counts as on.
    m_actions.value(QStringLiteral("mNeedLogin"))->setChecked(Operators().loginRequired());
    c.popPrinterSetup = on("打印前弹出打印机设置");
    m_actions.value(QStringLiteral("mPopPrint"))->setChecked(c.popPrinterSetup);
    c.useDefaultDrawer = on("启用默认出票人");
    m_actions.value(QStringLiteral("mUseDefaultCPR"))->setChecked(c.useDefaultDrawer);
    m_actions.value(QStringLiteral("mSystemBackImage"))->setChecked(on("启用系统背景"));
    c.configValue(QStringLiteral("单位下拉框区分收、发件人"));
}

// Flips a yes/no setting. The new value comes from the stored setting and not from the tick, which
// Qt changes before it emits triggered. If "yes" is stored, "no" is written and LoadSysParam then
// clears the tick.
void Tfm_Main::toggleOption(QAction* item, const QString& key)
{
    // The check mark still shows the state before the click.
    const bool wasOn = AppCore::isOnValue(core().configValue(key));
    try {
        core().setConfigByname(key, wasOn ? QStringLiteral("no") : QStringLiteral("yes"));
    } catch (const std::exception& e) {
        prompts().messageBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), PromptIcon::Critical,
                             QMessageBox::Ok, QMessageBox::Ok);
    }
    Q_UNUSED(item);
    // Runs after a failed save as well, so the tick returns to what is really stored.
    LoadSysParam();
}

// The key must be the one LoadSysParam reads, or the tick would jump back after each click.
void Tfm_Main::mPopPrintClick()
{
    toggleOption(m_actions.value(QStringLiteral("mPopPrint")), QStringLiteral("打印前弹出打印机设置"));
}

void Tfm_Main::nLoginClick()
{
    // Switching the login off needs a 管理员 while it is on; switching it on needs one to exist.
    // The click has already flipped the tick; a refusal puts back what the setting says.
    if (!SystemForms::mayToggleLogin(Operators().loginRequired())) {
        LoadSysParam();
        return;
    }
    toggleOption(m_actions.value(QStringLiteral("mNeedLogin")), QStringLiteral("进入系统需验证"));
}

void Tfm_Main::mUseDefaultCPRClick()
{
    toggleOption(m_actions.value(QStringLiteral("mUseDefaultCPR")), QStringLiteral("启用默认出票人"));
}

// Switching off stores the setting and leaves the current picture up until a restart; switching on
// loads the picture at once.
void Tfm_Main::mSystemBackImageClick()
{
    QAction* item = m_actions.value(QStringLiteral("mSystemBackImage"));
    const bool wasOn = AppCore::isOnValue(core().configValue(QStringLiteral("启用系统背景")));
    try {
        if (wasOn) {
            core().setConfigByname(QStringLiteral("启用系统背景"), QStringLiteral("no"));
            item->setChecked(false);
            prompts().inform(QStringLiteral("需要重启软件才生效哦！"));
        } else {
            core().setConfigByname(QStringLiteral("启用系统背景"), QStringLiteral("yes"));
            // The tick must be set before the next call, because InitBackGround reads the tick and
            // not the stored setting.
            item->setChecked(true);
            InitBackGround(true);
        }
    } catch (const std::exception& e) {
        // Restores the tick after a failed save or an unreadable picture, whichever way the click
        // and the lines above had left it.
        item->setChecked(wasOn);
        prompts().messageBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), PromptIcon::Critical,
                             QMessageBox::Ok, QMessageBox::Ok);
    }
}

// Two jobs behind one flag: false shows the service panel's picture and label, true loads or
// clears the window background. The true path throws when the picture cannot be read, so callers
// wrap it in runStep or a try block.
void Tfm_Main::InitBackGround(bool flag)
{
    if (!flag) {
        ImageTGLInfo->show();
        LabelX->setToolTip(QStringLiteral("软件:"));
        LabelX->show();
        return;
    }
    if (m_actions.value(QStringLiteral("mSystemBackImage"))->isChecked()) {
        const QString path = core().runPath() + QStringLiteral("Image/sys_bg.jpg");
        // Stretched over the window, which the screen bounds: read at the screen's size.
        QString problem;
        const QImage image = PictureFiles::read(path, screenSize(), PictureFiles::Fit::Stretch, &problem);
        if (image.isNull())
            throw std::runtime_error(QStringLiteral("无法打开背景图片 %1：%2").arg(path, problem).toStdString());
        Image1->setPixmap(QPixmap::fromImage(image));
        fitBackground();
        Image1->show();
        // Lowered again after showing, so that the picture stays beneath the bill windows and the
        // memo, which share its parent.
        Image1->lower();
    } else {
        // With the pixmap gone, btFirstUserClick will not bring the label back when the memo
        // closes.
        Image1->clear();
        Image1->update();
        update();
    }
}

// Uses the window's size, which is larger than the viewport; the viewport clips the surplus, so no
// edge is left bare.
void Tfm_Main::fitBackground()
{
    Image1->setGeometry(0, 0, width(), height());
}

void Tfm_Main::TimerSystemTimer()
{
    const QDateTime now = currentDateTime();
    m_panels[2]->setText(QStringLiteral(" 当前时间：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ++m_tickCounter;
    // The operator login runs before the main window can be used (see the program body); the service
    // check once, from the second tick.
    if (m_tickCounter > 1 && !m_serviceCheckDone) {
        // Set before the call, so a tick delivered while the check is still running, for example
        // under a dialog, cannot start a second one.
        m_serviceCheckDone = true;
        runServiceCheck();
    }
}

// exit() affects a running event loop only, so m_terminate also records the request for the case
// where it comes before the loop starts.
void Tfm_Main::requestTerminate()
{
    m_terminate = true;
    QCoreApplication::exit(0);
}

// After a Yes, close() runs closeEvent, which returns a refusal here as false. The program is
// ended just when the close was accepted.
void Tfm_Main::ExitSystemClick()
{
    QString name;
    getInfoName(name);
    if (prompts().messageBox(QStringLiteral("真的要退出【") + name + QStringLiteral("票据打印】系统吗？"),
                             QStringLiteral("确认"), PromptIcon::Information, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // An open bill that refuses to close keeps the program running.
    if (close())
        requestTerminate();
}

// An unset hook is skipped. The batch list is closed before the question is asked, so it stays
// closed even if the user answers No.
void Tfm_Main::ToolButton6Click()
{
    if (closeWaybillBatchList)
        closeWaybillBatchList();
    ExitSystemClick();
}

// Returns true when no child window refused, which includes having none open. Callers must not
// quit on false.
bool Tfm_Main::m_CloseALLClick()
{
    bool all = true;
    // The list is a copy, so windows that vanish while closing do not disturb the loop.
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        all = w->close() && all;
    return all;
}

// exit() sends no close event to the window, so the open bills have to be closed here before the
// restart.
void Tfm_Main::mRestartMeClick()
{
    if (!prompts().askYesNo(QStringLiteral("确定要重开软件吗?"), QStringLiteral("重启软件")))
        return;
    // A bill whose save failed stays open, and so does this copy.
    if (!m_CloseALLClick())
        return;
    // exit() only tells the event loop to stop and then returns, so the line that starts the new
    // copy still runs.
    requestTerminate();
    launcher().startDetached(QCoreApplication::applicationFilePath(), {});
}

// Toggles the first-use memo. It is the handler for the button, for the double-click in the memo
// and for a resize while the memo shows.
void Tfm_Main::btFirstUserClick()
{
    // Calling firstUseMemo() here guarantees that MemoFirstRead exists for the lines below.
    firstUseMemo()->move(0, 0);
    MemoFirstRead->resize(m_mdi->viewport()->size());
    if (MemoFirstRead->isHidden()) {
        MemoFirstRead->show();
        MemoFirstRead->raise();
        Image1->hide();
    } else {
        MemoFirstRead->hide();
        // An empty pixmap means the background is switched off or was not loaded, so the label
        // stays hidden.
        if (!Image1->pixmap().isNull())
            Image1->show();
        showServicePanel();
    }
}

// The memo must be showing to be double-clicked, so the toggle closes it.
void Tfm_Main::MemoFirstReadDblClick()
{
    btFirstUserClick();
}

void Tfm_Main::n_freashClick()
{
    if (panalAd->isHidden())
        showServicePanel();
    // Reads the picture file again, so a replaced image appears without a restart. runStep reports
    // the exception if the file cannot be read.
    runStep("background", [this] { InitBackGround(true); });
}

void Tfm_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // isHidden() tests for an explicit hide, so a picture already set is also fitted while the
    // window itself is not yet on screen.
    if (!Image1->isHidden())
        fitBackground();
    // FormResize: a resize while the memo shows acts as a click on the first-use button.
    if (MemoFirstRead && !MemoFirstRead->isHidden())
        btFirstUserClick();
}

// Installed on the whole application, so it sees events for other objects too. Returning true
// stops an event; what it does not handle goes on to the base class.
bool Tfm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && watched != this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Example: Ctrl+D in an entry box matches m_hiddenKeys and is not Ctrl+A, so the event is
        // left unaccepted, the twin action fires and m_new_dhd runs.
        const QKeySequence pressed(key->modifiers() | key->key());
        // The test for the active window leaves these keys to the boxes of dialogs and other
        // top-level windows.
        if (m_hiddenKeys.contains(pressed) && isActiveWindow()) {
            // These keys are the only way to their bills, so the command wins over the box's editing binding
            // (Ctrl+D deletes a character on this desktop). Only select-all in a box with text stays the box's.
            if (pressed == QKeySequence(Qt::CTRL | Qt::Key_A) && selectAllStaysInBox(QApplication::focusWidget())) {
                // Accepted here, the key goes to the box as a key press and never reaches the command.
                event->accept();
                return true;
            }
            // Left unaccepted, the key goes to the window's shortcut and never to the box.
            event->ignore();
            return true;
        }
    }
    // Plain labels have no click signal, so the release of the left button over these two stands
    // in for one.
    if ((watched == lbHide || watched == LabelX) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        linkClicked(static_cast<QLabel*>(watched));
        return true;
    }
    if (MemoFirstRead && watched == MemoFirstRead->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        MemoFirstReadDblClick();
        return true;
    }
    if (watched == this && event->type() == QEvent::Wheel && hasFocus()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A delta of 120 gives Up and one of -120 gives Down; a purely horizontal turn has y equal
        // to 0 and also counts as Down.
        const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        // postEvent takes ownership of the event, so it must be on the heap and must not be
        // deleted here.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Refusal is possible up to the check of the open bills; after that the close goes through
// whatever the clean-up does. An exception skips the remaining clean-up steps but still reaches
// the accept at the end.
void Tfm_Main::closeEvent(QCloseEvent* event)
{
    // Each open bill asks its own closing question first, while the database is still there; one that
    // refuses keeps the program open.
    if (!m_CloseALLClick()) {
        event->ignore();
        return;
    }
    // Clean-up errors are swallowed.
    try {
        // The address-book forms hold queries on the connection that closes next.
        PartyPickers::freeForms();
        // Comes after the bills have closed, because their closing may still save to the database.
        core().closeDatabase();
        if (closeSecondaryForms)
            closeSecondaryForms();
        core().releaseUserIni();
    } catch (...) {
    }
    event->accept();
}
