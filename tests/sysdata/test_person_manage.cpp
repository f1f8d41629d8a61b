/*
 * Exercises the address book both as a list for managing parties and as a picker that hands one
 * party back, on four seeded rows. The windows are modal, so a test cannot simply open one and
 * carry on: the onModal hook looks up a handler by the dialog's object name, lets it act as the
 * user, and takes its return value as the dialog's result. Handlers can nest, as when a click in
 * the list opens the party editor. Results are read from the grid, the tree, the recorded prompts
 * and the table itself; the PartyPickers hooks stand for the bill forms and the contact import.
 */
#include "PartyFixture.h"

#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "widgets/DbGrid.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

using Opening = PartyPickers::BookOpening;

// Seeds the parties and routes each modal dialog to a handler that the test registers. The static
// helpers find rows, tree nodes and column titles and click on them as a user would.
class PersonManageTest : public PartyTest {
protected:
    // The base part runs first because prompts and addParty, used right below it, are inherited
    // from there.
    void SetUp() override
    {
        PartyTest::SetUp();
        idJia = addParty({"甲公司", "我方单位", "张三", "111", "客户A", "广东省", "科技路1号", "", ""});
        // The province is 湖南省, but the address begins with 广东省. A search for 广东省 therefore finds
        // this party by address and 甲公司 by province, so one key tests two columns.
        idYi = addParty({"乙公司", "往来单位", "李四", "222", "", "湖南省", "广东省深圳市南山区", "", ""});
        // This is the default drawer at the start; the group name is what marks it. The tests that
        // move the default check whether this row loses the group or keeps it.
        idBing = addParty({"丙公司", "我方单位", "王五", "333", "默认出票人", "", "", "88886666", ""});
        idDing = addParty({"丁商行", "往来单位", "赵六", "6222000011112222", "客户A", "", "", "", ""});
        prompts->onModal = [this](QDialog* d) {
            const auto handler = handlers.value(d->objectName());
            // A dialog without a handler is rejected at once, so a window that a test did not
            // expect closes instead of blocking the run.
            return handler ? handler(d) : int(QDialog::Rejected);
        };
    }

    // Opens the address book as a list and runs the body while the user has it in front of them.
    void withList(Opening from, const std::function<void(Tfm_PersonManage*)>& body)
    {
        // Proves that the handler ran. Without it a window that never opened would skip the checks
        // in the body, and the test would pass.
        bool shown = false;
        // The handler refers to locals of this call. That holds because the opening below runs it
        // before returning, and the next withList puts a new handler under the same name.
        handlers["fm_PersonManage"] = [&](QDialog* d) {
            auto* f = static_cast<Tfm_PersonManage*>(d);
            shown = true;
            showActive(f);
            body(f);
            // The body may already have closed the window, as setting a new default drawer does
            // while bill forms are open. Only a window still on screen is closed here.
            if (f->isVisible())
                QTest::mouseClick(f->btClose, Qt::LeftButton);
            return f->result();
        };
        PartyPickers::PersonalInfoManageClick(from);
        EXPECT_TRUE(shown);
    }

    // Reads the names from the data set and not from painted cells, in the order of the list, so a
    // comparison checks the filter and the sorting together. A grid that is not open gives an
    // empty list.
    static QStringList names(Tfm_PersonManage* f)
    {
        QStringList out;
        QSqlQueryModel* m = f->DBGrid1->dataSet();
        const int c = f->DBGrid1->fieldIndex("全称");
        for (int r = 0; f->DBGrid1->isOpen() && r < m->rowCount(); ++r)
            out << m->record(r).value(c).toString();
        return out;
    }
    // Gives -1 for a name that is not listed, which is no valid row to click on.
    static int rowOf(Tfm_PersonManage* f, const QString& name) { return int(names(f).indexOf(name)); }
    static QList<int> selected(Tfm_PersonManage* f) { return f->DBGrid1->selectedRowsInOrder(); }

