/*
 * Triggers the main window's commands by name and checks what they leave behind: prompts, launched
 * addresses, Config.ini entries, core state and files under Data. A test usually writes its
 * settings first, builds the window with start(), triggers actions, then reads what prompts and
 * launcher recorded in place of dialogs and the desktop. The browser factory, the plugin paths and
 * the HTTP time-out are static and outlive a single window, so set-up and tear-down bring them to
 * a known state. The service check talks to a loopback server living in the test's own thread, so
 * its answer arrives only while the event loop turns.
 */
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"
#include "support/SmallDisk.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/IniFile.h"
#include "core/WebLinks.h"
#include "core/WebService.h"
#include "platform/HttpTransport.h"
#include "platform/QPrinterCanvas.h"
#include "platform/WebView.h"
#include "widgets/ToolPictures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPrinter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QUrlQuery>

#include <memory>

namespace {

// Owns the main window under test and the process-wide settings around it. Derived fixtures call
// this SetUp() first and then replace what they need to differ.
class CommandsTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // A plain widget takes the browser's place, so these tests need no web plugin. The factory
        // is static: a fixture that wants another one must assign it after this SetUp() has run.
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        Http::setPluginFile(QStringLiteral(SLIPWRIGHT_TEST_HTTP_PLUGIN));
        // An answer that comes is waited for however slow the machine; a test whose server never answers
        // sets a short wait of its own.
        ASSERT_EQ(THTTPThread::timeoutMs(), THTTPThread::kTimeoutMs);
        // timeoutMs() returns a reference to a shared value, so this changes the wait for the
        // whole process until TearDown() puts it back. Without that, the check just above would
        // fail in the next test.
        THTTPThread::timeoutMs() = int(ResourceWatch::kHangGuardMs);
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down the run folder and services that it
        // was built on.
        main.reset();
        THTTPThread::timeoutMs() = THTTPThread::kTimeoutMs;
        RunFolderTest::TearDown();
    }
    // Writes the service address and flushes it to disk before the core lets go of its user ini.
    // Tests call this before start(), so the window is built with the address already in place.
    void setSite(const QString& site)
    {
        IniFile ini(path("Config.ini"));
        ini.writeString("Config", "SiteAddress", site);
        ini.flush();
        AppCore::instance().releaseUserIni();
    }
    // The returned reference is good until main is reset or start() is called again. On a second
    // call the new window would be built before the assignment destroys the old one, so tests that
    // restart call main.reset() first.
    Tfm_Main& start()
    {
        main = std::make_unique<Tfm_Main>();
        return *main;
    }
    std::unique_ptr<Tfm_Main> main;
};

// One expected action: name is the key for action(), caption is UTF-8, and an empty shortcut means
// that none is set.
struct MenuCase {
    const char* name;
    const char* caption;
    bool visible;
    const char* shortcut;
};

TEST_F(CommandsTest, MenuItemsHaveTheirCaptionsVisibilityAndShortcuts)
{
    Tfm_Main& m = start();
    // Captions are compared exactly, so the mnemonic marks and the leading or trailing spaces are
    // part of the expectation.
    const MenuCase cases[] = {
        {"nNewCheck", "新票据填开(&F)", true, ""},     {"m_new_zp", "支票", false, "Ctrl+B"},
        {"m_new_jzd", "进账单", false, "Ctrl+A"},      {"m_new_dhd", "电汇单", false, "Ctrl+D"},
        {"m_new_JKD", "现金缴款单", false, ""},        {"m_new_diva", "承兑汇票", true, ""},
        {"m_new_JWH", "境外汇款申请", false, ""},      {"m_new_Def", "定制单", false, ""},
        {"m_new_kdd", "填写快递单", true, ""},         {"m_CloseALL", "关闭所有填开单据", true, ""},
        {"mZPSearch", "支票管理(&Z)", false, ""},      {"mDIVASearch", "承兑汇票管理", true, ""},
        {"mKDDSearch", "快递单管理", true, ""},        {"PersonalInfoManage", "单位及客户资料管理(&K) ", true, ""},
        {"nImpExp", "票据模板导入", true, ""},         {"mTemplateProperty", "打印整体偏移调整(&M)", true, ""},
        {"PrinterConfig", "打印机设置 (&C)", true, ""}, {"mItem_config", "  系统选项(&Y)", true, ""},
        {"N10", "  显示\\隐藏在线中心", true, ""},     {"nHiddenOrShowBar", "显示/隐藏工具栏(&L)", true, ""},
        {"N9281", "  升级到9.28", false, ""},          {"SystemHelp", "  帮助 (&H)", true, "F1"},
        {"ExitSystem", "  退出 (&Q)", true, ""},       {"ToolButton9", "字典管理", false, ""},
        {"tbSelfComp", "我方单位", true, ""},          {"ToolButton6", "  退出 (&Q)", true, ""},
        {"nDHD", "电汇单-业务委托书", false, ""},      {"nKDD", "快递单", true, ""},
        {"n_freash", "刷新", true, ""},
    };
    for (const MenuCase& c : cases) {
        QAction* a = m.action(c.name);
        // Stops at an unknown name, since the lines below use the pointer.
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(c.shortcut)) << c.name;
    }
    QStringList tops;
    for (QAction* a : m.menuBar()->actions())
        tops << a->text();
    // The lists are compared as a whole, so a menu added, dropped or moved in the bar fails here.
    EXPECT_EQ(tops, (QStringList{"新票据填开(&F)", "历史开票管理(&S)", "系统管理(&M)", "打印设置(&P)", "工具(&T)",
                                 "显示/隐藏工具栏(&L)", "帮 助(&H)"}));
}

