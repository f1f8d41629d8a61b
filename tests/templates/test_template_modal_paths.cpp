// The template forms through the real dialog service: the program runs its own modal loop and a timer plays
// the user. Each form is opened twice, so a form that frees itself on close is made anew the second time.
#include "support/ModalDriver.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "core/MainCommands.h"
#include "templates/CheckDesign.h"
#include "templates/CheckTypeMng.h"
#include "templates/LockPrinter.h"
#include "templates/PrintOffset.h"
#include "templates/PrintPreview.h"
#include "templates/TemplateDesigner.h"

#include <QPushButton>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Dialogs really block here: a call that opens a form returns only after a ModalDriver handler has
// closed it. Handlers therefore have to be registered, and the driver started, before the opening
// call.
class TemplateModalPathTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // A bare widget stands in for the browser. This and the dialog mode are set before the
        // window is built, so its construction already runs under both.
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        ModalDriver::useRealDialogs();
        main = std::make_unique<Tfm_Main>();
    }
    void TearDown() override
    {
        main.reset();
        RunFolderTest::TearDown();
    }
    // Looks at top-level widgets by class name, subclasses included; a form that exists but is
    // hidden does not count.
    static bool anyVisible(const char* className)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className))
                return true;
        return false;
    }
    std::unique_ptr<Tfm_Main> main;
};

struct FormCase {
    const char* className;
    std::function<void()> open;
};

TEST_F(TemplateModalPathTest, EachFormRunsItsModalLoopAndClosesTwice)
{
    const QList<FormCase> cases = {
        {"TfrmCheckTypeMng", [] { MainCommands::run(QStringLiteral("nTempManage"), 0); }},
        {"TfrmPrintOffset", [] { MainCommands::run(QStringLiteral("mTemplateProperty"), 1); }},
        {"Tfm_PrintPreview", [] { Tfm_PrintPreview::open(1); }},
        {"TfmLockPrinter", [] { MainCommands::run(QStringLiteral("mLockPrinter"), 0); }},
        {"TfmCheckDesign", [] { MainCommands::run(QStringLiteral("nDesign"), 1); }},
    };
    for (const FormCase& c : cases) {
        for (int round = 0; round < 2; ++round) {
            ModalDriver driver;
            // Stays empty if no dialog came up, so the comparison with className fails then as
            // well as for a wrong form.
            QString seen;
            driver.on<QDialog>([&](QDialog* d) {
                seen = QString::fromLatin1(d->metaObject()->className());
                // Closing ends the dialog's loop, which lets the open() call below return.
                d->close();
            });
            driver.start();
            c.open();
            EXPECT_TRUE(driver.done()) << c.className << " round " << round;
            EXPECT_EQ(seen, QString::fromLatin1(c.className)) << "round " << round;
            // deleteLater only posts an event, and no event loop runs between the rounds.
            // Delivering it here frees a form closed in round 0 before round 1 opens it again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(anyVisible(c.className)) << c.className;
        }
    }
}

TEST_F(TemplateModalPathTest, DesignModeOpensThePositionDesignerInsideItsOwnLoop)
{
    ModalDriver driver;
    bool designerShown = false;
    driver.on<TfmCheckDesign>([&](TfmCheckDesign* f) {
        ASSERT_TRUE(f->btPreview->isEnabled());
        // Blocks until the designer is closed: the designer's handler below runs while this one is
        // still on the stack.
        QTest::mouseClick(f->btPreview, Qt::LeftButton);
        // The designer's loop ran inside this step; design mode is still open.
        EXPECT_TRUE(f->isVisible());
        f->close();
    });
    driver.on<TfmTemplateDesigner>([&](TfmTemplateDesigner* d) {
        designerShown = true;
        d->close();
    });
    driver.start();
    MainCommands::run(QStringLiteral("nDesign"), 1);
    EXPECT_TRUE(designerShown);
    EXPECT_TRUE(driver.done());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(anyVisible("TfmTemplateDesigner"));
    EXPECT_FALSE(anyVisible("TfmCheckDesign"));
}

} // namespace
