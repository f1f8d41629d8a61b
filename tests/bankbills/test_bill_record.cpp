// The bill record: the save state machine, the edits that need saving again, copy, reopening and the
// history rule.
#include "BillFixture.h"

#include <functional>

#include <sqlite3.h>

using namespace billtest;

namespace {

// Drives one bill form through clicks and typed text, then checks it three ways: the prompts
// shown, the form's own state, and the rows in DataTestTable. Stored bills are inserted directly
// with SQL, so a test can open a bill in a given state without saving it first. The first test
// runs a table of steps on a single form, where each step starts from what the one before left.
// The later tests each open a fresh form. The parameterized suite at the end makes the database
// refuse an insert, saves, undoes the obstacle and then checks what the user was told.
class BillRecordTest : public BillFormTest {
protected:
    // Returns the new row's 流水号 by reading the maximum, which holds as long as each insert gets
    // the highest number so far. The status decides how the bill opens: the tests pass 作废 for a
    // bill that opens as history, and an empty status for one that can still be edited and saved
    // in place.
    int addHistoryRow(const QString& status, const QString& variant = QStringLiteral("甲行"))
    {
        exec(QStringLiteral("insert into DataTestTable ([模板种类], [票据状态], [金额], [出票日期], [收款人全称], [自定义3], "
                            "[自定义4], [币种], [其他选项]) values (?, ?, '55.00', '2026-11-02', '旧收款人', '旧三', '旧四', "
                            "'人民币', '普通')"),
             {variant, status});
        return scalar(QStringLiteral("select max([流水号]) from DataTestTable")).toInt();
    }
};

// One row of the state machine table. The row count and the identity check together tell an insert
// from an update: an insert raises the count and changes FCheckID, while an update leaves both
// alone.
struct Step {
    const char* what;
    std::function<void(BillRecordTest&, TfmCheckTest*)> act;
    const char* message; // the last message shown, empty for none
    int rows;
    bool sameRow;        // the bill is the row saved by the step before
};

TEST_F(BillRecordTest, SaveStateMachine)
{
    form = open();
    ASSERT_TRUE(form);
    const auto save = [](BillRecordTest& t, TfmCheckTest* f) { t.click(f->btSaveCheck); };
    // This row exists before the first step runs, so every row count in the table includes it: the
    // first save gives 2, not 1.
    const QString history = QString::number(addHistoryRow(QStringLiteral("作废")));
    int copied = -1;
    // The order matters, because the steps share one form and one database. The updates need the
    // bill inserted by the first step, and the copy takes over the values they left.
    const Step steps[] = {
        {"a new bill inserts",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.typeChinese(t.control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
             t.enterAmount(QStringLiteral("100"));
             save(t, f);
         },
         "新测试单保存成功！ ", 2, false},
        {"saving again changes nothing", save, "没有改动,无需保存~", 2, true},
        {"an amount typed after the save updates",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.enterAmount(QStringLiteral("200"));
             save(t, f);
         },
         "测试单修改保存成功（要修改成新测试单请先点击【复制】按钮）！ ", 2, true},
        {"a currency chosen updates",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.choose(f->cfgMoneyType, QStringLiteral("美元"));
             save(t, f);
         },
         "测试单修改保存成功（要修改成新测试单请先点击【复制】按钮）！ ", 2, true},
        {"a tick item updates",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.click(f->FDefChecks[1]);
             save(t, f);
         },
         "测试单修改保存成功（要修改成新测试单请先点击【复制】按钮）！ ", 2, true},
        {"a remark typed updates",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.typeChinese(t.control(QStringLiteral("zdRemark")), QStringLiteral("备注"));
             save(t, f);
         },
         "测试单修改保存成功（要修改成新测试单请先点击【复制】按钮）！ ", 2, true},
        {"a date chosen updates",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             auto* d = t.control<QDateEdit>(QStringLiteral("SelDate"));
             d->setFocus();
             // End moves to the last section of the date and Down steps it back by one, so the day
             // goes from 14 to 13. That is the 2026-12-13 expected among the stored values below.
             QTest::keyClick(d, Qt::Key_End);
             QTest::keyClick(d, Qt::Key_Down);
             save(t, f);
         },
         "测试单修改保存成功（要修改成新测试单请先点击【复制】按钮）！ ", 2, true},
        {"a copy inserts a new row",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             t.click(f->btSaveAs);
             // Copying only detaches the form from its row: the id goes back to -1 and nothing is
             // written until the save that follows.
             EXPECT_EQ(f->FCheckID, -1);
             save(t, f);
             // The id has to be kept here, since the next step opens another bill and replaces
             // FCheckID.
             copied = f->FCheckID;
         },
         "新测试单保存成功！ ", 3, false},
        {"a voided bill from history is refused",
         [&](BillRecordTest& t, TfmCheckTest* f) {
             // Opening the voided row moves the form off the copy. The amount of 300 is then typed
             // but refused, so the row must still hold 55.00 at the end.
             f->BrowseOldCheck(QStringLiteral("甲行"), history);
             t.enterAmount(QStringLiteral("300"));
             save(t, f);
         },
         "历史单据不能保存，请点击[复制]后,再保存为新单据！", 3, false},
    };
    // Starts at the id of an unsaved bill, so the first step also proves that its insert gave the
    // form a real id.
    int previous = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Without this, a step that shows nothing would be judged by the message of the step
        // before.
        prompts->records.clear();
        s.act(*this, form);
        const QStringList texts = prompts->texts();
        // With no prompts the index is -1, for which value() returns an empty string, so a step
        // expecting no message can use an empty one.
        EXPECT_EQ(texts.value(texts.size() - 1), QString::fromUtf8(s.message)) << texts.join('|').toStdString();
        EXPECT_EQ(rows(), s.rows);
        // There are three outcomes: the same row as before, the history row that was opened, or a
        // new row. The history step is recognised by the word "history" in its description, so
        // rewording that text changes which check runs.
        if (s.sameRow)
            EXPECT_EQ(form->FCheckID, previous);
        else if (QString::fromUtf8(s.what).contains(QStringLiteral("history")))
            EXPECT_EQ(form->FCheckID, history.toInt());
        else
            EXPECT_NE(form->FCheckID, previous);
        previous = form->FCheckID;
    }
    // What the saves wrote.
    EXPECT_EQ(stored(copied, QStringLiteral("金额")), QStringLiteral("200.00"));
    EXPECT_EQ(stored(copied, QStringLiteral("币种")), QStringLiteral("美元"));
    EXPECT_EQ(stored(copied, QStringLiteral("其他选项")), QStringLiteral("普通"));
    EXPECT_EQ(stored(copied, QStringLiteral("备注")), QStringLiteral("备注"));
    EXPECT_EQ(stored(copied, QStringLiteral("出票日期")), QStringLiteral("2026-12-13"));
    EXPECT_EQ(stored(copied, QStringLiteral("收款人全称")), QStringLiteral("收款单位"));
    EXPECT_EQ(stored(copied, QStringLiteral("模板种类")), QStringLiteral("甲行"));
    EXPECT_EQ(stored(history.toInt(), QStringLiteral("金额")), QStringLiteral("55.00"));
}