// Checks the rule from both sides: with a window open, m_new_kdd must not reach its factory while
// m_new_dhd does, and once all are closed m_new_kdd runs. The counters show whether a factory was
// called at all, which a look at the window list alone would not.
TEST_F(CommandsTest, OneBillFormAtATime)
{
    Tfm_Main& m = start();
    int waybills = 0, wires = 0;
    m.registerBillForm("m_new_kdd", [&]() -> QWidget* {
        ++waybills;
        auto* w = m.mdiArea()->addSubWindow(new QWidget);
        return w;
    });
    // The last argument, false, exempts this command from the rule; the registration above leaves
    // it out and is held to it.
    m.registerBillForm("m_new_dhd", [&]() -> QWidget* {
        ++wires;
        return m.mdiArea()->addSubWindow(new QWidget);
    }, false);
    m.mdiArea()->addSubWindow(new QWidget)->show(); // the acceptance draft opened at start
    m.action("m_new_kdd")->trigger();
    EXPECT_EQ(waybills, 0);
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].text, "请先关闭打开的单据！");
    EXPECT_EQ(prompts->records[0].caption, "提示");
    m.action("m_new_dhd")->trigger();
    EXPECT_EQ(wires, 1) << "the wire-transfer command runs without the test";
    m.action("m_CloseALL")->trigger();
    // A closed sub-window is deleted through a posted event. Delivering it here empties the MDI
    // area, or the next trigger could still find a window open and be refused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m.action("m_new_kdd")->trigger();
    EXPECT_EQ(waybills, 1);
}

// No factory is registered here, so a prompt can come only from the rule itself. m_new_zp and
// m_new_jzd are hidden in the menu, yet triggering them must still give the answer.
TEST_F(CommandsTest, TheOneAtATimeRuleAnswersForFormsNotThereToo)
{
    Tfm_Main& m = start();
    m.mdiArea()->addSubWindow(new QWidget)->show(); // the acceptance draft opened at start
    // The rule answers before any form is looked for.
    for (const char* name : {"m_new_kdd", "m_new_zp", "m_new_jzd", "nKDD"}) {
        // Cleared for each name, so the list compared below holds this command's prompt alone.
        prompts->records.clear();
        m.action(name)->trigger();
        EXPECT_EQ(prompts->texts(), QStringList{"请先关闭打开的单据！"}) << name;
    }
    prompts->records.clear();
    m.action("m_new_dhd")->trigger();
    EXPECT_TRUE(prompts->records.isEmpty()) << "the wire-transfer command has no such rule";
}

TEST_F(CommandsTest, CommandsOfFormsNotThereSayNothing)
{
    Tfm_Main& m = start();
    // Every bill form is built; a command without its form stands for one that is not.
    m.registerBillForm("m_new_kdd", {});
    m.action("m_new_kdd")->trigger();
    m.action("nKDD")->trigger();
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(m.mdiArea()->subWindowList().isEmpty());
}

// The action's data overrides the core's current template id. With no data set the first click
// passes on 7; with 5 in the data the second passes on 5.
TEST_F(CommandsTest, TemplateIdHandOverThroughTheTag)
{
    Tfm_Main& m = start();
    QList<int> opened;
    m.registerTemplateForm("mTemplateProperty", [&](int id) { opened << id; });
    AppCore::instance().currentTemplateId = 7;
    m.action("mTemplateProperty")->trigger();
    m.action("mTemplateProperty")->setData(5);
    m.mTemplatePropertyClick();
    // Sets the tag back without a click, so nothing is added and the list stays at 7, 5.
    m.action("mTemplateProperty")->setData(0);
    EXPECT_EQ(opened, (QList<int>{7, 5}));
}