    // Scrolls first, because the rectangle of a row out of view lies outside the viewport and the
    // click would miss it. The modifiers make it a plain, Shift or Ctrl click.
    static void clickRow(Tfm_PersonManage* f, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QModelIndex idx = f->DBGrid1->model()->index(row, 1);
        f->DBGrid1->scrollTo(idx);
        QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, mods, f->DBGrid1->visualRect(idx).center());
    }
    // A plain click goes before the double click, so the row is already the selected one when the
    // double click acts on it.
    static void doubleClickRow(Tfm_PersonManage* f, int row)
    {
        const QModelIndex idx = f->DBGrid1->model()->index(row, 1);
        f->DBGrid1->scrollTo(idx);
        const QPoint at = f->DBGrid1->visualRect(idx).center();
        QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    // Follows a path such as "[按其他分组]\客户A" one level at a time, taking the first child whose text
    // matches. A null result means that some part of the path is absent, and tests use it to check
    // that a group is gone.
    static QTreeWidgetItem* node(Tfm_PersonManage* f, const QString& path)
    {
        const QStringList parts = path.split('\\');
        QTreeWidgetItem* item = nullptr;
        for (const QString& part : parts) {
            QTreeWidgetItem* next = nullptr;
            // While no item has been found yet, the search is still at the top level, which the
            // tree widget itself holds.
            const int n = item ? item->childCount() : f->TreeView1->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem* c = item ? item->child(i) : f->TreeView1->topLevelItem(i);
                if (c->text(0) == part)
                    next = c;
            }
            if (!next)
                return nullptr;
            item = next;
        }
        return item;
    }
    static void clickNode(Tfm_PersonManage* f, const QString& path)
    {
        QTreeWidgetItem* item = node(f, path);
        // An ASSERT in a helper leaves only the helper. The test goes on without the click, so the
        // checks after it are likely to fail as well.
        ASSERT_TRUE(item) << path.toStdString();
        // Scrolling to an item also expands its parents if needed; an item under a closed heading
        // has no rectangle that could be clicked.
        f->TreeView1->scrollToItem(item);
        QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, f->TreeView1->visualItemRect(item).center());
    }
    // Clicks the middle of the header section, away from the borders where a press would start
    // resizing the column. The column is looked up by field name, so moved columns do not matter.
    static void clickTitle(Tfm_PersonManage* f, const QString& field)
    {
        QHeaderView* h = f->DBGrid1->horizontalHeader();
        const int c = f->DBGrid1->fieldIndex(field);
        f->DBGrid1->scrollTo(f->DBGrid1->model()->index(0, c));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    }
    static void search(Tfm_PersonManage* f, const QString& key)
    {
        typeInto(f->KeyEdit, key);
        QTest::keyClick(f->KeyEdit, Qt::Key_Return);
    }

    // Keyed by the dialog's objectName. The returned int becomes the result that the code which
    // opened the dialog sees.
    QMap<QString, std::function<int(QDialog*)>> handlers;
    int idJia = 0, idYi = 0, idBing = 0, idDing = 0;
};

TEST_F(PersonManageTest, TheListShowsEveryPartyByNameDescending)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->windowTitle(), "单位及客户资料管理");
        // Descending by pinyin: yi, jia, ding, bing. The seeding order differs from this, so an
        // unsorted list would fail.
        EXPECT_EQ(names(f), QStringList({"乙公司", "甲公司", "丁商行", "丙公司"}));
        EXPECT_EQ(f->lbTitle->text(), "单位及客户资料管理(4)");
        EXPECT_EQ(f->statusPanel(0)->text(), "选中[0/4]条");
        EXPECT_EQ(f->statusPanel(1)->text(), "系统共有[4]条.");
        EXPECT_EQ(f->statusPanel(2)->text(), "【技巧】1.鼠标单击选中,双击选取;  2.按住Ctrl+点击，同时选中多个条目.");
        EXPECT_TRUE(f->btRefresh->isEnabled());
        EXPECT_TRUE(f->btSetDefault->isEnabled());
        EXPECT_FALSE(f->btImprt->isEnabled()) << "no contact import is built in yet";
        EXPECT_TRUE(f->panelAdv->isHidden());
        QStringList roots;
        for (int i = 0; i < f->TreeView1->topLevelItemCount(); ++i)
            roots << f->TreeView1->topLevelItem(i)->text(0);
        EXPECT_EQ(roots, QStringList({"全部分组", "我方单位", "往来单位", "默认出票人", "[按地区分组]", "[按其他分组]"}));
        EXPECT_TRUE(node(f, "[按地区分组]\\广东省") && node(f, "[按地区分组]\\湖南省"));
        // Two parties share 客户A and yet give one node. The default drawer's group is not repeated
        // here, since it has a root node of its own.
        EXPECT_EQ(node(f, "[按其他分组]")->childCount(), 1);
        EXPECT_TRUE(node(f, "[按其他分组]\\客户A"));
    });
    // Opened for managing, the window outlives its closing, unlike the picker, which is freed.
    // Later openings therefore have to bring old state up to date.
    EXPECT_TRUE(Tfm_PersonManage::instance()) << "the list stays for the next opening";
}

TEST_F(PersonManageTest, TheTotalIsTheTablesRowCountAtEveryOpening)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) { EXPECT_EQ(f->statusPanel(1)->text(), "系统共有[4]条."); });
    // Rows added while the list was away (a bill form saved a party) count at the next opening.
    addParty({"戊公司", "往来单位", "", "", "", "", "", "", ""});
    addParty({"己公司", "我方单位", "", "", "", "", "", "", ""});
    // The window is the same one as before with its old numbers in it, so 6 shows that opening
    // counts again.
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->statusPanel(1)->text(), "系统共有[6]条.");
        EXPECT_EQ(f->lbTitle->text(), "单位及客户资料管理(6)");
    });
}

TEST_F(PersonManageTest, TheToolbarOpeningsShowOneKind)
{
    withList(Opening::OwnUnits, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->TabControl1->count(), 1);
        EXPECT_EQ(f->TabControl1->tabText(0), "【我方单位】");
        EXPECT_EQ(names(f), QStringList({"甲公司", "丙公司"}));
        // The tree must point at the kind that the opening filtered by, so that tab, tree and list
        // agree.
        EXPECT_EQ(f->TreeView1->currentItem()->text(0), "我方单位");
    });
    withList(Opening::Counterparties, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->TabControl1->tabText(0), "【往来单位】");
        EXPECT_EQ(names(f), QStringList({"乙公司", "丁商行"}));
    });
    // The kind filter of the two openings before must not stay behind in the reused window.
    withList(Opening::All, [&](Tfm_PersonManage* f) { EXPECT_EQ(names(f).size(), 4); });
}