TEST_F(BillRecordTest, AHiddenFreeFieldKeepsItsStoredValue)
{
    // 甲行 shows 自定义3 and hides 自定义4.
    const int id = addHistoryRow(QString());
    form = open();
    ASSERT_TRUE(form);
    form->BrowseOldCheck(QStringLiteral("甲行"), QString::number(id));
    EXPECT_FALSE(form->FFromHistory);
    EXPECT_FALSE(form->FSaved);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(甲行)-ID=%1[新开]").arg(id));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("55.00"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("旧收款人"));
    ASSERT_FALSE(form->fieldShown(QStringLiteral("zdDef4")));
    // The typed text is added after the stored text, which gives 旧三new3. The edit also gives the
    // save something to write, so the untouched 自定义4 is tested by a real update.
    type(control(QStringLiteral("zdDef3")), QStringLiteral("new3"));
    click(form->btSaveCheck);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored(id, QStringLiteral("自定义3")), QStringLiteral("旧三new3"));
    EXPECT_EQ(stored(id, QStringLiteral("自定义4")), QStringLiteral("旧四"));

    // A new bill leaves a hidden field's column empty.
    click(form->btNewCheck);
    // The hidden field is given text on purpose: the empty column then shows that the save skips
    // the field, not merely that it had nothing to store.
    form->setFieldText(QStringLiteral("zdDef4"), QStringLiteral("不存"));
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("新收款人"));
    click(form->btSaveCheck);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(stored(form->FCheckID, QStringLiteral("自定义4")), QString());
}

TEST_F(BillRecordTest, CopyingANeverSavedBillDoesNothingQuietly)
{
    form = open();
    ASSERT_TRUE(form);
    enterAmount(QStringLiteral("66"));
    prompts->records.clear();
    // Calls the handler directly, because the copy button is disabled on a new bill and a click
    // would not reach it.
    form->btSaveAsClick();
    EXPECT_TRUE(prompts->records.isEmpty());
    EXPECT_EQ(form->FCheckID, -1);
    EXPECT_EQ(rows(), 0);
}

