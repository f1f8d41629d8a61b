/*
 * Tests the main window's start-up against a run folder, printers, prompts, clock and launcher
 * supplied by the fixture. A test first prepares stored options, files or services, then builds
 * the window, because the start-up reads them while it runs; afterwards it checks the widgets,
 * AppCore, the registry values and the recorded prompts. Two routes lead in: start() constructs
 * Tfm_Main directly, while startMainWindow() also goes through the login and first-bill hooks.
 * AppCore, the installed services, the hooks and the application title outlive a window, so tests
 * that change the hooks or the title put them back, and several call AppCore::reset() between two
 * starts.
 */
#include "support/ModalDriver.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/IniFile.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QComboBox>
#include <QDateEdit>
#include <QMap>
#include <QMessageBox>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

// The same place is reached through QSettings in the run information test, as the group
// TGLSWP_DIVA of organisation Tanglu and application Slipwright. The two spellings must stay in
// step.
const QString kRunKey = "\\software\\Tanglu\\Slipwright\\TGLSWP_DIVA";

class StartupTest : public RunFolderTest {
protected:
    // The window goes first, while the services and folder that the base fixture set up are still
    // there for its destructor.
    void TearDown() override
    {
        main.reset();
        RunFolderTest::TearDown();
    }
    // The new window is built before the assignment destroys an old one. Tests that start twice
    // therefore call main.reset() in between, so that two windows never exist together.
    Tfm_Main& start()
    {
        main = std::make_unique<Tfm_Main>();
        return *main;
    }
    void setConfig(const QString& name, const QString& value)
    {
        AppCore::instance().setConfigByname(name, value);
    }
    QString config(const QString& name) { return AppCore::instance().configValue(name); }
    // The result of the read is dropped, so only the text tells a test what happened. Comparing
    // with a text that is not empty also proves that the value exists.
    QString reg(const QString& name)
    {
        QString v;
        regReadString(RegRoot::CurrentUser, kRunKey, name, v);
        return v;
    }
    // Sole owner of the window. A window taken from startMainWindow() must lose WA_DeleteOnClose,
    // or closing it would delete it a second time behind this pointer.
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(StartupTest, CaptionStatusPanelsAndPrinterList)
{
    Tfm_Main& m = start();
    EXPECT_EQ(m.windowTitle(), "棠鹭票据打印V" + fileVersionText(2) + "- 欢迎登陆官方网站 ");
    EXPECT_EQ(m.ProgramVersion, fileVersionText(2));
    EXPECT_EQ(m.statusPanel(0)->text(), "系统已就绪");
    EXPECT_EQ(m.statusPanel(1)->text(), "建议分辨率:1024x768以上");
    EXPECT_EQ(m.statusPanel(2)->text(), "当前时间:");
    EXPECT_EQ(m.statusPanel(4)->text(), QCoreApplication::applicationFilePath());
    // The PDF entry is not a queue of the system: the program adds it after the queues it was
    // given.
    EXPECT_EQ(AppCore::instance().printerList(), (QStringList{"Epson LQ-730K", "PDF 文件"}));
    EXPECT_EQ(AppCore::instance().currentTemplateId, 0);
    EXPECT_FALSE(m.terminateRequested());
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join("|").toStdString();

    // The test ticks the clock itself: the real timer stops first, so no tick of its own comes between.
    auto* timer = m.findChild<QTimer*>("TimerSystem");
    // A null pointer would crash the next lines, hence ASSERT and not EXPECT.
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    timer->stop();
    EXPECT_EQ(m.tickCounter(), 0);
    m.TimerSystemTimer();
    // The expected time is a constant, so the window must take its time from the fixture's clock
    // and not from the machine's.
    EXPECT_EQ(m.statusPanel(2)->text(), " 当前时间：2026-12-14 09:30:00");
    EXPECT_EQ(m.tickCounter(), 1);
}

// The faces that draw a text in a font, in the order of its runs.
QStringList glyphFamilies(const QString& text, const QFont& font)
{
    // Glyph runs exist only for lines that were laid out. A single line without a set width takes
    // the whole text, so no part of it is missed.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName().toLower();
    // Keeps the first of each name: runs drawn by a, b, a give the list a, b. A list of one name
    // therefore means that one face drew every glyph.
    families.removeDuplicates();
    return families;
}

TEST_F(StartupTest, TheMainWindowIsInTheBillFormsFaceAlone)
{
    Tfm_Main& m = start();
    // substitute() hands back the name it was given when no substitution is known, which is what
    // the next check looks for.
    const QString song = QFont::substitute("宋体").toLower();
    ASSERT_NE(song, QString("宋体")) << "no stand-in for 宋体 is installed";
    QFont billFont("宋体");
    billFont.setPixelSize(12);
    EXPECT_EQ(glyphFamilies("系统已就绪", billFont), QStringList{song});
    // Chinese and Latin text alike, as 宋体 draws both on Windows.
    EXPECT_EQ(glyphFamilies("系统已就绪 Ready", m.statusPanel(0)->font()), QStringList{song});
    EXPECT_EQ(glyphFamilies("新票据填开(&N)", m.menuBar()->font()), QStringList{song});
    EXPECT_EQ(glyphFamilies("承兑汇票 ID=1", QApplication::font("QMdiSubWindowTitleBar")), QStringList{song});
    // Drawn as GDI draws: neither kerned nor shaped.
    for (const QFont& f : {m.statusPanel(0)->font(), QApplication::font("QMdiSubWindowTitleBar")}) {
        EXPECT_FALSE(f.kerning());
        EXPECT_TRUE(f.styleStrategy() & QFont::PreferNoShaping);
    }
    // The desktop's size stays.
    EXPECT_EQ(m.font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(StartupTest, TheToolbarIsFlat)
{
    Tfm_Main& m = start();
    m.show();
    QToolBar* bar = m.toolBar();
    ASSERT_TRUE(bar);
    const QImage face = bar->grab().toImage();
    ASSERT_FALSE(face.isNull());
    // Right of the last button the bar shows the window's own colour to its edges: no bevel, no lines.
    const QColor window = m.palette().color(QPalette::Window);
    // Three pixels in from the right edge, so a bar 800 pixels wide is probed at x = 797. This
    // holds only while the buttons end before that column. The rows are the top two, the middle
    // and the bottom two, where a bevel or a separating line would show.
    const int x = face.width() - 3;
    for (int y : {0, 1, face.height() / 2, face.height() - 2, face.height() - 1})
        EXPECT_EQ(face.pixelColor(x, y), window) << "row " << y;
}

// The start-up leaves the print system alone; the first use of a printer reads the list once and then makes
// the start-up's choice of the bill printer, unless a printer was chosen by hand.
struct FirstPrinterUse {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // The one call that needs a printer. It runs after the start-up and must set off the single
    // read of the list.
    std::function<void(AppCore&)> use;
    // The printer in the spelling of the queue list, whatever case the stored or passed name has.
    QString expected;
};

class PrinterListOnFirstNeed : public StartupTest, public ::testing::WithParamInterface<FirstPrinterUse> {};

TEST_P(PrinterListOnFirstNeed, ReadsOnceAndSelectsTheStoredBillPrinter)
{
    printers = {"Epson LQ-730K", "OKI 5860SP"};
    defaultPrinter = "Epson LQ-730K";
    applyServices();
    int reads = 0;
    // applyServices() has put the fixture's services in place; this copy differs only in its
    // printer query, which counts its calls.
    Services s = services();
    const QStringList queues = printers;
    s.printerQueues = [&reads, queues] {
        ++reads;
        return queues;
    };
    installServices(s);
    // Stored in lower case on purpose: the match ignores case, and the result carries the queue's
    // own spelling, OKI 5860SP.
    setConfig("DefaultPrinter", "oki 5860sp");
    start();
    AppCore& core = AppCore::instance();
    // The window is complete here, yet the print system was not asked.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(core.printerListPending());

    GetParam().use(core);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(core.printerListPending());
    // Where a printer was set by hand, the pending choice of the stored one must not replace it:
    // the stored name is the OKI, but Epson is expected.
    EXPECT_EQ(core.currentPrinter(), GetParam().expected);
    EXPECT_EQ(core.printerList(), (QStringList{"Epson LQ-730K", "OKI 5860SP", "PDF 文件"}));
    // The two questions above were answered from the list already read, so the count stays at 1.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Uses, PrinterListOnFirstNeed,
    ::testing::Values(
        FirstPrinterUse{"ListAsked", [](AppCore& c) { c.printerList(); }, "OKI 5860SP"},
        FirstPrinterUse{"CurrentPrinterAsked", [](AppCore& c) { c.currentPrinter(); }, "OKI 5860SP"},
        // The printer set-up dialog's choice stands.
        FirstPrinterUse{"ChosenByHand", [](AppCore& c) { c.setCurrentPrinter("Epson LQ-730K"); }, "Epson LQ-730K"},
        // The fixed-printer form's choice stands.
        FirstPrinterUse{"BillPrinterSet", [](AppCore& c) { c.setDefaultPrinter("epson lq-730k"); }, "Epson LQ-730K"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, LowScreenNoteBelow750Pixels)
{
    // Both sides of the limit: 749 must give the note, 750 must not. Comparing the two truth
    // values checks both directions in one line.
    for (int height : {749, 750}) {
        screen = QSize(1024, height);
        applyServices();
        Tfm_Main& m = start();
        EXPECT_EQ(m.statusPanel(0)->text() == "显示器分辨率太低", height == 749) << height;
        // Destroys this window before the next round changes the screen and builds another.
        main.reset();
    }
}

TEST_F(StartupTest, ToolbarKeyShowsOnlyOnExactlyOne)
{
    struct Case {
        // A missing key counts as shown, unlike a key with any text other than 1.
        const char* stored; // nullptr: no key
        bool shown;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"yes", false}, {"2", false}};
    for (const Case& c : cases) {
        IniFile ini(path("Config.ini"));
        if (c.stored)
            ini.writeString("FM_MAIN", "TOOLBARMAIN", c.stored);
        else
            ini.deleteKey("fm_main", "toolbarmain");
        // The value has to be in the file before AppCore is reset, since the next start reads the
        // settings afresh.
        ini.flush();
        AppCore::reset();
        Tfm_Main& m = start();
        // Asks isHidden() because the window itself is never shown here; isVisible() would be
        // false for its children in every case.
        EXPECT_EQ(!m.toolBar()->isHidden(), c.shown) << (c.stored ? c.stored : "(none)");
        main.reset();
    }
}

TEST_F(StartupTest, ServicePanelHiddenForTodayBySumOfTheDate)
{
    // 2026 + 12 + 14 = 2052
    struct Case {
        // Compared with year + month + day of the fixture's date. 2052 hides the panel; one less,
        // nothing at all, or the date written out leaves it in view.
        const char* stored;
        bool hidden;
    } cases[] = {{"2052", true}, {"2051", false}, {"", false}, {"2026-12-14", false}};
    IniFile ini(path("Config.ini"));
    // With a site to show, the panel has no other reason to be hidden than the stored sum.
    ini.writeString("Config", "SiteAddress", "http://127.0.0.1:1");
    ini.flush();
    for (const Case& c : cases) {
        setConfig("HideADPanelDate", c.stored);
        Tfm_Main& m = start();
        EXPECT_EQ(m.servicePanel()->isHidden(), c.hidden) << c.stored;
        main.reset();
    }
}

TEST_F(StartupTest, RunInformationIsWrittenWhenItChanged)
{
    start();
    main.reset();
    EXPECT_EQ(reg("RunPath"), runPath);
    EXPECT_EQ(reg("Version"), fileVersionText(2));
    EXPECT_EQ(reg("FullPath"), QCoreApplication::applicationFilePath());

    // Stale values stand in for an earlier version run from another place; the next start has to
    // replace both.
    regWriteString(RegRoot::CurrentUser, kRunKey, "Version", "0.9");
    regWriteString(RegRoot::CurrentUser, kRunKey, "FullPath", "old");
    start();
    main.reset();
    EXPECT_EQ(reg("Version"), fileVersionText(2));
    EXPECT_EQ(reg("FullPath"), QCoreApplication::applicationFilePath());
    EXPECT_FALSE(prompts->saw("注册表读写错误！"));

    // Unchanged values are not written again. Stored in another form that reads the same, a value that
    // were written again would come back as plain text.
    {
        // The values go in as byte arrays, and their type serves as a mark: the program writes
        // text, so a byte array found later was left untouched. The inner block ends this object,
        // whose destructor writes the changes out before the program reads them.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Tanglu", "Slipwright");
        store.setValue("TGLSWP_DIVA/RunPath", runPath.toUtf8());
        store.setValue("TGLSWP_DIVA/Version", fileVersionText(2).toUtf8());
        store.setValue("TGLSWP_DIVA/FullPath", QByteArray("old"));
    }
    // Makes sure that the marked values read the same as plain ones. Otherwise the start would see
    // a difference and rewrite them, and the type check below would prove nothing.
    ASSERT_EQ(reg("RunPath"), runPath);
    ASSERT_EQ(reg("Version"), fileVersionText(2));
    start();
    main.reset();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Tanglu", "Slipwright");
    // RunPath and Version are compared before writing and keep their mark; FullPath has turned
    // into text, as it is written at each start.
    EXPECT_EQ(store.value("TGLSWP_DIVA/RunPath").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(store.value("TGLSWP_DIVA/Version").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(store.value("TGLSWP_DIVA/FullPath").typeId(), QMetaType::QString) << "written every time";
    EXPECT_EQ(reg("FullPath"), QCoreApplication::applicationFilePath());
}

struct OptionCase {
    const char* stored;
    bool on;
};

// GoogleTest finds this by the argument's type. Without it a failing case would be printed as raw
// bytes, which hold a pointer instead of the stored text.
void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.stored;
}

class OptionValueTest : public StartupTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionValueTest, OnlyOneAndYesCountAsOn)
{
    // All three options are stored before the window exists, because the start-up turns them into
    // check marks and AppCore flags. The comparison respects case: yes is on, Yes is off.
    setConfig("打印前弹出打印机设置", GetParam().stored);
    setConfig("启用默认出票人", GetParam().stored);
    setConfig("进入系统需验证", GetParam().stored);
    Tfm_Main& m = start();
    EXPECT_EQ(m.action("mPopPrint")->isChecked(), GetParam().on);
    EXPECT_EQ(AppCore::instance().popPrinterSetup, GetParam().on);
    EXPECT_EQ(AppCore::instance().useDefaultDrawer, GetParam().on);
    EXPECT_EQ(m.action("mNeedLogin")->isChecked(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, OptionValueTest,
                         ::testing::Values(OptionCase{"1", true}, OptionCase{"yes", true}, OptionCase{"Yes", false},
                                           OptionCase{"true", false}, OptionCase{"", false},
                                           OptionCase{"no", false}),
                         [](const auto& info) {
                             // A test name may not be empty, so the case with empty text needs a
                             // word of its own.
                             const std::string v = info.param.stored;
                             return v.empty() ? std::string("blank") : v;
                         });

TEST_F(StartupTest, OptionClicksWriteYesAndNo)
{
    Tfm_Main& m = start();
    // One click has to change three things together: the stored text, the flag in AppCore and the
    // check mark. The second click takes all three back.
    m.action("mPopPrint")->trigger();
    EXPECT_EQ(config("打印前弹出打印机设置"), "yes");
    EXPECT_TRUE(AppCore::instance().popPrinterSetup);
    EXPECT_TRUE(m.action("mPopPrint")->isChecked());
    m.action("mPopPrint")->trigger();
    EXPECT_EQ(config("打印前弹出打印机设置"), "no");
    EXPECT_FALSE(AppCore::instance().popPrinterSetup);

    m.action("mNeedLogin")->trigger();
    EXPECT_EQ(config("进入系统需验证"), "yes");
    m.action("mUseDefaultCPR")->trigger();
    EXPECT_EQ(config("启用默认出票人"), "yes");
    EXPECT_TRUE(AppCore::instance().useDefaultDrawer);
}

TEST_F(StartupTest, BackgroundPictureOnAtOnceOffAfterRestart)
{
    QDir().mkpath(path("Image"));
    // Removes a picture that may already lie there, so that the one shown can only be the one
    // saved below.
    QFile::remove(path("Image/sys_bg.jpg"));
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(path("Image/sys_bg.jpg"), "JPG"));
    Tfm_Main& m = start();
    EXPECT_TRUE(m.backgroundPicture()->pixmap().isNull());
    m.action("mSystemBackImage")->trigger();
    EXPECT_EQ(config("启用系统背景"), "yes");
    EXPECT_FALSE(m.backgroundPicture()->pixmap().isNull());
    EXPECT_FALSE(m.backgroundPicture()->isHidden());

    // Switching off is stored at once, but the picture is not taken down; the prompt tells the
    // user that a restart is needed.
    m.action("mSystemBackImage")->trigger();
    EXPECT_EQ(config("启用系统背景"), "no");
    EXPECT_TRUE(prompts->saw("需要重启软件才生效哦！"));
    EXPECT_FALSE(m.backgroundPicture()->pixmap().isNull()) << "the picture stays until the next start";
    EXPECT_FALSE(m.action("mSystemBackImage")->isChecked());
}

TEST_F(StartupTest, AFailingStepDoesNotSkipTheBillPrinter)
{
    // The background option is on but its picture is missing.
    QFile::remove(path("Image/sys_bg.jpg"));
    setConfig("启用系统背景", "yes");
    printers = {"Epson LQ-730K", "OKI 5860SP"};
    applyServices();
    setConfig("DefaultPrinter", "oki 5860sp");
    Tfm_Main& m = start();
    // Exactly one prompt: the missing picture is reported once and nothing after it fails. The
    // assertion also guards the index 0 below.
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].caption, "错误");
    EXPECT_TRUE(prompts->records[0].text.contains("sys_bg.jpg"));
    // The printer is settled although the picture step failed, so a failure in one step must not
    // leave the whole start-up.
    EXPECT_EQ(AppCore::instance().currentPrinter(), "OKI 5860SP");
    EXPECT_FALSE(m.windowTitle().isEmpty());
}

class ArchiveStartupTest : public StartupTest {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp(), which creates the run folder under this name. The
        // dollar sign in it is what the program takes as the mark of an unpacked archive.
        folderName = "Rar$EXa0.123";
        StartupTest::SetUp();
    }
};

TEST_F(ArchiveStartupTest, DollarInRunPathWarnsAndEndsAfterTheStartUp)
{
    setConfig("DefaultPrinter", "PDF 文件");
    Tfm_Main& m = start();
    ASSERT_FALSE(prompts->records.isEmpty());
    EXPECT_TRUE(prompts->records[0].text.startsWith("请不要从压缩包中直接运行软件"));
    EXPECT_TRUE(prompts->records[0].text.contains("D:\\棠鹭软件简笺V" + fileVersionText(2) + "\\，再运行）;"));
    EXPECT_TRUE(prompts->records[0].caption.isEmpty());
    // Ending is only requested: the window object lives on, and the checks below can still look at
    // what the start-up did.
    EXPECT_TRUE(m.terminateRequested());
    // The rest of the start-up still ran.
    EXPECT_EQ(AppCore::instance().currentPrinter(), "PDF 文件");
    EXPECT_EQ(reg("RunPath"), runPath);
}

TEST_F(ArchiveStartupTest, TheFirstBillFormStillOpensAfterTheArchiveWarning)
{
    // The hooks are global, so the original set is copied and put back. The replacement refers to
    // a local counter and must not outlast this test.
    const StartupForms shipped = startupForms();
    int bills = 0;
    startupForms().firstBillForm = [&](Tfm_Main&) { ++bills; };
    main.reset(startMainWindow());
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    startupForms() = shipped;
    EXPECT_TRUE(prompts->saw("请不要从压缩包中直接运行软件"));
    EXPECT_TRUE(main->terminateRequested());
    EXPECT_EQ(bills, 1) << "the rest of the start-up still runs";
}

TEST_F(StartupTest, ExitAsksWithTheDisplayName)
{
    Tfm_Main& m = start();
    // Answers are queued before the action is triggered, because the prompt takes its answer while
    // the trigger is still running.
    prompts->buttons.enqueue(QMessageBox::No);
    m.action("ExitSystem")->trigger();
    EXPECT_FALSE(m.terminateRequested());
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].text, "真的要退出【棠鹭票据打印】系统吗？");
    EXPECT_EQ(prompts->records[0].caption, "确认");
    prompts->buttons.enqueue(QMessageBox::Yes);
    // The toolbar button must end at the same request as the menu's exit action.
    m.action("ToolButton6")->trigger();
    EXPECT_TRUE(m.terminateRequested());
}