TEST_F(PersonManageTest, AKeywordLooksThroughEveryKindAndEightColumns)
{
    // Opened on the own units on purpose: 李四 belongs to a counterparty, so finding him is possible
    // only if the key sets the kind filter aside.
    withList(Opening::OwnUnits, [&](Tfm_PersonManage* f) {
        search(f, "李四");
        EXPECT_EQ(names(f), QStringList({"乙公司"})) << "the key drops the kind filter";
        EXPECT_TRUE(f->edtZHType->text().isEmpty());
        search(f, "6222");
        // A part of the value is enough: 6222 is just the beginning of the account
        // 6222000011112222.
        EXPECT_EQ(names(f), QStringList({"丁商行"})) << "by account";
        search(f, "广东省");
        EXPECT_EQ(names(f), QStringList({"乙公司", "甲公司"})) << "province or address";
        EXPECT_EQ(f->statusPanel(0)->text(), "选中[0/2]条");
        search(f, "没有这个");
        EXPECT_TRUE(names(f).isEmpty());
        search(f, "");
        EXPECT_EQ(names(f).size(), 4) << "an empty key with no filter lists all";
    });
}

TEST_F(PersonManageTest, TreeNodesFilterTheList)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        // The last member is the text expected in the keyword box after the click. A region node
        // works by searching for its name, so 广东省 shows up there and also finds 乙公司 by its
        // address. The group case comes right after it, which checks that the key is emptied
        // again.
        const struct {
            const char* path;
            QStringList expected;
            const char* key;
        } cases[] = {
            {"我方单位", {"甲公司", "丙公司"}, ""},
            {"往来单位", {"乙公司", "丁商行"}, ""},
            {"默认出票人", {"丙公司"}, ""},
            {"[按地区分组]\\广东省", {"乙公司", "甲公司"}, "广东省"},
            {"[按其他分组]\\客户A", {"甲公司", "丁商行"}, ""},
            {"全部分组", {"乙公司", "甲公司", "丁商行", "丙公司"}, ""},
        };
        for (const auto& c : cases) {
            clickNode(f, QString::fromUtf8(c.path));
            EXPECT_EQ(names(f), c.expected) << c.path;
            EXPECT_EQ(f->KeyEdit->text(), QString::fromUtf8(c.key)) << c.path;
            EXPECT_EQ(f->TabControl1->tabText(0), QStringLiteral("【") + QString::fromUtf8(c.path) + "】");
        }
        // The list is narrowed to two rows first; a heading that ran an unfiltered search would
        // bring back all four.
        clickNode(f, "我方单位");
        clickNode(f, "[按地区分组]");
        EXPECT_EQ(names(f), QStringList({"甲公司", "丙公司"})) << "a heading runs no search";
    });
}

TEST_F(PersonManageTest, AllResetsTheGroupAndTitlesSortBothWays)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickNode(f, "[按其他分组]\\客户A");
        EXPECT_EQ(f->groupFilter(), "客户A");
        QTest::mouseClick(f->btSelAll, Qt::LeftButton);
        EXPECT_EQ(f->groupFilter(), "全部分组");
        EXPECT_EQ(f->TreeView1->currentItem()->text(0), "全部分组");
        // The list starts in descending order by name, so the first click on that title turns it
        // to ascending and the second turns it back.
        clickTitle(f, "全称");
        EXPECT_EQ(names(f), QStringList({"丙公司", "丁商行", "甲公司", "乙公司"}));
        clickTitle(f, "全称");
        EXPECT_EQ(names(f), QStringList({"乙公司", "甲公司", "丁商行", "丙公司"}));
        // The direction was descending just before. A title clicked for the first time starts
        // ascending and does not take over the direction of the previous column.
        clickTitle(f, "开户行账号");
        EXPECT_EQ(f->sortColumn(), "开户行账号");
        EXPECT_EQ(f->sortDirection(), "ASC");
        EXPECT_EQ(names(f), QStringList({"甲公司", "乙公司", "丙公司", "丁商行"}));
    });
}