TEST_F(BillRecordTest, AHistoryBillClosedAfterAnEditIsSavedAsANewBillWithTodaysDate)
{
    const int id = addHistoryRow(QStringLiteral("作废"));
    form = open();
    ASSERT_TRUE(form);
    form->BrowseOldCheck(QString(), QString::number(id));
    EXPECT_TRUE(form->FFromHistory);
    // A history bill opens with FSaved true, whereas the bill without a status in the hidden field
    // test opens with it false.
    EXPECT_TRUE(form->FSaved);
    EXPECT_TRUE(form->btSaveAs->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(甲行)-ID=%1[历史]").arg(id));
    EXPECT_EQ(control<QDateEdit>(QStringLiteral("SelDate"))->date(), QDate(2026, 11, 2));
    enterAmount(QStringLiteral("66"));
    // Close: save? Yes; save as new? Yes; today's date? Yes.
    for (int i = 0; i < 3; ++i)
        prompts->buttons.enqueue(QMessageBox::Yes);
    click(form->btClose);
    // Only the first three prompts are compared, so a message shown after the save does not matter
    // here.
    EXPECT_EQ(prompts->texts().mid(0, 3),
              (QStringList{QStringLiteral("是否保存该测试单？"), BillTexts::kSaveAsNewQuestion,
                           BillTexts::dateFixQuestion(QStringLiteral("2026-12-14"))}));
    // The form is gone from here on, so the remaining checks read only the database.
    EXPECT_FALSE(TfmCheckTest::instance);
    EXPECT_EQ(rows(), 2);
    const int added = scalar(QStringLiteral("select max([流水号]) from DataTestTable")).toInt();
    EXPECT_EQ(stored(added, QStringLiteral("金额")), QStringLiteral("66.00"));
    EXPECT_EQ(stored(added, QStringLiteral("出票日期")), QStringLiteral("2026-12-14"));
    EXPECT_EQ(stored(added, QStringLiteral("票据状态")), QString());
    EXPECT_EQ(stored(id, QStringLiteral("金额")), QStringLiteral("55.00"));
}

TEST_F(BillRecordTest, AReopenedBillWithAnEmptyVariantStaysOnTheTemplateShown)
{
    // Both the stored variant and the one passed to BrowseOldCheck are empty, so nothing names a
    // template and the 乙行 chosen beforehand (902) has to stay.
    const int id = addHistoryRow(QString(), QString());
    form = open();
    ASSERT_TRUE(form);
    choose(form->cbFirstTypeName, QStringLiteral("乙行"));
    form->BrowseOldCheck(QString(), QString::number(id));
    EXPECT_EQ(form->FCheckTypeID, 902);
    EXPECT_EQ(form->cbFirstTypeName->currentText(), QStringLiteral("乙行"));
    // A bill made on another template switches to it.
    const int other = addHistoryRow(QString(), QStringLiteral("丙行"));
    form->BrowseOldCheck(QStringLiteral("丙行"), QString::number(other));
    EXPECT_EQ(form->FCheckTypeID, 903);
    EXPECT_EQ(form->FCheckID, other);
}

TEST_F(BillRecordTest, NewBillKeepsTheDrawerAndEmptiesThePayee)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    typeChinese(control(QStringLiteral("zdRemark")), QStringLiteral("说明"));
    enterAmount(QStringLiteral("10"));
    click(form->btSaveCheck);
    click(form->btNewCheck);
    EXPECT_EQ(form->FCheckID, -1);
    EXPECT_FALSE(form->FSaved);
    EXPECT_FALSE(form->btSaveAs->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("测试单(甲行)-ID=-1[新]"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgOutComp")), QStringLiteral("出票单位"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QString());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdRemark")), QString());
    // The amount is kept along with the drawer; of the boxes filled here, only the payee and the
    // remark are emptied.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("10.00"));
}

TEST_F(BillRecordTest, ASavedBillNumberLeavesTheListOfRegisteredNumbers)
{
    // Inserted before the form opens, so that the box already lists both numbers when they are
    // counted.
    exec(QStringLiteral("insert into DataTestTable ([票据编号], [票据状态]) values ('A001', '未用'), ('A002', '未用')"));
    form = open();
    ASSERT_TRUE(form);
    auto* numbers = control<QComboBox>(QStringLiteral("zdPJBH"));
    ASSERT_EQ(numbers->count(), 2);
    choose(numbers, QStringLiteral("A002"));
    click(form->btSaveCheck);
    EXPECT_EQ(numbers->count(), 1);
    EXPECT_EQ(numbers->itemText(0), QStringLiteral("A001"));
    // The number leaves the list but stays as the box's text, so the saved bill still shows it.
    EXPECT_EQ(numbers->currentText(), QStringLiteral("A002"));
}