TEST_F(StartupTest, RestartClosesTheBillsAndStartsTheProgramAgain)
{
    Tfm_Main& m = start();
    auto* child = m.mdiArea()->addSubWindow(new QWidget);
    child->show();
    prompts->buttons.enqueue(QMessageBox::No);
    m.action("mRestartMe")->trigger();
    // After No, nothing may have been launched; the bill window is still open too at this point.
    EXPECT_TRUE(launcher->started.isEmpty());
    prompts->buttons.enqueue(QMessageBox::Yes);
    m.action("mRestartMe")->trigger();
    EXPECT_EQ(prompts->records.last().text, "确定要重开软件吗?");
    EXPECT_EQ(prompts->records.last().caption, "重启软件");
    EXPECT_EQ(launcher->started, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_TRUE(m.terminateRequested());
    // A closed sub-window is deleted later, through a posted event. No event loop runs here, so
    // the deletion has to be delivered by hand before the list is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.mdiArea()->subWindowList().isEmpty());
}

TEST_F(StartupTest, CloseAllLeavesAChildThatRefuses)
{
    // Its refusal counts for the sub-window around it as well: QMdiSubWindow stays open when the
    // widget inside does not accept the close.
    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    Tfm_Main& m = start();
    m.mdiArea()->addSubWindow(new QWidget)->show();
    // The refusing child sits between two willing ones. A loop that gave up at the first refusal
    // would leave two windows, not one.
    m.mdiArea()->addSubWindow(new Stubborn)->show();
    m.mdiArea()->addSubWindow(new QWidget)->show();
    m.action("m_CloseALL")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m.mdiArea()->subWindowList().size(), 1);
}