TEST_F(PersonManageTest, ShiftAndCtrlClicksSelectFromTheAnchor)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, 3, Qt::ShiftModifier);
        EXPECT_EQ(selected(f), QList<int>({0, 1, 2, 3})) << "with no plain click the anchor is the first row";
        clickRow(f, 2);
        EXPECT_EQ(selected(f), QList<int>({2}));
        // The anchor is row 2, set by the plain click, and the range runs upwards to row 0. The
        // clicked row becomes the current one, so the window title names 乙公司 from row 0 and not
        // the anchor.
        clickRow(f, 0, Qt::ShiftModifier);
        EXPECT_EQ(selected(f), QList<int>({0, 1, 2}));
        EXPECT_EQ(f->statusPanel(0)->text(), "选中[3/4]条");
        EXPECT_EQ(f->windowTitle(), "单位、客户管理-当前选中:乙公司");
        EXPECT_EQ(f->currentID(), idYi);
        clickRow(f, 3, Qt::ControlModifier);
        EXPECT_EQ(selected(f), QList<int>({0, 1, 2, 3}));
        // A plain click drops the whole selection and moves the anchor to row 1, so the Shift
        // click on row 3 gives 1 to 3.
        clickRow(f, 1);
        clickRow(f, 3, Qt::ShiftModifier);
        EXPECT_EQ(selected(f), QList<int>({1, 2, 3}));
        clickRow(f, 1, Qt::ControlModifier);
        EXPECT_EQ(selected(f), QList<int>({1, 2, 3})) << "a Ctrl click selects, it never drops a row";
        // The inactive colour is what selected rows show when the focus is elsewhere; it is set so
        // that they stay easy to see.
        EXPECT_EQ(f->DBGrid1->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(12, 147, 220));
    });
}

TEST_F(PersonManageTest, TheWheelAlsoMovesTheCurrentRow)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, 0);
        ASSERT_TRUE(f->DBGrid1->hasFocus());
        const QPointF at = f->DBGrid1->viewport()->rect().center();
        // 120 is one notch of a usual wheel, and a negative value turns it towards the user. One
        // notch moves one row, from 乙公司 to 甲公司, and the opposite notch moves back.
        QWheelEvent down(at, f->DBGrid1->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f->DBGrid1->viewport(), &down);
        EXPECT_EQ(f->currentID(), idJia);
        QWheelEvent up(at, f->DBGrid1->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f->DBGrid1->viewport(), &up);
        EXPECT_EQ(f->currentID(), idYi);
        QTest::mouseClick(f->btLast, Qt::LeftButton);
        EXPECT_EQ(f->currentID(), idBing);
        QTest::mouseClick(f->btFirst, Qt::LeftButton);
        EXPECT_EQ(f->currentID(), idYi);
    });
}

TEST_F(PersonManageTest, TheExportButtonHandsTheGridToTheExport)
{
    QString title;
    // The handler only notes the title and rejects, so no export is carried out. The title is kept
    // in a local outside the handler because the dialog is dealt with inside the click.
    handlers["frmExportExcel"] = [&](QDialog* d) {
        title = d->windowTitle();
        return int(QDialog::Rejected);
    };
    withList(Opening::All, [&](Tfm_PersonManage* f) { QTest::mouseClick(f->btExport, Qt::LeftButton); });
    EXPECT_TRUE(title.endsWith("单位信息导出")) << title.toStdString();
}

TEST_F(PersonManageTest, TheAdvancedSearchLooksInOneColumn)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        QTest::mouseClick(f->btShowAdv, Qt::LeftButton);
        EXPECT_TRUE(f->panelAdv->isVisible());
        EXPECT_EQ(f->btShowAdv->text(), ">>");
        // Nothing is chosen yet. The checks go in order, column before keyword, and each refusal
        // puts the focus on the box that needs input.
        QTest::mouseClick(f->btAdvQur, Qt::LeftButton);
        // value() gives an empty string when there is no such prompt, so a prompt that did not
        // come fails the comparison instead of reading past the end.
        EXPECT_EQ(prompts->texts().value(0), "请选择要查询的列.");
        EXPECT_EQ(QApplication::focusWidget(), f->Column1);
        EXPECT_EQ(f->Column1->itemText(0), "全称");
        QStringList columns;
        for (int i = 0; i < f->Column1->count(); ++i)
            columns << f->Column1->itemText(i);
        EXPECT_EQ(columns.size(), 22);
        // These two columns of the table are held back from the user's choice.
        EXPECT_FALSE(columns.contains("ID") || columns.contains("排序"));
        f->Column1->setCurrentText("联系人");
        QTest::mouseClick(f->btAdvQur, Qt::LeftButton);
        EXPECT_EQ(prompts->texts().value(1), "请输入精确查询的关键字");
        EXPECT_EQ(QApplication::focusWidget(), f->key1);
        // The blanks are cut off before the search and in the box too. The comparison starts as
        // "contains", so 王 finds 王五.
        commit(f->key1, " 王 ");
        QTest::keyClick(f->key1, Qt::Key_Return);
        EXPECT_EQ(names(f), QStringList({"丙公司"}));
        EXPECT_EQ(f->key1->text(), "王");
        // With "equals" the same key finds nobody, as no contact is called just 王. The empty
        // result then lets the refresh below be told apart from a plain search, which would list
        // all four.
        f->EqualOrContain1->setCurrentText("等于");
        QTest::mouseClick(f->btAdvQur, Qt::LeftButton);
        EXPECT_TRUE(names(f).isEmpty());
        QTest::mouseClick(f->btRefresh, Qt::LeftButton);
        EXPECT_TRUE(names(f).isEmpty()) << "refresh repeats the advanced search";
        QTest::mouseClick(f->btQur, Qt::LeftButton);
        EXPECT_TRUE(f->panelAdv->isHidden());
        EXPECT_TRUE(f->key1->text().isEmpty());
        EXPECT_EQ(names(f).size(), 4);
    });
}