// A save the database refuses: the bill is not stored, the user is told so and why, and the form keeps it.
struct SaveFailure {
    // Also serves as the test's name suffix and as the key that leaves DiskFull out of the second
    // save.
    const char* name;
    // Makes the database refuse the next insert; returns what undoes it (run before the fixture ends).
    std::function<std::function<void()>(BillRecordTest&)> spoil;
    // Compared as a prefix, so the form may add more text after it.
    QString message;
};

// Makes GoogleTest print the case's name in failure output instead of the raw bytes of the struct.
void PrintTo(const SaveFailure& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFailureTest : public BillRecordTest, public ::testing::WithParamInterface<SaveFailure> {};

const SaveFailure kSaveFailures[] = {
    {"DiskFull",
     [](BillRecordTest&) -> std::function<void()> {
         // The file may not grow, and the pages it has are filled up.
         exec(QStringLiteral("vacuum"));
         const int pages = scalar(QStringLiteral("pragma page_count")).toInt();
         exec(QStringLiteral("pragma max_page_count = %1").arg(pages));
         QSqlQuery q(db());
         // Each size is inserted until it fails, then a smaller one is tried, so the gaps too
         // small for 4000 bytes are filled by 400, then 40, then empty blobs.
         for (int size : {4000, 400, 40, 0})
             while (Db::exec(q, QStringLiteral("insert into DataTestTable ([备注]) values (zeroblob(?))"), {size}))
                 ;
         // Nothing is undone: the page limit stays and the file remains full, which is why the
         // test does not save a second time in this case.
         return [] {};
     },
     QStringLiteral("票据未保存：磁盘已满")},
    {"LockedByAnotherProgram",
     [](BillRecordTest&) -> std::function<void()> {
         const int limit = Db::busyLimit();
         // Shortens the wait for the lock so that the save gives up soon; the old limit is
         // captured and put back by the undo.
         Db::setBusyLimit(200);
         sqlite3* other = nullptr;
         sqlite3_open(QFile::encodeName(db().databaseName()).constData(), &other);
         EXPECT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
         // The handle and the limit are captured by value because the undo runs after this
         // function has returned. The lock is held until its rollback.
         return [other, limit] {
             sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             Db::setBusyLimit(limit);
         };
     },
     QStringLiteral("票据未保存：数据库正被另一程序使用")},
    {"AnyOtherError",
     [](BillRecordTest&) -> std::function<void()> {
         // A temporary trigger belongs to this connection and aborts inserts only. Its text is
         // what the form is expected to show after 错误=.
         exec(QStringLiteral("create temp trigger refuse_bill before insert on DataTestTable "
                             "begin select raise(abort, 'refused by a trigger'); end"));
         return [] { exec(QStringLiteral("drop trigger temp.refuse_bill")); };
     },
     QStringLiteral("票据未保存：错误=refused by a trigger")},
};

TEST_P(SaveFailureTest, SaysTheBillWasNotSavedAndWhy)
{
    const SaveFailure& c = GetParam();
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    enterAmount(QStringLiteral("100"));
    const std::function<void()> undo = c.spoil(*this);
    // Counted after the obstacle is in place, because filling the disk adds rows of its own.
    const int before = rows();
    prompts->records.clear();
    click(form->btSaveCheck);
    // Runs before the assertions, since a failing ASSERT leaves the test at once and would
    // otherwise skip the undo.
    undo();
    ASSERT_EQ(prompts->records.size(), 1) << prompts->texts().join('|').toStdString();
    const PromptRecord& shown = prompts->records.first();
    EXPECT_EQ(shown.caption, QStringLiteral("单据保存"));
    EXPECT_TRUE(shown.text.startsWith(c.message)) << shown.text.toStdString();
    EXPECT_EQ(rows(), before);
    // The bill must still count as new and unsaved, with its text in place, so that the next save
    // inserts it.
    EXPECT_EQ(form->FCheckID, -1);
    EXPECT_FALSE(form->FSaved);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    // Once the database takes writes again, the same bill saves.
    if (QString::fromLatin1(c.name) != QLatin1String("DiskFull")) {
        prompts->records.clear();
        click(form->btSaveCheck);
        EXPECT_EQ(rows(), before + 1);
        EXPECT_TRUE(prompts->saw(QStringLiteral("新测试单保存成功！ "))) << prompts->texts().join('|').toStdString();
    }
}

// The case name becomes the end of the test name, as in /DiskFull, so it must be unique and
// contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Save, SaveFailureTest, ::testing::ValuesIn(kSaveFailures),
                         [](const ::testing::TestParamInfo<SaveFailure>& info) { return std::string(info.param.name); });

} // namespace