TEST_F(StartupTest, FirstUseMemoTogglesOnClickAndDoubleClick)
{
    {
        // The service panel has a site to show.
        IniFile ini(path("Config.ini"));
        ini.writeString("Config", "SiteAddress", "http://www.example.test");
        ASSERT_TRUE(ini.flush());
    }
    Tfm_Main& m = start();
    m.show();
    EXPECT_TRUE(m.firstUseMemo()->isHidden());
    m.action("btFirstUser")->trigger();
    EXPECT_FALSE(m.firstUseMemo()->isHidden());
    EXPECT_TRUE(m.firstUseMemo()->toPlainText().endsWith("【双击我关闭本提示】"));
    EXPECT_TRUE(m.firstUseMemo()->isReadOnly());
    // The double click goes to the viewport, since that is the widget of a text edit that receives
    // the mouse.
    QTest::mouseDClick(m.firstUseMemo()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(m.firstUseMemo()->isHidden());
    EXPECT_FALSE(m.servicePanel()->isHidden());
}

TEST_F(StartupTest, HiddenMenuItemsKeepTheirShortcuts)
{
    Tfm_Main& m = start();
    int opened = 0;
    m.setCommand("m_new_dhd", [&] { ++opened; });
    m.show();
    QApplication::setActiveWindow(&m);
    // Shortcuts reach only an active window. The wait ends as soon as the window is active; two
    // minutes is merely the upper limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, 120000));
    EXPECT_FALSE(m.action("m_new_dhd")->isVisible());
    QTest::keyClick(&m, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);

    // Outside an entry box the hidden keys still open their forms.
    int slips = 0;
    int cheques = 0;
    m.setCommand("m_new_jzd", [&] { ++slips; });
    m.setCommand("m_new_zp", [&] { ++cheques; });
    // A push button takes no text, so Ctrl+A has no select-all meaning here and must run its
    // command, as Ctrl+B does.
    auto* button = new QPushButton("确定");
    QMdiSubWindow* sub = m.mdiArea()->addSubWindow(button);
    sub->show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(slips, 1);
    EXPECT_EQ(cheques, 1);
}

TEST_F(StartupTest, TheHiddenBillKeysWinOverTheBoxesAndSelectAllStaysInText)
{
    Tfm_Main& m = start();
    // Counts the runs of each command. value() gives 0 for a command that never ran, without
    // adding it.
    QMap<QString, int> runs;
    for (const char* name : {"m_new_zp", "m_new_jzd", "m_new_dhd"})
        m.setCommand(name, [&runs, name] { ++runs[QString::fromLatin1(name)]; });
    m.show();
    QApplication::setActiveWindow(&m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, 120000));

    auto* line = new QLineEdit("abc");
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText("工商银行");
    // One line only: QTextCursor::selectedText() returns line breaks as a different character, so
    // a longer text would not equal toPlainText().
    auto* plain = new QPlainTextEdit("备注一行");
    auto* date = new QDateEdit(QDate(2026, 12, 14));
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(line);
    lay->addWidget(combo);
    lay->addWidget(plain);
    lay->addWidget(date);
    m.mdiArea()->addSubWindow(page)->show();

    struct Case {
        QWidget* focus;
        std::function<QString()> text;
        std::function<QString()> selected;
        // Null for a box that cannot be empty. The loop reads this as a box without select-all,
        // where Ctrl+A goes straight to the command.
        std::function<void()> empty;
    };
    const Case cases[] = {
        {line, [&] { return line->text(); }, [&] { return line->selectedText(); }, [&] { line->clear(); }},
        {combo, [&] { return combo->currentText(); }, [&] { return combo->lineEdit()->selectedText(); },
         [&] { combo->setEditText(QString()); }},
        {plain, [&] { return plain->toPlainText(); }, [&] { return plain->textCursor().selectedText(); },
         [&] { plain->clear(); }},
        {date, [&] { return date->date().toString(Qt::ISODate); }, [] { return QString(); }, nullptr},
    };
    for (const Case& c : cases) {
        const QString before = c.text();
        SCOPED_TRACE(before.toStdString());
        // The counts start at zero for each box, so the exact numbers below belong to this box
        // alone.
        runs.clear();
        c.focus->setFocus();
        // Keys go to the widget that really holds the focus, which may be another one than was
        // asked when a focus proxy is involved.
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        // End drops any selection in the text boxes, so the one checked below can only come from
        // Ctrl+A.
        QTest::keyClick(target, Qt::Key_End);
        // Cheque and wire transfer run from any box, and the box keeps its text.
        QTest::keyClick(target, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(runs.value("m_new_zp"), 1);
        EXPECT_EQ(runs.value("m_new_dhd"), 1);
        EXPECT_EQ(c.text(), before);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        // For the line with abc, the first Ctrl+A selects abc and the deposit slip stays at 0;
        // once the box is cleared, the second brings it to 1. The date skips this block and
        // reaches 1 with its single key press.
        if (c.empty) {
            EXPECT_EQ(c.selected(), before) << "a box with text selects it all";
            EXPECT_EQ(runs.value("m_new_jzd"), 0);
            c.empty();
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        }
        EXPECT_EQ(runs.value("m_new_jzd"), 1) << "an empty box and the date leave Ctrl+A to the deposit slip";
        EXPECT_EQ(c.text(), c.empty ? QString() : before);
    }
    // Copy and paste still work in the box.
    line->setText("abc");
    line->setFocus();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
    // Lifts the selection and moves behind the text. Without it the paste would replace the
    // selected abc, and the result would be abc again.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), "abcabc");
}

TEST_F(StartupTest, LoginRunsBeforeTheFirstFormAndAnEmptyRoleEnds)
{
    setConfig("进入系统需验证", "yes");
    QStringList order;
    const StartupForms shipped = startupForms();
    // This login returns without setting a role, which counts as refused: the bill hook is not
    // called and the window asks to end.
    startupForms().login = [&](Tfm_Main&) { order << "login"; };
    startupForms().firstBillForm = [&](Tfm_Main&) { order << "bill"; };
    main.reset(startMainWindow());
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(order, QStringList{"login"});
    EXPECT_TRUE(main->terminateRequested());
    main.reset();

    // Gives the second start a fresh core, so that its role can only come from the login hook. The
    // stored option survives, as login is called again.
    AppCore::reset();
    order.clear();
    startupForms().login = [&](Tfm_Main& m) {
        order << "login";
        m.core().CurrentRoleName = "管理员";
    };
    main.reset(startMainWindow());
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(order, (QStringList{"login", "bill"}));
    EXPECT_FALSE(main->terminateRequested());
    startupForms() = shipped;
}

TEST_F(StartupTest, DefaultDrawerLoadsOnlyWithTheOption)
{
    QSqlQuery q(AppCore::instance().database());
    // The row is there for both starts. The null drawer of the first one is therefore due to the
    // option and not to missing data.
    ASSERT_TRUE(Db::exec(q, "insert into CKPersonalInfoTable ([全称], [单位类型], [分组]) values (?, ?, ?)",
                         {"棠鹭贸易有限公司", "我方单位", "默认出票人"}));
    start();
    EXPECT_EQ(AppCore::instance().defaultDrawer, nullptr);
    main.reset();
    setConfig("启用默认出票人", "yes");
    start();
    ASSERT_NE(AppCore::instance().defaultDrawer, nullptr);
    EXPECT_EQ(AppCore::instance().defaultDrawer->FullName(), "棠鹭贸易有限公司");
}

TEST_F(StartupTest, ShippedRunFolderIsFilledButNeverOverwritten)
{
    EXPECT_TRUE(QFile::exists(path("Data/EPData.ini")));
    setConfig("DefaultPrinter", "mine");
    // Drops the core, so that the value checked below is read again from the database file.
    AppCore::reset();
    // The start-up fills the run folder again: the changed database stays.
    main.reset(startMainWindow());
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(config("DefaultPrinter"), "mine");
    main.reset();

    // A run folder without the database gets the shipped one.
    AppCore::reset();
    ASSERT_TRUE(QFile::remove(path("Data/EPData.ini")));
    main.reset(startMainWindow());
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(QFile::exists(path("Data/EPData.ini")));
    // The value written earlier is gone, which shows that the new file is the shipped one and not
    // the old one restored.
    EXPECT_NE(config("DefaultPrinter"), "mine");
}

TEST_F(StartupTest, TheProgramTitleIsNoDisplayNameAndCaptionsUntitledBoxes)
{
    setApplicationTitle("棠鹭票据打印");
    // Qt appends a display name to every window caption; the program sets none.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    ModalDriver::useRealDialogs();
    ModalDriver driver;
    QString title;
    driver.on<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        box->accept();
    });
    // Must come before the prompt: a real message box blocks its caller, and only the handler
    // above can read the title and close it. The prompt call needs the leading colons because the
    // fixture has a member of the same name.
    driver.start();
    ::prompts().inform("无标题");
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(title, "棠鹭票据打印");
    // The title belongs to the whole process and would otherwise carry over into later tests.
    setApplicationTitle(QString());
}

} // namespace