TEST_F(PersonManageTest, TheDefaultDrawerMovesToTheCurrentRow)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, rowOf(f, "乙公司"));
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        EXPECT_TRUE(prompts->saw("默认出票人设置成功！"));
        // Moving the default touches two rows. 丙公司 has its group emptied, while 乙公司 gets the group
        // and also changes from counterparty to own unit, so exactly one row carries the mark.
        EXPECT_EQ(count("[分组] = '默认出票人'"), 1);
        EXPECT_EQ(column(idYi, "分组"), "默认出票人");
        EXPECT_EQ(column(idYi, "单位类型"), "我方单位");
        EXPECT_EQ(column(idBing, "分组"), "");
        // The drawer held in memory has to follow the table. The pointer is checked first because
        // the next line reads through it.
        ASSERT_TRUE(AppCore::instance().defaultDrawer);
        EXPECT_EQ(AppCore::instance().defaultDrawer->FullName(), "乙公司");
        EXPECT_TRUE(f->isVisible()) << "no bill form open: the window stays";
    });
}

TEST_F(PersonManageTest, ANewDefaultDrawerClosesTheOpenBillForms)
{
    int closed = 0;
    // Pretends that bill forms are open. Closing them is only counted, so the test needs no real
    // form; both hooks are in place before the window opens.
    PartyPickers::billFormsOpen = [] { return true; };
    PartyPickers::closeAllBillForms = [&closed] { ++closed; };
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, rowOf(f, "丁商行"));
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        // Index 1 is the second prompt, the one that tells the user to fill in the bill again.
        EXPECT_EQ(prompts->texts().value(1), "默认出票人已经修改，请重新填开票据！");
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_EQ(column(idDing, "分组"), "默认出票人");
}

TEST_F(PersonManageTest, AFailedDefaultDrawerChangeKeepsTheOldOne)
{
    // Only a change of the kind column is refused; an update of the group alone would go through.
    // If clearing the old drawer were kept when the kind change fails, 丙公司 would have lost its
    // group and the check at the end would show it.
    exec("create trigger refuse before update of [单位类型] on CKPersonalInfoTable "
         "begin select raise(abort, '不许修改'); end");
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, rowOf(f, "甲公司"));
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        EXPECT_TRUE(prompts->saw("不许修改"));
        EXPECT_FALSE(prompts->saw("默认出票人设置成功！"));
    });
    EXPECT_EQ(column(idBing, "分组"), "默认出票人");
    EXPECT_EQ(column(idJia, "分组"), "客户A");
}

TEST_F(PersonManageTest, ThePickerReturnsTheDoubleClickedParty)
{
    // The picker is normally used over a waiting bill form. With bill forms open, setting a
    // default drawer would close them, so the button has to be off here.
    PartyPickers::billFormsOpen = [] { return true; };
    handlers["fm_PersonManage"] = [&](QDialog* d) {
        auto* f = static_cast<Tfm_PersonManage*>(d);
        showActive(f);
        EXPECT_TRUE(f->SelectMode);
        EXPECT_EQ(f->windowTitle(), "收款人");
        EXPECT_EQ(f->TabControl1->tabText(0), "【往来单位】");
        EXPECT_EQ(names(f), QStringList({"乙公司", "丁商行"}));
        EXPECT_EQ(f->DBGrid1->toolTip(), "鼠标双击选择指定的单位！");
        EXPECT_FALSE(f->btSetDefault->isEnabled()) << "it would close the bill form that waits";
        clickRow(f, 1);
        EXPECT_EQ(f->windowTitle(), "选择单位-当前选中:丁商行");
        // A click on a disabled button does nothing. The check on 丙公司 at the end confirms that the
        // default drawer did not move.
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        doubleClickRow(f, 1);
        EXPECT_FALSE(f->isVisible());
        return f->result();
    };
    // The caller owns the returned party and can use it after the window is gone, as the checks
    // below do. The form pointer, in contrast, is good only inside the handler.
    std::unique_ptr<TPerson> picked = PartyPickers::fetchOnePerson("往来单位", "收款人");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ID(), idDing);
    EXPECT_EQ(picked->FullName(), "丁商行");
    EXPECT_EQ(picked->BankAccount(), "6222000011112222");
    EXPECT_EQ(Tfm_PersonManage::instance(), nullptr) << "the picker is freed";
    EXPECT_EQ(column(idBing, "分组"), "默认出票人");
}

TEST_F(PersonManageTest, EnterOnARowOfThePickerChoosesIt)
{
    handlers["fm_PersonManage"] = [&](QDialog* d) {
        auto* f = static_cast<Tfm_PersonManage*>(d);
        showActive(f);
        // The click on row 1 chooses 丁商行, since the picker lists only the two counterparties, 乙公司
        // first.
        clickRow(f, 1);
        f->DBGrid1->setFocus();
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
        return f->result();
    };
    std::unique_ptr<TPerson> picked = PartyPickers::fetchOnePerson("往来单位", "收款人");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ID(), idDing);
}

