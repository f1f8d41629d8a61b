// Grid columns open as wide as their title and values, up to a limit, a cut value whole in its tooltip.
#include "widgets/DbGrid.h"
#include "widgets/GridFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class GridFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection has a name of its own, and TearDown removes it under the same name, so
        // the next test can register it again.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gridfit"));
        // An in-memory SQLite database lasts as long as its connection is open, so the table is
        // created after open() and each test starts with one row.
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table T (ID integer, 底图 text, 备注 text)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into T values (1, 'dhd_default.jpg', '%1')").arg(QString(120, QChar(u'长')))));
    }
    void TearDown() override
    {
        db.close();
        // removeDatabase needs every handle to the connection gone, so the member is replaced by
        // an empty one first. Otherwise Qt warns that the connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("gridfit"));
    }
    QSqlDatabase db;
};

TEST_F(GridFitTest, ColumnsOpenAsWideAsTheirValuesUpToTheLimit)
{
    DbGrid grid;
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(grid.openQuery(db, QStringLiteral("select * from T")));
    const QFontMetrics fm = grid.fontMetrics();
    EXPECT_GE(grid.columnWidth(1), fm.horizontalAdvance(QStringLiteral("dhd_default.jpg")));
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("ID")));
    // The 120 wide characters of the third column need more room than the limit, so the width must
    // equal the limit exactly.
    EXPECT_EQ(grid.columnWidth(2), GridFit::kMaxWidth);
}

TEST_F(GridFitTest, ACutValueShowsWholeInItsTooltipAndAWholeOneShowsNone)
{
    DbGrid grid;
    grid.resize(900, 300);
    grid.show();
    ASSERT_TRUE(grid.openQuery(db, QStringLiteral("select * from T")));
    auto tipAt = [&](int column) {
        const QRect r = grid.visualRect(grid.model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, r.center(), grid.viewport()->mapToGlobal(r.center()));
        // The event goes straight to the viewport, so no hovering or tooltip delay is involved and
        // the text can be read at once.
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(tipAt(1).isEmpty());
    EXPECT_EQ(tipAt(2), QString(120, QChar(u'长')));
}

} // namespace