// The id travels from the active window's "tag" property to the designer callback and into the
// core's currentTemplateId. The hook for open bills must then run exactly once, not once for each
// step.
TEST_F(CommandsTest, DesignModeTakesTheActiveFormsTemplateAndReinitialises)
{
    Tfm_Main& m = start();
    auto* bill = new QWidget;
    // The tag sits on the inner widget, not on the sub-window that wraps it.
    bill->setProperty("tag", 12);
    QMdiSubWindow* sub = m.mdiArea()->addSubWindow(bill);
    sub->show();
    m.mdiArea()->setActiveSubWindow(sub);
    QList<int> designed;
    int reinit = 0;
    m.registerTemplateForm("nDesign", [&](int id) { designed << id; });
    m.reinitOpenBillForms = [&] { ++reinit; };
    m.action("nDesign")->trigger();
    EXPECT_EQ(designed, QList<int>{12});
    EXPECT_EQ(AppCore::instance().currentTemplateId, 12);
    EXPECT_EQ(reinit, 1);
}

// Both commands lead to the same set-up dialog. Each dialog uses up one queued answer, so the
// answer has to be queued before the trigger: false is a cancel and clears the flag, true sets it.
TEST_F(CommandsTest, PrinterSetUpSetsTheGoAheadFlag)
{
    Tfm_Main& m = start();
    AppCore::instance().setCurrentPrinter("PDF 文件");
    prompts->printerSetups.enqueue(false);
    m.action("PrinterConfig")->trigger();
    EXPECT_FALSE(AppCore::instance().printGoAhead);
    prompts->printerSetups.enqueue(true);
    m.action("ToolButton5")->trigger();
    EXPECT_TRUE(AppCore::instance().printGoAhead);
}

