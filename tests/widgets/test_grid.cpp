/*
 * Exercises the helpers around the grid: turning a selection into an SQL list, deleting selected
 * or listed rows, and keeping column widths and hidden columns in Config.ini. A typical test adds
 * rows, opens the grid, clicks rows and passes the grid to a helper, then checks the recorded
 * prompts and asks the database through count(). Questions count as answered Yes unless a No is
 * queued. Widths are stored under the form's name in capitals, with a key made of the grid's name
 * and the column's index. The last tests cover combo box items, file copies and opening a file.
 */
#include "GridFixture.h"

#include "support/SmallDisk.h"

#include "core/IniFile.h"
#include "widgets/GridConfig.h"
#include "widgets/GridHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlTableModel>

namespace {

TEST_F(GridTest, SelectedRowsComeBackInGridOrderWhateverTheClickOrder)
{
    addRows(12);
    open();
    // A click without a modifier starts a new selection, and the Ctrl clicks below add to it. Row
    // indexes start at 0 and IDs at 1, so row 4 is ID 5.
    clickRow(4, Qt::NoModifier); // ID 5
    clickRow(1);                 // ID 2
    clickRow(8);                 // ID 9
    QString list;
    EXPECT_EQ(GridSelectedFetch(grid.get(), "ID", list, "Numeric"), 3);
    // Clicked as 5, 2, 9 but returned as 2, 5, 9: the order is that of the rows in the grid.
    EXPECT_EQ(list, "2,5,9");
    EXPECT_EQ(GridSelectedFetch(grid.get(), "编码", list, "STR"), 3);
    EXPECT_EQ(list, "'B2','B5','B9'");
    EXPECT_EQ(GridSelectedFetch(grid.get(), "编码", list, "str"), 3) << "the mode ignores letter case";
    EXPECT_EQ(list, "'B2','B5','B9'");
}

// Each quote inside a value is doubled, so a','b becomes 'a'',''b'. Left as it is, it would read
// as the two literals 'a' and 'b', and a delete built on the list could hit other rows.
TEST_F(GridTest, QuotedValuesStayOneSqlLiteralEach)
{
    addRow("O'Brien & Co", "甲", "");
    addRow("a','b", "乙", "");
    addRow("B3", "丙", "");
    open();
    clickRow(0, Qt::NoModifier);
    clickRow(1);
    QString list;
    ASSERT_EQ(GridSelectedFetch(grid.get(), "编码", list, "STR"), 2);
    EXPECT_EQ(list, "'O''Brien & Co','a'',''b'");
    // Spliced into a statement, the list finds exactly the selected rows.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("select count(*) from GridRows where [编码] in (" + list + ")")) << list.toStdString();
    ASSERT_TRUE(q.next());
    // B3 is not selected, so a correct list finds two of the three rows.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(GridTest, SelectionSurvivesAHiddenColumnAndRowsBeyondTheFirstFetch)
{
    // Over SQLite Qt's query model loads 255 rows at a time, so 300 rows need a second fetch
    // before row 299 exists in the model.
    addRows(300);
    open();
    grid->hideColumn(0);
    EXPECT_EQ(grid->recordCount(), 300) << "rows past the first fetch are counted";
    clickRow(299, Qt::NoModifier);
    clickRow(3);
    QString list;
    EXPECT_EQ(GridSelectedFetch(grid.get(), "id", list, "NUM"), 2) << "field names ignore letter case";
    // ID is hidden and cannot be seen in the grid, yet its values are still fetched.
    EXPECT_EQ(list, "4,300");
}

TEST_F(GridTest, FetchFailures)
{
    addRows(3);
    open();
    // A leftover value shows that a failed fetch clears the list; a caller must not go on with the
    // previous selection.
    QString list = "stale";
    EXPECT_EQ(GridSelectedFetch(grid.get(), "", list, "NUM"), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(prompts->saw("没有指定列名~"));
    EXPECT_EQ(GridSelectedFetch(grid.get(), "ID", list, "NUM"), 0) << "nothing selected";
    clickRow(0, Qt::NoModifier);
    EXPECT_EQ(GridSelectedFetch(grid.get(), "没有这列", list, "NUM"), 0);
    EXPECT_TRUE(prompts->saw("DBGrid记录选取失败~"));
    EXPECT_TRUE(grid->updatesEnabled()) << "the display is resumed after a failure";
}

// One way of calling the delete: mode and key choose how rows are matched, and noun is the word
// for a record in the messages.
struct DeleteCase {
    const char* mode;
    const char* key;
    const char* noun;
    // Differs from noun where that is empty: the messages then say 数据记录.
    const char* nounShown;
};

class SelectedDeleteTest : public GridTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SelectedDeleteTest, AsksAboutTheSelectedRowsAndReportsWhatTheDatabaseDeleted)
{
    const DeleteCase c = GetParam();
    addRows(6);
    addRow("O'Brien, \"Ltd\"", "引号", "");
    open();
    // Row 6 is ID 7, whose code holds a quote, a comma and double quotes, so the STR case on 编码
    // also tests the quoting. Row 2 is ID 3.
    clickRow(6, Qt::NoModifier);
    clickRow(2);
    const int deleted = GridSelectedDelete(grid.get(), "GridRows", c.noun, c.mode, c.key);
    // Stops here when a prompt is missing, before records[0] is read.
    ASSERT_GE(prompts->records.size(), 2);
    EXPECT_EQ(prompts->records[0].text, QString("确认要删除所选中的2个%1吗?").arg(c.nounShown));
    EXPECT_EQ(prompts->records[0].caption, "删除确认");
    EXPECT_EQ(prompts->records[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(prompts->records.last().text, QString("2个%1删除成功！").arg(c.nounShown));
    // Seven rows less the two selected.
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(count("ID in (3, 7)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectedDeleteTest,
                         ::testing::Values(DeleteCase{"Numeric", "ID", "批打条目", "批打条目"},
                                           DeleteCase{"STR", "编码", "", "数据记录"},
                                           DeleteCase{"STR", "名称", "收件条目", "收件条目"}));

TEST_F(GridTest, SelectedDeleteReportsTheCountTheDatabaseReturned)
{
    addRows(5);
    open();
    clickRow(0, Qt::NoModifier);
    clickRow(1);
    clickRow(2);
    // Another window removed one of them meanwhile.
    QSqlQuery q(db());
    ASSERT_TRUE(Db::exec(q, "delete from GridRows where ID = 2"));
    // Three rows are selected and asked about, but ID 2 is already gone, so the statement removes
    // two. The message must give the database's count and not the selection's.
    EXPECT_EQ(GridSelectedDelete(grid.get(), "GridRows", "单位信息", "Numeric", "ID"), 2);
    EXPECT_TRUE(prompts->saw("确认要删除所选中的3个单位信息吗?"));
    EXPECT_EQ(prompts->texts().last(), "2个单位信息删除成功！");
}

TEST_F(GridTest, SelectedDeleteStopsOnNoAndOnNothingSelected)
{
    addRows(5);
    open();
    // -1 means that no delete was carried out, here because nothing is selected and below because
    // the answer was No.
    EXPECT_EQ(GridSelectedDelete(grid.get(), "GridRows", "", "NUM", "ID"), -1);
    EXPECT_TRUE(prompts->records.isEmpty()) << "no key, no question";
    clickRow(1, Qt::NoModifier);
    prompts->buttons.enqueue(QMessageBox::No);
    EXPECT_EQ(GridSelectedDelete(grid.get(), "GridRows", "", "NUM", "ID"), -1);
    EXPECT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(count(), 5);
}

TEST_F(GridTest, SelectedDeleteOnAnUnknownTableOrKeyFailsAndDeletesNothing)
{
    addRows(3);
    open();
    clickRow(1, Qt::NoModifier);
    // The table name tries to close its bracket and add a second statement. It must be taken as
    // one unknown name: the delete fails, and the count at the end shows that GridRows still
    // exists with its rows.
    EXPECT_EQ(GridSelectedDelete(grid.get(), "GridRows]; drop table GridRows; --", "", "NUM", "ID"), -1);
    EXPECT_TRUE(prompts->texts().last().startsWith("删除失败，错误=")) << prompts->texts().last().toStdString();
    // 0 and not -1: the statement ran on an existing table and matched no row.
    EXPECT_EQ(GridSelectedDelete(grid.get(), "MultiPrintDIVA", "", "NUM", "ID"), 0) << "a real table without those rows";
    EXPECT_EQ(count(), 3);
}

TEST_F(GridTest, DeleteCurrentListDeletesEveryListedRowFromTheMiddle)
{
    addRows(700); // more than one fetch of the model
    open("ID > 100");
    // The current row is in the middle of the list, so rows before it and after it must both go.
    // Of the 700 rows the filter lists IDs 101 to 700, which makes 600.
    grid->setCurrentIndex(grid->model()->index(120, 1));
    EXPECT_EQ(GridDeleteCurrentList(grid.get()), 600);
    EXPECT_EQ(prompts->records[0].text, "此操作将删除当前查询到的所有记录，确定删除吗？");
    EXPECT_EQ(prompts->records[0].caption, "警告");
    EXPECT_EQ(prompts->texts().last(), "600条记录删除成功！");
    // The rows outside the filter stay: the delete covers what the grid lists and not the whole
    // table.
    EXPECT_EQ(count(), 100);
    EXPECT_EQ(count("ID > 100"), 0);
    EXPECT_EQ(grid->recordCount(), 0) << "the list is empty afterwards";
    EXPECT_TRUE(grid->updatesEnabled());
}

TEST_F(GridTest, DeleteCurrentListOverAnEditableTableModel)
{
    addRows(4);
    auto* model = new QSqlTableModel(nullptr, db());
    model->setTable("GridRows");
    model->setFilter("ID <> 3");
    ASSERT_TRUE(model->select());
    grid = std::make_unique<DbGrid>();
    // The grid becomes the model's parent and frees it, since the model was created without one.
    model->setParent(grid.get());
    grid->setDataSet(model, db());
    // The table and its key come from the model here; setBaseTable was not called.
    EXPECT_EQ(grid->baseTable(), "GridRows");
    EXPECT_EQ(grid->keyField(), "ID");
    EXPECT_EQ(GridDeleteCurrentList(grid.get()), 3);
    EXPECT_EQ(count(), 1);
    // ID 3 was filtered out of the list, so it is the one row left.
    EXPECT_EQ(count("ID = 3"), 1);
}

TEST_F(GridTest, DeleteCurrentListFailuresAndNo)
{
    addRows(4);
    open();
    prompts->buttons.enqueue(QMessageBox::No);
    EXPECT_EQ(GridDeleteCurrentList(grid.get()), -1);
    EXPECT_EQ(count(), 4);
    // Without a table and key the rows cannot be named in a statement: the helper reports the
    // failure, deletes nothing and turns the display back on.
    grid->setBaseTable(QString(), QString());
    EXPECT_EQ(GridDeleteCurrentList(grid.get()), -1);
    EXPECT_EQ(prompts->texts().last(), "删除出现异常！");
    EXPECT_EQ(count(), 4);
    EXPECT_TRUE(grid->updatesEnabled());
}

TEST_F(GridTest, WidthsAreSavedWithHiddenAsMinusOneAndRestored)
{
    addRows(3);
    open();
    grid->setColumnWidth(0, 33);
    grid->setColumnWidth(2, 150);
    grid->setColumnWidth(3, 77);
    grid->hideColumn(1);
    GridColsWidthSave(grid.get(), "frmGridTest");
    {
        IniFile ini(path("Config.ini"));
        // Keys hold the column's index and not its title, so widths go by position in the query.
        EXPECT_EQ(ini.keys("FRMGRIDTEST"), (QStringList{"DBGRID1.W0", "DBGRID1.W1", "DBGRID1.W2", "DBGRID1.W3"}));
        EXPECT_EQ(ini.readString("FRMGRIDTEST", "DBGRID1.W0"), "33");
        EXPECT_EQ(ini.readString("FRMGRIDTEST", "DBGRID1.W1"), "-1");
        EXPECT_EQ(ini.readString("FRMGRIDTEST", "DBGRID1.W2"), "150");
    }
    // A fresh grid, as the form opens it next time.
    open();
    // The new grid starts with column 1 shown, so the hiding found below can only come from the
    // load.
    EXPECT_FALSE(grid->isColumnHidden(1));
    GridColsWidthLoad(grid.get(), "frmGridTest");
    EXPECT_EQ(grid->columnWidth(0), 33);
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(grid->columnWidth(2), 150);
    EXPECT_EQ(grid->columnWidth(3), 77);
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(GridTest, MissingWidthsFitTitleAndTextAndEmptySectionsAreRefused)
{
    addRow("B1", "上海长江国际贸易有限公司", "");
    addRow("B2", "上", "");
    open();
    grid->hideColumn(2);
    grid->setColumnWidth(0, 300);
    // Nothing is saved under this name, so the columns are shown again and fitted to their titles
    // and texts.
    GridColsWidthLoad(grid.get(), "NoSuchForm");
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c));
    EXPECT_GE(grid->columnWidth(2), fm.horizontalAdvance("上海长江国际贸易有限公司")) << "the longest name shows whole";
    EXPECT_GE(grid->columnWidth(3), fm.horizontalAdvance("备注")) << "an empty column still shows its title";
    EXPECT_LT(grid->columnWidth(0), 300) << "the width follows the texts, not what the grid had";
    // A saved width, and a value that is no number, still count as saved.
    AppCore::instance().releaseUserIni();
    {
        IniFile ini(path("Config.ini"));
        ini.writeString("NOSUCHFORM", "DBGRID1.W1", "x");
        ini.writeString("NOSUCHFORM", "DBGRID1.W2", "55");
        // The values must be on disk before the load below, which reads the file through another
        // object.
        ASSERT_TRUE(ini.flush());
    }
    GridColsWidthLoad(grid.get(), "NoSuchForm");
    // The unreadable value x gives a width of 40, while 55 is taken as it stands.
    EXPECT_EQ(grid->columnWidth(1), 40);
    EXPECT_EQ(grid->columnWidth(2), 55);
    GridColsWidthSave(grid.get(), "");
    GridColsWidthLoad(grid.get(), "");
    // Saving and loading without a form name both end in this same message.
    EXPECT_EQ(prompts->texts(), (QStringList{"保存表格列宽异常！", "保存表格列宽异常！"}));
    // A grid without a query returns before the form name is looked at, so no third message
    // appears.
    DbGrid closed;
    GridColsWidthSave(&closed, "");
    EXPECT_EQ(prompts->texts().size(), 2) << "saving a closed grid does nothing";
}

TEST_F(GridTest, WidthsLoadedIntoAnEmptyGridSurviveTheRowsThatArriveLater)
{
    // The application's own ini object is released before the file is written through a second
    // one. One that had already read the file could answer without the new values.
    AppCore::instance().releaseUserIni();
    {
        IniFile ini(path("Config.ini"));
        ini.writeString("FRMGRIDTEST", "DBGRID1.W0", "33");
        ini.writeString("FRMGRIDTEST", "DBGRID1.W1", "-1");
        // Columns 0 to 2 have saved entries and column 3 has none, so the load meets both kinds at
        // once.
        ini.writeString("FRMGRIDTEST", "DBGRID1.W2", "41");
        ASSERT_TRUE(ini.flush());
    }
    open();
    ASSERT_EQ(grid->recordCount(), 0);
    GridColsWidthLoad(grid.get(), "frmGridTest");
    // Column 3 was fitted while the grid was empty. The long note that arrives next must not widen
    // it, because some widths of this grid were saved.
    const int noteWidth = grid->columnWidth(3);
    const QString longName = "上海长江国际贸易有限公司";
    addRow("B1", longName, "一段很长很长很长的备注文字");
    ASSERT_TRUE(grid->refresh());
    ASSERT_EQ(grid->recordCount(), 1);
    EXPECT_EQ(grid->columnWidth(0), 33);
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_EQ(grid->columnWidth(2), 41) << "the saved width holds though the name is wider";
    EXPECT_EQ(grid->columnWidth(3), noteWidth) << "columns once sized stay as they are";

    // Without any saved width the empty grid fits its titles only, so the first rows still fit the columns.
    open("[编码] = 'B2'");
    // B1 is the only row so far, so the filter finds nothing and the columns are fitted to the
    // titles alone.
    GridColsWidthLoad(grid.get(), "NoSuchForm");
    const int titleWidth = grid->columnWidth(2);
    addRow("B2", longName, "");
    ASSERT_TRUE(grid->refresh());
    ASSERT_EQ(grid->recordCount(), 1);
    // The first row to arrive widens the column, unlike in the first half, where widths had been
    // saved.
    EXPECT_GT(grid->columnWidth(2), titleWidth);
    EXPECT_GE(grid->columnWidth(2), QFontMetrics(grid->font()).horizontalAdvance(longName));
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(GridTest, ColumnChooserHidesAndShowsColumnsAndKeepsThem)
{
    addRows(2);
    open();
    grid->hideColumn(3);
    // Plays the user in the chooser: hides two columns, brings one back, applies and closes.
    prompts->onModal = [](QDialog* d) {
        auto* form = static_cast<TfrmGridConfig*>(d);
        EXPECT_EQ(form->windowTitle(), "表格栏目配置");
        auto names = [](QListWidget* l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i)
                out << l->item(i)->text();
            return out;
        };
        EXPECT_EQ(names(form->lbShown), (QStringList{"ID", "编码", "名称"}));
        EXPECT_EQ(names(form->lbHidden), (QStringList{"备注"}));
        form->lbShown->item(0)->setSelected(true);
        form->lbShown->item(2)->setSelected(true);
        form->btHide->click();
        EXPECT_EQ(names(form->lbShown), (QStringList{"编码"}));
        // Moved items go to the end of the other list in their own order: ID and 名称 follow 备注.
        // Item 0 is therefore 备注 in the next step.
        EXPECT_EQ(names(form->lbHidden), (QStringList{"备注", "ID", "名称"}));
        form->lbHidden->item(0)->setSelected(true);
        form->btShow->click();
        EXPECT_EQ(names(form->lbShown), (QStringList{"编码", "备注"}));
        form->btApply->click();
        form->btClose->click();
        return form->result();
    };
    GridColsConfigration(grid.get(), "frmGridTest");
    EXPECT_TRUE(prompts->saw("栏目显示设置成功~"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_FALSE(grid->isColumnHidden(3));
    // A column brought back must get a real width, since a hidden one has a width of 0.
    EXPECT_GE(grid->columnWidth(3), 1);
    // The choice is stored in the same entries as the widths, with -1 for hidden, so
    // GridColsWidthLoad can restore it.
    IniFile ini(path("Config.ini"));
    EXPECT_EQ(ini.readString("FRMGRIDTEST", "DBGRID1.W0"), "-1");
    EXPECT_EQ(ini.readString("FRMGRIDTEST", "DBGRID1.W2"), "-1");
    EXPECT_EQ(ini.readInteger("FRMGRIDTEST", "DBGRID1.W3", 0), grid->columnWidth(3));
    EXPECT_TRUE(ini.valueExists("FRMGRIDCONFIG", "FormWidth")) << "the chooser keeps its size";
}

TEST_F(GridTest, ComboBoxDeleteByTextRemovesEqualItemsOnly)
{
    struct Case {
        QStringList items;
        QString text;
        QStringList expected;
    };
    // The whole text must match, with its letter case and trailing space: "0002 " stays when
    // "0002" goes. The two neighbouring b items show that a removal does not make the search skip
    // the next item.
    const QList<Case> cases{
        {{"a", "b", "b", "c"}, "b", {"a", "c"}},
        {{"a", "b", "b", "c"}, "B", {"a", "b", "b", "c"}},
        {{"a", "b", "c"}, "x", {"a", "b", "c"}},
        {{"0001", "0002 ", "0002"}, "0002", {"0001", "0002 "}},
        {{}, "a", {}},
    };
    for (const Case& c : cases) {
        QComboBox box;
        box.addItems(c.items);
        ComboBoxDeleteByText(&box, c.text);
        QStringList left;
        for (int i = 0; i < box.count(); ++i)
            left << box.itemText(i);
        EXPECT_EQ(left, c.expected) << c.text.toStdString();
    }
}

TEST_F(GridTest, CopyFileCreatesOrReplacesAndReportsErrors)
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i % 251));
    QFile src(path("src.bin"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(bytes);
    src.close();
    QFile dst(path("dst.bin"));
    ASSERT_TRUE(dst.open(QIODevice::WriteOnly));
    // The old target is longer than the source, so any of its bytes left behind the copy would
    // show in the comparison.
    dst.write(QByteArray(500000, 'x'));
    dst.close();
    copyFile(path("src.bin"), path("dst.bin"));
    ASSERT_TRUE(dst.open(QIODevice::ReadOnly));
    EXPECT_EQ(dst.readAll(), bytes);
    dst.close();
    copyFile(path("src.bin"), path("new.bin"));
    EXPECT_TRUE(QFile::exists(path("new.bin")));
    EXPECT_THROW(copyFile(path("missing.bin"), path("x.bin")), FileError);
    EXPECT_THROW(copyFile(path("src.bin"), path("no/such/folder/x.bin")), FileError);
}

// A copy onto a nearly full disk keeps the file it would replace and names it with the cause.
TEST_F(GridTest, ACopyOntoANearlyFullDiskKeepsTheOldFileAndNamesIt)
{
    SmallDisk disk(dir->path() + "/small", 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString target = disk.folder() + "/模板.jpg";
    // With 4096 bytes free only the 1669-byte file fits; 6000 and 40960 do not, and with nothing
    // free none does. One of the six rounds must therefore succeed.
    for (const int size : {1669, 6000, 40 * 1024}) {
        for (const qint64 free : {qint64(0), qint64(4096)}) {
            SCOPED_TRACE(testing::Message() << size << " bytes with " << free << " free");
            disk.empty();
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            // The old and the new file are filled with different letters, so the check can tell
            // which of them is there.
            old.write(QByteArray(3000, 'o'));
            old.close();
            QFile src(path("src.bin"));
            ASSERT_TRUE(src.open(QIODevice::WriteOnly));
            src.write(QByteArray(size, 'n'));
            src.close();
            disk.fillUpTo(free);
            const bool fits = size <= free;
            try {
                copyFile(path("src.bin"), target);
                // Reached only when the copy returned without an exception, which is right only
                // for a file that fits.
                EXPECT_TRUE(fits);
            } catch (const FileError& e) {
                EXPECT_FALSE(fits);
                EXPECT_EQ(e.message(), target + ": 磁盘已满");
            }
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            // Either the whole new file or the whole old one, with no state between.
            EXPECT_EQ(old.readAll(), fits ? QByteArray(size, 'n') : QByteArray(3000, 'o'));
            old.close();
            // The two entries are the target and the filler; a temporary file left by a copy would
            // be a third.
            EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no part is left";
        }
    }
}

TEST_F(GridTest, BrowseLocalFileOpensTheFileWithTheDesktop)
{
    EXPECT_TRUE(BrowseLocalFile(path("Config.ini")));
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls[0], QUrl::fromLocalFile(path("Config.ini")));
}

} // namespace
