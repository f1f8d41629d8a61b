// The print-position designer opened the way a user reaches it: the acceptance-draft form, design mode from
// the main window's menu, then "预览打印效果".
#include "bankbills/DivaFixture.h"

#include "templates/CheckDesign.h"
#include "templates/TemplateDesigner.h"

#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace divatest;

// Walks the user's route through nested windows down to the database: the menu opens design mode,
// its preview button opens the position designer, and one click there must move a stored item. One
// handler serves both windows and tells them apart by type. It records the title and the new
// position, which are compared once the menu action has returned.
class DesignerFromDesignMode : public DivaTest {};

TEST_F(DesignerFromDesignMode, PreviewButtonOpensTheDesignerOnTheTemplate)
{
    ASSERT_TRUE(openDiva());
    installPositionDesigner();
    QString title;
    // Stays -1 if the designer or its box is not reached, which the last comparison then reports.
    int stepped = -1;
    const int shippedX = scalar(QStringLiteral("select CtlX from ckControl where CheckTypeID = 1 and CtlName = 'ZDCDXYBH'")).toInt();
    prompts->onModal = [&](QDialog* d) -> int {
        if (auto* design = qobject_cast<TfmCheckDesign*>(d)) {
            design->show();
            settle();
            EXPECT_TRUE(design->btPreview->isEnabled());
            QTest::mouseClick(design->btPreview, Qt::LeftButton);
            settle();
            design->close();
            settle();
        } else if (auto* designer = qobject_cast<TfmTemplateDesigner*>(d)) {
            designer->resize(1400, 900);
            designer->show();
            settle();
            EXPECT_EQ(designer->checkTypeID(), kBankDraft);
            title = designer->findChild<QLabel*>(QStringLiteral("LbTitle"))->text();
            TDesignerBox* box = designer->box(QStringLiteral("ZDCDXYBH"));
            EXPECT_TRUE(box);
            if (box) {
                QGraphicsView* view = designer->pageView();
                view->ensureVisible(box, 0, 0);
                // The press lands 2 units in from the box's top right corner, converted from scene
                // to viewport coordinates.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->mapFromScene(box->scenePos() + QPointF(box->size().width() - 2, 2)));
                designer->findChild<QPushButton*>(QStringLiteral("btRight"))->click();
                stepped = scalar(QStringLiteral("select CtlX from ckControl where CheckTypeID = 1 and CtlName = 'ZDCDXYBH'"))
                              .toInt();
            }
            designer->close();
            settle();
        }
        return 0;
    };
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
    main->action(QStringLiteral("nDesign"))->trigger();
    settle();
    EXPECT_EQ(title, "【承兑汇票（银行承兑汇票）】打印设置");
    // One click is one step of 5: a shipped CtlX of 100 would be stored as 105.
    EXPECT_EQ(stepped, shippedX + 5);
}

} // namespace