TEST_F(PersonManageTest, ClosingThePickerReturnsNothing)
{
    QStringList listed;
    // The handler stays registered, so it also serves the second picker opened at the end of this
    // test.
    handlers["fm_PersonManage"] = [&](QDialog* d) {
        auto* f = static_cast<Tfm_PersonManage*>(d);
        // The rows can be read as soon as the handler starts: the search has already run when the
        // dialog becomes modal.
        listed = names(f);
        QTest::mouseClick(f->btClose, Qt::LeftButton);
        return f->result();
    };
    EXPECT_FALSE(PartyPickers::fetchOnePerson("", ""));
    EXPECT_EQ(listed.size(), 4) << "an empty kind lists every party";
    EXPECT_EQ(Tfm_PersonManage::instance(), nullptr);
    EXPECT_FALSE(PartyPickers::fetchOnePerson("我方单位", ""));
}

TEST_F(PersonManageTest, DeletingSelectedAndAllOfAKind)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        clickRow(f, rowOf(f, "甲公司"));
        // The Ctrl click adds a row that is not next to the first, so the two selected rows are
        // separate ones.
        clickRow(f, rowOf(f, "丁商行"), Qt::ControlModifier);
        QTest::mouseClick(f->btDelete, Qt::LeftButton);
        EXPECT_EQ(prompts->texts().value(0), "确认要删除所选中的2个单位信息吗?");
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(names(f), QStringList({"乙公司", "丙公司"}));
        EXPECT_EQ(f->lbTitle->text(), "单位、客户管理(2)");
        EXPECT_EQ(f->statusPanel(1)->text(), "系统共有[2]条.");
        // 甲公司 and 丁商行 were the only members of this group, so its node has to go with them.
        EXPECT_FALSE(node(f, "[按其他分组]\\客户A")) << "the tree is rebuilt";

        clickNode(f, "往来单位");
        // A queued answer serves one question. The queue is empty again for the next click, and
        // the deletion then goes ahead, as it did for the selected rows above.
        prompts->buttons.enqueue(QMessageBox::No);
        QTest::mouseClick(f->btClearAll, Qt::LeftButton);
        EXPECT_EQ(count(), 2);
        QTest::mouseClick(f->btClearAll, Qt::LeftButton);
        // The warning names the kind that the list is filtered by. Only 乙公司 of that kind is left,
        // so one row goes and 丙公司 stays.
        EXPECT_TRUE(prompts->saw("警告:此操作将删除所有往来单位的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"));
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(column(idBing, "全称"), "丙公司");
    });
}

TEST_F(PersonManageTest, DeletingTheListedRows)
{
    withList(Opening::Counterparties, [&](Tfm_PersonManage* f) {
        // What is deleted is what the list shows. The opening filtered it to the two
        // counterparties, and the two own units remain.
        QTest::mouseClick(f->btDeleteList, Qt::LeftButton);
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(count("[单位类型] = '往来单位'"), 0);
    });
}

TEST_F(PersonManageTest, EditingARowRefreshesTheList)
{
    handlers["frm_PersonInfo"] = [&](QDialog* d) {
        auto* e = static_cast<Tfrm_PersonInfo*>(d);
        showActive(e);
        // The editor opens with the row already loaded, so its ID box is filled and the save
        // changes that row. This is why the count at the end is still 4.
        EXPECT_EQ(e->edtID->text(), QString::number(idDing));
        EXPECT_EQ(e->edtName->text(), "丁商行");
        EXPECT_TRUE(e->OpenedFromList);
        typeInto(e->edtName, "丁商行总店");
        typeInto(e->edtGroup, "华南");
        QTest::mouseClick(e->btSaveClose, Qt::LeftButton);
        return e->result();
    };
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        // The whole visit to the editor happens inside this call; when it returns, the list and
        // the tree have already been renewed.
        doubleClickRow(f, rowOf(f, "丁商行"));
        EXPECT_TRUE(names(f).contains("丁商行总店")) << "the editor's save searched again";
        EXPECT_TRUE(node(f, "[按其他分组]\\华南")) << "the tree is rebuilt after the editor closes";
        ASSERT_TRUE(f->SelectedPerson);
        EXPECT_EQ(f->SelectedPerson->ID(), idDing);
    });
    EXPECT_EQ(count(), 4);
}

TEST_F(PersonManageTest, AddingPresetsTheKindAndGroupOfTheList)
{
    QString kind, group, id;
    // Only reads what the editor was given and leaves without saving, so the three presses add no
    // rows.
    handlers["frm_PersonInfo"] = [&](QDialog* d) {
        auto* e = static_cast<Tfrm_PersonInfo*>(d);
        kind = e->cbAcountType->currentText();
        group = e->edtGroup->currentText();
        id = e->edtID->text();
        return int(QDialog::Rejected);
    };
    withList(Opening::OwnUnits, [&](Tfm_PersonManage* f) {
        QTest::mouseClick(f->btInsert, Qt::LeftButton);
        EXPECT_EQ(kind, "我方单位");
        EXPECT_TRUE(group.isEmpty());
        EXPECT_TRUE(id.isEmpty());
        // The editor still exists after it was closed. Its kind is changed away from 我方单位, so that
        // a kept choice can be told from a preset one further down.
        Tfrm_PersonInfo::instance()->cbAcountType->setCurrentText("往来单位");
        clickNode(f, "[按其他分组]\\客户A");
        QTest::mouseClick(f->btInsert, Qt::LeftButton);
        EXPECT_EQ(kind, "往来单位") << "without the own-unit filter the kind box keeps its last choice";
        EXPECT_EQ(group, "客户A");
        // The default drawer's group is not handed on to a new party, although the list is
        // filtered by it; otherwise adding from here could produce a second default drawer.
        clickNode(f, "默认出票人");
        QTest::mouseClick(f->btInsert, Qt::LeftButton);
        EXPECT_TRUE(group.isEmpty());
    });
}