TEST_F(CommandsTest, ThePrinterSetUpKeepsThePrinterAndPaperChosen)
{
    Tfm_Main& m = start();
    AppCore::instance().setCurrentPrinter("PDF 文件");
    QString offered;
    // Plays the user's part inside the dialog: it notes which printer the dialog opened on, then
    // changes the paper and orientation on the printer object it was given.
    prompts->onPrinterSetup = [&](QPrinter* p) {
        // A printer that writes PDF is recognised by its output format and reported under the same
        // label the core uses; others go by their printer name.
        offered = p->outputFormat() == QPrinter::PdfFormat ? "PDF 文件" : p->printerName();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageSize(QPageSize(QPageSize::A5));
        p->setPageOrientation(QPageLayout::Landscape);
    };
    prompts->printerSetups.enqueue(true);
    m.action("PrinterConfig")->trigger();
    EXPECT_EQ(offered, "PDF 文件") << "the dialog opens on the printer the jobs use";
    EXPECT_TRUE(AppCore::instance().printGoAhead);
    EXPECT_EQ(AppCore::instance().currentPrinter(), "PDF 文件");
    // The next job prints on the chosen printer, paper and orientation.
    auto* canvas = dynamic_cast<QPrinterCanvas*>(&AppCore::instance().printCanvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->printerName(), "PDF 文件");
    // Compares the paper by its size, so a different name or id for the same A5 sheet does not
    // matter.
    EXPECT_TRUE(canvas->printer()->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(canvas->orientation(), QPageLayout::Landscape);

    // Opened again, the dialog starts from that choice; a cancel keeps it.
    QPageSize shown;
    prompts->onPrinterSetup = [&](QPrinter* p) {
        offered = p->outputFormat() == QPrinter::PdfFormat ? "PDF 文件" : p->printerName();
        shown = p->pageLayout().pageSize();
        // Changes the paper and is then cancelled, so A4 must not reach the canvas: the checks
        // below still expect A5.
        p->setPageSize(QPageSize(QPageSize::A4));
    };
    prompts->printerSetups.enqueue(false);
    m.action("PrinterConfig")->trigger();
    EXPECT_EQ(offered, "PDF 文件");
    EXPECT_TRUE(shown.isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_TRUE(canvas->printer()->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    // The first dialog had set the flag to true, so the cancel must actively clear it rather than
    // leave it alone.
    EXPECT_FALSE(AppCore::instance().printGoAhead);
}

// Follows the setting through a full restart: the toggle writes 0 then 1, and a new window on a
// new core must come up with the bar shown.
TEST_F(CommandsTest, ToolbarToggleIsKeptInConfigIni)
{
    Tfm_Main& m = start();
    m.action("nHiddenOrShowBar")->trigger();
    // isHidden() looks at the toolbar's own state. isVisible() would also be false whenever the
    // window around it is not on screen.
    EXPECT_TRUE(m.toolBar()->isHidden());
    // A fresh IniFile reads the value back, so the toggle must have stored it at once and not only
    // when the window closes.
    EXPECT_EQ(IniFile(path("Config.ini")).readString("FM_MAIN", "TOOLBARMAIN"), "0");
    m.action("nHiddenOrShowBar")->trigger();
    EXPECT_EQ(IniFile(path("Config.ini")).readString("FM_MAIN", "TOOLBARMAIN"), "1");
    main.reset();
    // The core is dropped too, after the window that uses it, so the next start has to take the
    // setting from Config.ini and not from memory.
    AppCore::reset();
    EXPECT_FALSE(start().toolBar()->isHidden());
}

// The toolbar carries one picture size of its own, so a start decodes no style icon of every size.
TEST_F(CommandsTest, ToolbarPicturesAreOneSizeAndTellTheButtonsApart)
{
    Tfm_Main& m = start();
    QList<QImage> seen;
    for (QAction* a : m.toolBar()->actions()) {
        if (a->isSeparator())
            continue;
        const QString name = a->objectName();
        // Exactly one size is allowed: an icon that offered more sizes would give a longer list
        // and fail.
        ASSERT_EQ(a->icon().availableSizes(), QList<QSize>{QSize(24, 24)}) << name.toStdString();
        const QImage image = a->icon().pixmap(QSize(24, 24)).toImage();
        // Counts the pixels more than about half opaque. A picture has 24 x 24 = 576 pixels, and
        // over 40 of them must be inked, so an empty or nearly empty icon fails.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 40) << name.toStdString() << " shows a picture";
        // QImage compares by content, so two buttons drawn alike are caught even when their icons
        // are separate objects.
        EXPECT_FALSE(seen.contains(image)) << name.toStdString() << " looks like another button";
        seen << image;
    }
    EXPECT_EQ(seen.size(), 9);
    // At a ratio of 2.0 a 24 x 24 icon must hold 48 x 48 device pixels, drawn for that ratio.
    const QPixmap sharp = ToolPictures::icon(ToolPicture::Printer, 2.0).pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48)) << "a high-density screen gets its own pixels";
}

TEST_F(CommandsTest, CalculatorLockAndConstructionNotice)
{
    Tfm_Main& m = start();
    m.action("CallCounter")->trigger();
    EXPECT_EQ(launcher->calculators, 1);
    EXPECT_TRUE(prompts->records.isEmpty());
    // From here on the launcher reports failure. It still counts its calls, which is why the lock
    // below can be checked without setting this back.
    launcher->result = false;
    m.action("CallCounter")->trigger();
    // Records pile up over the test, so the newest one is the one that belongs to the last
    // trigger.
    EXPECT_EQ(prompts->records.last().text, "系统计算器调用失败！");
    EXPECT_EQ(prompts->records.last().caption, "错误");
    m.action("mLockDeskTop")->trigger();
    EXPECT_EQ(launcher->locks, 1);
    m.action("N1")->trigger();
    EXPECT_EQ(prompts->records.last().text, "正在建设!");
}

// The launched addresses are checked by position, so the triggers and the expectations must stay
// in the same order. A page address that already has a query gets the product fields after "&", a
// bare one after "?".
TEST_F(CommandsTest, WebLinksCarryTheProductQuery)
{
    setSite("http://www.example.test");
    Tfm_Main& m = start();
    const QString q = "pname=TGLSWP_DIVA&ptype=H1&ver=" + fileVersionText(2);
    QString text;
    m.getProductInfoUrlParam(text);
    EXPECT_EQ(text, q);
    // Hidden first, so the check after SystemHelp proves that the command itself brought the panel
    // back.
    m.servicePanel()->hide();
    m.action("SystemHelp")->trigger();
    EXPECT_FALSE(m.servicePanel()->isHidden()) << "help shows the panel first";
    m.action("updates")->trigger();
    m.action("N7")->trigger();
    m.action("N8")->trigger();
    m.action("nEnterFolder")->trigger();
    ASSERT_EQ(launcher->urls.size(), 5);
    EXPECT_EQ(launcher->urls[0].toString(), "http://www.example.test/help.asp?rail=cdhp&" + q);
    EXPECT_EQ(launcher->urls[1].toString(), "http://www.example.test/update/up.asp?a=1&" + q);
    EXPECT_EQ(launcher->urls[2].toString(), "http://www.example.test/help/postcode.asp?" + q);
    EXPECT_EQ(launcher->urls[3].toString(), "http://www.example.test/kdd/help/paperset.htm?" + q);
    EXPECT_EQ(launcher->urls[4], QUrl::fromLocalFile(runPath));
}

// On a desktop that opens no link, each link still says something: its address, to open it another way.
TEST_F(CommandsTest, ALinkTheDesktopCannotOpenIsToldWithItsAddress)
{
    setSite("http://www.example.test");
    Tfm_Main& m = start();
    // The launcher still records each address but reports that it could not open it, which lets
    // the test see both the attempt and the prompt that follows.
    launcher->result = false;
    const QString q = "pname=TGLSWP_DIVA&ptype=H1&ver=" + fileVersionText(2);
    const struct {
        const char* command;
        QString address;
    } cases[] = {
        {"SystemHelp", "http://www.example.test/help.asp?rail=cdhp&" + q},
        {"N15", "http://www.example.test/help.asp?rail=cdhp&" + q},
        {"updates", "http://www.example.test/update/up.asp?a=1&" + q},
        {"N7", "http://www.example.test/help/postcode.asp?" + q},
        {"N8", "http://www.example.test/kdd/help/paperset.htm?" + q},
        {"nEnterFolder", runPath},
    };
    for (const auto& c : cases) {
        prompts->records.clear();
        launcher->urls.clear();
        ASSERT_NE(m.action(c.command), nullptr) << c.command;
        m.action(c.command)->trigger();
        EXPECT_EQ(launcher->urls.size(), 1) << c.command;
        ASSERT_EQ(prompts->texts().size(), 1) << c.command;
        // The address must be the last line of the message, after a line break, with nothing
        // behind it.
        EXPECT_TRUE(prompts->texts()[0].endsWith("\n" + c.address)) << c.command << ": " << prompts->texts()[0].toStdString();
    }
    // Where the desktop opens it, nothing is said.
    launcher->result = true;
    prompts->records.clear();
    m.action("SystemHelp")->trigger();
    EXPECT_TRUE(prompts->records.isEmpty());
}

// Nothing here calls setSite(), so the window runs on the run folder's own settings, which give no
// address. Each link must then prompt and launch nothing.
TEST_F(CommandsTest, NoSiteMeansNoLinksAndNoPanel)
{
    Tfm_Main& m = start();
    EXPECT_TRUE(m.servicePanel()->isHidden());
    // Each site link says it has no address instead of doing nothing.
    for (const char* command : {"SystemHelp", "N15", "updates", "N7", "N8"}) {
        prompts->records.clear();
        m.action(command)->trigger();
        ASSERT_EQ(prompts->texts().size(), 1) << command;
        EXPECT_EQ(prompts->texts()[0], QStringLiteral("没有设置软件网站的地址，无法打开这个页面。")) << command;
    }
    EXPECT_TRUE(launcher->urls.isEmpty());
    // Without an address the check must not start at all, so the running flag is false straight
    // after the call.
    m.runServiceCheck();
    EXPECT_FALSE(m.serviceCheckRunning());
    EXPECT_TRUE(m.servicePanel()->isHidden());
}

// Goes through the other commands that can bring the panel up: the first-use memo opened and
// closed, the show/hide command and the refresh. None may show it, and N10 may not store a date
// either.
TEST_F(CommandsTest, WithoutASiteThePanelStaysHiddenWhateverShowsIt)
{
    Tfm_Main& m = start();
    ASSERT_TRUE(m.servicePanel()->isHidden());
    m.action("btFirstUser")->trigger();
    m.action("btFirstUser")->trigger(); // closing the first-use memo
    EXPECT_TRUE(m.servicePanel()->isHidden());
    m.action("N10")->trigger();
    EXPECT_TRUE(m.servicePanel()->isHidden());
    m.action("n_freash")->trigger();
    EXPECT_TRUE(m.servicePanel()->isHidden());
    EXPECT_EQ(AppCore::instance().configValue("HideADPanelDate"), "") << "nothing to remember";
}

TEST_F(CommandsTest, OnlyTheServiceHostRunsInThePanel)
{
    setSite("http://www.example.test");
    struct Case {
        const char* url;
        bool kept;
        bool opened; // in the desktop's browser
    };
    const Case cases[] = {
        {"http://www.example.test/agent/ServiceTGL.asp?a=1", true, false},
        {"https://WWW.EXAMPLE.TEST/other", true, false},
        {"http://elsewhere.test/page", false, true},
        {"https://www.example.test.evil.test/", false, true},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
    };
    for (const Case& c : cases) {
        launcher->urls.clear();
        EXPECT_EQ(WebLinks::keepInServicePanel(QUrl(c.url)), c.kept) << c.url;
        // Must hold before the first entry is read below.
        ASSERT_EQ(launcher->urls.size(), c.opened ? 1 : 0) << c.url;
        if (c.opened)
            EXPECT_EQ(launcher->urls[0], QUrl(c.url));
    }
}

// Hiding stores year + month + day as one number, and the panel stays hidden at a start whose date
// gives the same sum. The test hides the panel, restarts on another date with an equal sum, shows
// it again with N10 and restarts once more.
TEST_F(CommandsTest, HideForTodayAndShowAgain)
{
    setSite("http://www.example.test");
    Tfm_Main& m = start();
    auto* hide = m.servicePanel()->findChild<QLabel*>("lbHide");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->text(), "[隐藏]");
    EXPECT_TRUE(hide->font().underline());
    EXPECT_EQ(hide->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(hide->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(hide, Qt::RightButton);
    EXPECT_FALSE(m.servicePanel()->isHidden()) << "only the left button follows the link";
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_TRUE(m.servicePanel()->isHidden());
    EXPECT_EQ(AppCore::instance().configValue("HideADPanelDate"), "2052");
    main.reset();
    // Any day whose year + month + day is 2052 keeps it hidden.
    now = QDateTime(QDate(2026, 11, 15), QTime(8, 0));
    // Passes the changed clock on before the next window is built and reads it.
    applyServices();
    Tfm_Main& again = start();
    EXPECT_TRUE(again.servicePanel()->isHidden());
    again.action("N10")->trigger();
    EXPECT_FALSE(again.servicePanel()->isHidden());
    // Showing the panel stores 2052 - 1000 = 1052, which does not match the day's sum, so the last
    // start below leaves the panel visible.
    EXPECT_EQ(AppCore::instance().configValue("HideADPanelDate"), "1052");
    main.reset();
    EXPECT_FALSE(start().servicePanel()->isHidden());
}

// The link looks and reacts like the hide label but is not underlined. Host and query are checked
// apart, so the page's path is left open.
TEST_F(CommandsTest, TheSoftwareLinkOpensTheProductPage)
{
    setSite("http://www.example.test");
    Tfm_Main& m = start();
    auto* link = m.servicePanel()->findChild<QLabel*>("LabelX");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "软件:");
    EXPECT_FALSE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    launcher->urls.clear();
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0].host(), "www.example.test");
    EXPECT_EQ(QUrlQuery(launcher->urls[0]).queryItemValue("pname"), "TGLSWP_DIVA");
}

