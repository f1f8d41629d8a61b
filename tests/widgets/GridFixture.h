/*
 * Gives grid tests a GridRows table in the run folder's database and a DbGrid shown over it. SetUp
 * creates the table, addRows or addRow fills it, open() builds and shows the grid, and clickRow
 * then selects rows with real mouse events. The grid pointer is null until open() has run, so
 * clickRow must come after it. count() asks the database itself, so a test can compare what the
 * grid shows with what is stored.
 */
#pragma once
// A run folder with a small table shown in a grid.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "widgets/DbGrid.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

class GridTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, "create table GridRows (ID integer primary key autoincrement, [编码] text, "
                                "[名称] text, [备注] text)"));
    }
    void TearDown() override
    {
        // The grid goes first, while the database its rows were queried from is still as the test
        // left it.
        grid.reset();
        RunFolderTest::TearDown();
    }
    QSqlDatabase db() { return AppCore::instance().database(); }
    // In a new table the ID equals i: addRows(3) ends with ID 3, code B3, name 单位3 and a null
    // note. A second call starts again at B1 while the IDs go on. One transaction spares a commit
    // per row.
    void addRows(int n)
    {
        ASSERT_TRUE(db().transaction());
        QSqlQuery q(db());
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(Db::exec(q, "insert into GridRows ([编码], [名称], [备注]) values (?, ?, ?)",
                                 {QString("B%1").arg(i), QString("单位%1").arg(i), QString()}));
        ASSERT_TRUE(db().commit());
    }
    void addRow(const QString& code, const QString& name, const QString& note)
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, "insert into GridRows ([编码], [名称], [备注]) values (?, ?, ?)", {code, name, note}));
    }
    int count(const QString& where = "1=1")
    {
        QSqlQuery q(db());
        Db::exec(q, "select count(*) from GridRows where " + where);
        q.next();
        return q.value(0).toInt();
    }
    // A shown grid over the rows, in ID order.
    DbGrid& open(const QString& where = "1=1")
    {
        // A second open() destroys the earlier grid, so a reference or pointer taken from it no
        // longer holds.
        grid = std::make_unique<DbGrid>();
        grid->setObjectName("DBGrid1");
        grid->setBaseTable("GridRows", "ID");
        EXPECT_TRUE(grid->openQuery(db(), "select ID, [编码], [名称], [备注] from GridRows where " + where + " order by ID"))
            << grid->lastError().toStdString();
        grid->resize(700, 500);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 120000));
        return *grid;
    }
    // A click on a row as the user does it, with Ctrl to add to the selection.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        // The cell must be scrolled into view before its rectangle is taken, because visualRect is
        // relative to the viewport and the click has to land inside it. Column 1 must not be
        // hidden, or there is no rectangle to click.
        grid->scrollTo(grid->model()->index(row, 1));
        const QRect r = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    }

    std::unique_ptr<DbGrid> grid;
};