TEST_F(PersonManageTest, TheTitlesCountFollowsAPartyAddedThroughTheEditor)
{
    // Empties the table, so the count goes from 0 to 1 with the one party that the editor adds.
    exec("delete from CKPersonalInfoTable");
    handlers["frm_PersonInfo"] = [&](QDialog* d) {
        auto* e = static_cast<Tfrm_PersonInfo*>(d);
        showActive(e);
        typeInto(e->edtName, "新往来单位");
        QTest::mouseClick(e->btSave, Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    withList(Opening::Counterparties, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->lbTitle->text(), "单位及客户资料管理(0)");
        QTest::mouseClick(f->btInsert, Qt::LeftButton);
        // The list is filtered to counterparties, and the new party shows up because the editor's
        // kind is 往来单位 without anything being chosen.
        EXPECT_EQ(names(f), QStringList{"新往来单位"});
        EXPECT_EQ(f->lbTitle->text(), "单位及客户资料管理(1)") << "the count is what the list shows";
        QTest::mouseClick(f->btRefresh, Qt::LeftButton);
        EXPECT_EQ(f->lbTitle->text(), "单位、客户管理(1)");
    });
}

TEST_F(PersonManageTest, CommandsThatNeedARowSaySo)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        // Sending the signal runs the code that enables the menu items without opening the menu,
        // which would wait for the user.
        emit f->PopupMenu1->aboutToShow();
        EXPECT_TRUE(f->miEdit->isEnabled() && f->miDelete->isEnabled() && f->miSetDefault->isEnabled());
        // Choosing a party makes sense only in the picker; this window was opened for managing.
        EXPECT_FALSE(f->miSelect->isEnabled());
        search(f, "没有这个");
        emit f->PopupMenu1->aboutToShow();
        EXPECT_FALSE(f->miEdit->isEnabled() || f->miDelete->isEnabled() || f->miSetDefault->isEnabled());
        // Unlike the menu items, the buttons are not relied on to be disabled; they answer with a
        // prompt that says what is needed.
        QTest::mouseClick(f->btEdit, Qt::LeftButton);
        EXPECT_EQ(prompts->texts().value(0), "没有单位可修改，请先选中一个要修改的单位！");
        QTest::mouseClick(f->btSetDefault, Qt::LeftButton);
        EXPECT_EQ(prompts->texts().value(1), "没有单位资料可设置，请先选中一个要设置的单位资料！");
        // The refused command must not have touched the table: the default drawer is still the
        // seeded one.
        EXPECT_EQ(count("[分组] = '默认出票人'"), 1);
    });
}

TEST_F(PersonManageTest, TheLabelsHelp)
{
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        QTest::mouseClick(f->Label2, Qt::LeftButton);
        EXPECT_EQ(prompts->texts().value(0), "默认查找单位、联系人、电话、手机、地址、助记码几项。");
        // In one row 删除所有 ends the row, so the label widens the window; where the rows wrap it stands
        // well inside, so the label narrows it.
        f->resize(f->sizeHint().width(), f->height());
        int before = f->width();
        // Two widgets are in one row when the top of the second lies above the bottom of the
        // first. The ASSERT makes sure of the layout, as the expected direction of the change
        // depends on it.
        ASSERT_LT(f->btClearAll->y(), f->btFirst->geometry().bottom()) << "one row";
        QTest::mouseClick(f->Label5, Qt::LeftButton);
        EXPECT_EQ(f->width(), before + 120);
        // Now narrow enough for the buttons to wrap, but 200 pixels above the minimum, so there is
        // room to give up 120.
        f->resize(f->minimumWidth() + 200, f->height());
        before = f->width();
        ASSERT_GT(f->btClearAll->y(), f->btFirst->geometry().bottom()) << "wrapped";
        QTest::mouseClick(f->Label5, Qt::LeftButton);
        EXPECT_EQ(f->width(), before - 120);
        f->miGroupHelp->trigger();
        EXPECT_EQ(prompts->texts().last(),
                  "分组无需添加，当有一个单位的分组属性设置为\"分组A\"时，就会自动添加一个\"分组A\"的组。");
    });
}

TEST_F(PersonManageTest, TheImportButtonRunsTheContactImport)
{
    int imports = 0;
    // The hook is set before the window opens, because the button is enabled only when an import
    // exists; the first test of the list sees it disabled.
    PartyPickers::importContacts = [&imports] { ++imports; };
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        ASSERT_TRUE(f->btImprt->isEnabled());
        QTest::mouseClick(f->btImprt, Qt::LeftButton);
    });
    EXPECT_EQ(imports, 1);
}