// A one-shot HTTP server on the loopback address.
class TinyServer : public QTcpServer {
public:
    QByteArray response; // empty: never answer
    // Collected over all reads and connections and never cleared, so a test can see what was asked
    // even when no answer was sent.
    QByteArray lastRequest;
    explicit TinyServer(QByteArray answer) : response(std::move(answer))
    {
        // Port 0 lets the system pick a free one, which site() then puts into the address.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            // The socket is the context object too, so the handler goes away together with it.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                lastRequest += s->readAll();
                // A request may arrive in pieces, so the answer waits for the blank line that ends
                // the header. With an empty response the connection just stays open and the client
                // runs into its time-out.
                if (!lastRequest.contains("\r\n\r\n") || response.isEmpty())
                    return;
                s->write(response);
                // Closes only after the bytes queued by write() have gone out.
                s->disconnectFromHost();
            });
        });
    }
    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// Builds a whole response with a matching length: httpAnswer(200, "x") announces Content-Length:
// 1. The closing header tells the client that no second answer follows.
QByteArray httpAnswer(int status, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/css\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// One answer and its two separate outcomes: an accepted body may be stored without a page being
// shown. body is a bare pointer, so the text behind it must live as long as the tests do.
struct CheckCase {
    const char* label;
    int status; // 0: the server never answers
    const char* body;
    bool fileWritten;
    bool pageShown;
};

class ServiceCheckTest : public CommandsTest, public ::testing::WithParamInterface<CheckCase> {};

// Starts from a stored answer "old" and checks whether it is replaced. A 200 without the site
// marker replaces the file but shows no page; a 404, a 302, a body that is too long or silence
// leaves "old" in place. None of these may raise a prompt.
TEST_P(ServiceCheckTest, KeepsTheAnswerOnlyOnSuccess)
{
    const CheckCase& c = GetParam();
    QFile::remove(path("Data/WebApp.ini"));
    {
        QFile old(path("Data/WebApp.ini"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TinyServer server(c.status ? httpAnswer(c.status, c.body) : QByteArray());
    if (!c.status)
        THTTPThread::timeoutMs() = 300; // the server never answers: the wait ends, however short
    setSite(server.site());
    Tfm_Main& m = start();
    m.runServiceCheck();
    // Waits by turning the event loop, which the server needs as well because it lives in this
    // thread.
    QTRY_VERIFY_WITH_TIMEOUT(!m.serviceCheckRunning(), 120000);
    QFile f(path("Data/WebApp.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.fileWritten ? QByteArray(c.body) : QByteArray("old"));
    EXPECT_EQ(!m.servicePageUrl().isEmpty(), c.pageShown);
    if (c.pageShown) {
        EXPECT_EQ(m.servicePageUrl().path(), "/agent/ServiceTGL.asp");
        EXPECT_EQ(m.servicePageUrl().host(), "127.0.0.1");
        EXPECT_EQ(QUrlQuery(m.servicePageUrl()).queryItemValue("pname"), "TGLSWP_DIVA");
        ASSERT_NE(m.serviceBrowser(), nullptr);
        EXPECT_FALSE(m.serviceBrowser()->isHidden());
    }
    // Holds for the silent server too, since the request is recorded before the server decides
    // whether to answer.
    EXPECT_TRUE(server.lastRequest.startsWith("GET /webapp.css "));
    EXPECT_TRUE(server.lastRequest.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_TRUE(prompts->records.isEmpty());
}

// GoogleTest finds this by name and prints the label for a case, instead of the struct's raw
// bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.label;
}

// The string is static because a CheckCase keeps only the pointer. The marker and its space add 15
// bytes to kMaxAnswer fillers, so the body is over the limit, and with the marker at its start
// only the length can be the reason for refusing it.
const char* longerThanAllowed()
{
    static const std::string body = "site=127.0.0.1 " + std::string(THTTPThread::kMaxAnswer, 'x');
    return body.c_str();
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ServiceCheckTest,
                         ::testing::Values(CheckCase{"Marker", 200, "body{} site=127.0.0.1 ", true, true},
                                           CheckCase{"NoMarker", 200, "body{}", true, false},
                                           CheckCase{"NotFound", 404, "missing", false, false},
                                           CheckCase{"RedirectNotFollowed", 302, "site=127.0.0.1", false, false},
                                           CheckCase{"TooLong", 200, longerThanAllowed(), false, false},
                                           CheckCase{"NeverAnswers", 0, "", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// An answer that a nearly full disk cannot hold leaves the last one as it was, small or large.
TEST_F(CommandsTest, AnAnswerTheDiskCannotHoldLeavesTheLastOne)
{
    const QString data = path("Data");
    // The files are read into memory first, because mounting the small disk on Data covers them.
    // They are written back onto it below.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(data).entryList(QDir::Files)) {
        QFile f(data + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files.insert(name, f.readAll());
    }
    SmallDisk disk(data, 2 * 1024 * 1024);
    // Where such a disk cannot be mounted, the test is skipped with the reason.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(data + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(it.value()), it.value().size());
    }
    // Four rounds. The 15-byte marker makes the bodies 6015 and 40015 bytes, so neither fits even
    // when 4096 bytes are free.
    for (const int size : {6000, 40000}) {
        for (const qint64 free : {qint64(0), qint64(4096)}) {
            SCOPED_TRACE(testing::Message() << size << " bytes with " << free << " free");
            // Gives back the space filled in the round before, so that "old" can be written again.
            disk.empty();
            {
                QFile old(data + "/WebApp.ini");
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            TinyServer server(httpAnswer(200, "site=127.0.0.1 " + QByteArray(size, 'x')));
            setSite(server.site());
            Tfm_Main& m = start();
            // Filled only after the window is up, so that a full disk meets the check's own
            // writing and not the start.
            disk.fillUpTo(free);
            m.runServiceCheck();
            QTRY_VERIFY_WITH_TIMEOUT(!m.serviceCheckRunning(), 120000);
            QFile f(data + "/WebApp.ini");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "old");
            EXPECT_TRUE(m.servicePageUrl().isEmpty());
            // Hidden files are listed too, so a half-written temporary file would show up. Apart
            // from the filler, only the three known files may be left.
            QStringList left = QDir(data).entryList(QDir::Files | QDir::Hidden);
            left.removeAll(SmallDisk::kFiller);
            EXPECT_EQ(left, (QStringList{"EPData.ini", "Template.a01", "WebApp.ini"}));
            main.reset();
        }
    }
    // Closes the database while the disk is still there; the disk goes when it leaves scope at the
    // end of the test.
    AppCore::instance().closeDatabase();
}

TEST_F(CommandsTest, WithoutTheNetworkPluginThePanelSaysSoAndNothingIsAsked)
{
    {
        QFile old(path("Data/WebApp.ini"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Points at a file that is not there. The next SetUp() sets the working plugin again.
    Http::setPluginFile(path("plugins/none.so"));
    TinyServer server(httpAnswer(200, "site=127.0.0.1"));
    setSite(server.site());
    Tfm_Main& m = start();
    m.runServiceCheck();
    EXPECT_FALSE(m.serviceCheckRunning());
    // Gives a request that had been sent after all the time and the event loop to reach the
    // server, so that the empty record below means something.
    QTest::qWait(100);
    EXPECT_TRUE(server.lastRequest.isEmpty());
    auto* note = m.servicePanel()->findChild<QLabel*>("ImageTGLInfo");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("网络组件未安装")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("none.so")) << "the reason names the file";
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(m.servicePageUrl().isEmpty());
    QFile f(path("Data/WebApp.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_TRUE(prompts->records.isEmpty());
}

// Uses the HTTP plugin, a real plugin of the wrong kind, as the web view. The factory must refuse
// it with a reason and count nothing as loaded, and createView() must fall back to a label holding
// a note.
TEST_F(CommandsTest, APluginOfAnotherKindIsRefusedBeforeItRuns)
{
    WebView::setPluginFile(QStringLiteral(SLIPWRIGHT_TEST_HTTP_PLUGIN));
    QString why;
    EXPECT_EQ(WebView::factory(&why), nullptr);
    EXPECT_TRUE(why.startsWith(QStringLiteral("插件不是网页组件"))) << why.toStdString();
    EXPECT_FALSE(WebView::loaded());
    auto* panel = new QWidget;
    // Owns the panel and, through it, the note created as its child.
    std::unique_ptr<QWidget> owner(panel);
    auto* note = qobject_cast<QLabel*>(WebView::createView(panel, {}));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("网页组件未安装")));
    // The path is shared by later tests and CommandsTest::SetUp() does not set it, so it is taken
    // back here.
    WebView::setPluginFile(QString());
}

// Tests both sides of the limit: 999 hides the panel once the check is over, 1000 keeps it. The
// body "x" is a successful answer without the marker, so no page is shown in either round.
TEST_F(CommandsTest, NarrowScreenHidesThePanelAfterTheCheck)
{
    for (int width : {999, 1000}) {
        TinyServer server(httpAnswer(200, "x"));
        setSite(server.site());
        screen = QSize(width, 800);
        applyServices();
        Tfm_Main& m = start();
        m.runServiceCheck();
        QTRY_VERIFY_WITH_TIMEOUT(!m.serviceCheckRunning(), 120000);
        EXPECT_EQ(m.servicePanel()->isHidden(), width == 999) << width;
        main.reset();
    }
}

TEST_F(CommandsTest, AboutShowsTheFullVersion)
{
    Tfm_Main& m = start();
    QString version;
    // Runs in place of showing the dialog. The text is copied out here, while the dialog is at
    // hand, and the return value serves as the dialog's result.
    prompts->onModal = [&](QDialog* d) {
        version = d->findChild<QLabel*>("lbVersion")->text();
        return 0;
    };
    m.action("AboutSystem")->trigger();
    EXPECT_EQ(version, "当前版本：" + fileVersionText(4) + "(H1)");
}

// An address of blanks alone counts as none. The contact text must still say something in that
// case, only without the word for a web site.
TEST_F(CommandsTest, AboutMentionsTheWebSiteOnlyWhereOneIsConfigured)
{
    struct Case {
        const char* site;
        bool mentioned;
    } const cases[] = {{"", false}, {"   ", false}, {"http://www.example.test", true}};
    for (const Case& c : cases) {
        setSite(QString::fromUtf8(c.site));
        Tfm_Main& m = start();
        QString contact;
        prompts->onModal = [&](QDialog* d) {
            contact = d->findChild<QLabel*>("lbContact")->text();
            return 0;
        };
        m.action("AboutSystem")->trigger();
        EXPECT_FALSE(contact.isEmpty()) << c.site;
        EXPECT_EQ(contact.contains("网站"), c.mentioned) << c.site << ": " << contact.toStdString();
        // The callback refers to this round's contact, so it is removed before that variable goes
        // out of scope.
        prompts->onModal = nullptr;
        main.reset();
    }
}

} // namespace

namespace {

using namespace Qt::StringLiterals;

// The browser comes from a plugin loaded when the first page is shown.
class WebViewPanelTest : public CommandsTest {
protected:
    void SetUp() override
    {
        // Must come first, since the base installs the plain-widget factory that is replaced next.
        CommandsTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) {
            // The view asks this filter about addresses and gets yes only for pages of the service
            // host.
            return WebView::createView(parent, [](const QUrl& url, bool) { return WebLinks::isServicePage(url); });
        };
    }
    // Runs a whole service check against the server and returns the window. The caller sets the
    // web plugin before this and keeps the server alive until the check is over.
    Tfm_Main& checkWithMarker(TinyServer& server)
    {
        setSite(server.site());
        Tfm_Main& m = start();
        m.runServiceCheck();
        // On a time-out the macro leaves with a bare return, which does not compile in a function
        // that returns a reference. The lambda takes that return, so after a failure the window is
        // still handed back.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!m.serviceCheckRunning(), 120000); }();
        return m;
    }
};

// The check itself succeeds, so the page address is set as usual; only the view is replaced by a
// visible label with the reason, and no prompt appears.
TEST_F(WebViewPanelTest, AMissingPluginLeavesANoteInThePanel)
{
    WebView::setPluginFile(path(u"plugins/none.so"_s));
    TinyServer server(httpAnswer(200, "site=127.0.0.1"));
    Tfm_Main& m = checkWithMarker(server);
    ASSERT_NE(m.serviceBrowser(), nullptr);
    auto* note = qobject_cast<QLabel*>(m.serviceBrowser());
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(u"网页组件未安装"_s)) << note->text().toStdString();
    EXPECT_FALSE(note->isHidden());
    EXPECT_FALSE(m.servicePageUrl().isEmpty());
    EXPECT_TRUE(prompts->records.isEmpty());
}

#ifdef SLIPWRIGHT_TEST_WEBVIEW_PLUGIN
TEST_F(WebViewPanelTest, ThePluginShowsTheServicePage)
{
    WebView::setPluginFile(QStringLiteral(SLIPWRIGHT_TEST_WEBVIEW_PLUGIN));
    TinyServer server(httpAnswer(200, "site=127.0.0.1"));
    Tfm_Main& m = checkWithMarker(server);
    ASSERT_TRUE(WebView::loaded());
    ASSERT_NE(m.serviceBrowser(), nullptr);
    // The class is checked by name and the address read as a property, so the test itself needs no
    // web engine headers or linking.
    EXPECT_TRUE(m.serviceBrowser()->inherits("QWebEngineView"));
    EXPECT_EQ(m.serviceBrowser()->property("url").toUrl(), m.servicePageUrl());
    EXPECT_FALSE(m.serviceBrowser()->isHidden());
}
#endif

} // namespace