TEST_F(PersonManageTest, ColumnWidthsAreKeptUnderTheFormsName)
{
    // Closing the list at the end of the first body is what stores the layout, and the second
    // opening has to bring it back.
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        f->DBGrid1->setColumnWidth(1, 137);
        f->DBGrid1->hideColumn(3);
    });
    withList(Opening::All, [&](Tfm_PersonManage* f) {
        EXPECT_EQ(f->DBGrid1->columnWidth(1), 137);
        EXPECT_TRUE(f->DBGrid1->isColumnHidden(3));
    });
    // The value is read straight from the settings, so the section and key names are fixed by this
    // test as well. The default of 0 makes an entry that was never written fail.
    EXPECT_EQ(AppCore::instance().userIni().readInteger("FM_PERSONMANAGE", "DBGRID1.W1", 0), 137);
}

// 添加 by keyboard alone: the editor starts at its first box, takes the first key, keeps the Tab order
// when the kind is chosen by key, says what a full box holds in its status line, and goes back to the first
// box after a save and after 重填.
TEST_F(PersonManageTest, AddingAPartyByKeyboardAlone)
{
    using namespace Qt::StringLiterals;
    // Shows that the editor's handler ran at all; if the button opened nothing, the checks inside
    // would be skipped silently.
    bool driven = false;
    handlers["frm_PersonInfo"] = [&](QDialog* d) {
        auto* f = static_cast<Tfrm_PersonInfo*>(d);
        driven = true;
        showActive(f);
        const auto focus = [] { return QApplication::focusWidget(); };
        // Tab on to a button and press it with the space bar.
        const auto press = [&](QWidget* button) {
            // The number of steps is bounded, so a button that Tab never reaches ends in a failed
            // check and not in an endless loop. The ASSERT after it leaves only this lambda.
            for (int key = 0; key < 40 && focus() != button; ++key)
                QTest::keyClick(focus(), Qt::Key_Tab);
            ASSERT_EQ(focus(), button);
            QTest::keyClick(button, Qt::Key_Space);
        };
        EXPECT_EQ(focus(), f->edtIdentity);
        QTest::keyClicks(focus(), u"91440300"_s);
        EXPECT_EQ(f->edtIdentity->text(), u"91440300"_s) << "the first key lands in the first box";
        // Back to the kind, chosen by key; Tab goes on to the box after it.
        QTest::keyClick(focus(), Qt::Key_Backtab);
        EXPECT_EQ(focus(), f->cbAcountType);
        // Picks whichever neighbour exists, so the kind really changes no matter which one the
        // editor opened with.
        QTest::keyClick(focus(), f->cbAcountType->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(focus(), f->cbAcountType);
        const QString kind = f->cbAcountType->currentText();
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(focus(), f->edtIdentity);
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(focus(), f->edtName);
        // A name of 80 bytes fills the box: one more key is refused, and the status line says why.
        const QString name = QString(39, u'棠') + u"司"_s;
        // Key clicks cannot produce Chinese text, so it arrives as an input method commit, the way
        // a user's own input would. 40 characters at two bytes each fill the 80 bytes exactly.
        QInputMethodEvent ime;
        ime.setCommitString(name);
        QApplication::sendEvent(focus(), &ime);
        QTest::keyClicks(focus(), u"x"_s);
        EXPECT_EQ(f->edtName->text(), name);
        EXPECT_EQ(f->lbStatus->text(), u"单位全称：最多 80 字节"_s);
        // Taking away 司 leaves 78 bytes, so the Z typed next fits. The stored name is therefore
        // the first 39 characters followed by Z.
        QTest::keyClick(focus(), Qt::Key_Backspace);
        EXPECT_TRUE(f->lbStatus->text().startsWith(u"注意:带*必填"_s)) << "gone at the next edit";
        QTest::keyClicks(focus(), u"Z"_s);
        // 保存 stays open at the first box.
        press(f->btSave);
        EXPECT_TRUE(prompts->saw(u"新增单位资料添加成功！"_s));
        EXPECT_EQ(count("[识别号] = ?", {u"91440300"_s}), 1);
        // Looks for the name and the kind together, which shows that the kind chosen by arrow key
        // was the one saved.
        EXPECT_EQ(count("[全称] = ? and [单位类型] = ?", {name.chopped(1) + u"Z"_s, kind}), 1);
        EXPECT_EQ(focus(), f->edtIdentity);
        // 重填 empties the boxes and starts again at the first box.
        press(f->btClear);
        EXPECT_TRUE(f->edtName->text().isEmpty());
        EXPECT_EQ(focus(), f->edtIdentity);
        // Tab starts from the first box again, where clearing left the focus, so each button is
        // reached by keyboard from the same place.
        press(f->btClose);
        EXPECT_FALSE(f->isVisible());
        return f->result();
    };
    withList(Opening::All, [](Tfm_PersonManage* f) { QTest::mouseClick(f->btInsert, Qt::LeftButton); });
    EXPECT_TRUE(driven);
}

} // namespace

