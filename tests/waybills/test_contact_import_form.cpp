// The contact import form and its column-alias editor driven as a user does: files picked through the file
// dialog, boxes chosen, buttons clicked and the questions answered through the prompt service; once through
// the real dialogs.
#include "ContactFixture.h"
#include "support/CraftedFiles.h"
#include "core/XlsProcess.h"
#include "support/ResourceWatch.h"
#include "support/ModalDriver.h"

#include "core/SheetReader.h"
#include "waybills/Import.h"
#include "waybills/ImportColumnCfg.h"
#include "waybills/MutiPrint.h"
#include "widgets/DbGrid.h"

#include "widgets/ShowFile.h"

#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>

using namespace contacttest;
using namespace Qt::StringLiterals;

namespace {

using CI = ContactImport;

// Runs the form without real modal dialogs: the prompt service hands each dialog to a hook, which
// plays the user and returns the dialog's result. Files and button answers are queued before the
// click that will ask for them.
class ContactFormTest : public ContactTest {
public:
    // Opens the form in a mode and runs the step while it is shown modally.
    void openForm(CI::Target target, const std::function<void(TfrmImport*)>& step)
    {
        // A form that did not open would leave the step, and all checks inside it, without being
        // run. The flag turns that into a failure.
        bool ran = false;
        prompts->onModal = [&](QDialog* d) {
            if (auto* form = qobject_cast<TfrmImport*>(d)) {
                // The hook takes the place of exec(), so the form has to be shown here. Handling
                // the events first lets the step see real visibility and click on laid-out
                // buttons.
                form->show();
                QApplication::processEvents();
                step(form);
                ran = true;
                return int(QDialog::Accepted);
            }
            // Dialogs other than the import form are answered as cancelled, unless a test has set
            // a step for the column editor.
            return columnCfgStep && qobject_cast<TfrmImportColumnCfg*>(d) ? columnCfgStep(d) : int(QDialog::Rejected);
        };
        target == CI::Target::AddressBook ? TfrmImport::openForAddressBook() : TfrmImport::openForBatchList();
        EXPECT_TRUE(ran);
        // Deferred deletions wait for an event loop that does not run here, so they are delivered
        // by hand. After that the global pointer must be empty, which shows that the form was
        // really destroyed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frmImport.isNull());
    }
    // Picks the file through the browse button.
    static void browse(TfrmImport* form, ScriptedPrompts& prompts, const QString& file)
    {
        // Queued before the click, because the file dialog is asked for while the click is still
        // being handled.
        prompts.files.enqueue(file);
        QTest::mouseClick(form->btBrowse, Qt::LeftButton);
    }
    static void start(TfrmImport* form)
    {
        // A click on a disabled button does nothing, and the test would then fail later for a less
        // obvious reason.
        ASSERT_TRUE(form->btStart->isEnabled());
        QTest::mouseClick(form->btStart, Qt::LeftButton);
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user. It is emitted by hand so that the form reacts as it would to a real choice.
        box->setCurrentIndex(at);
        emit box->activated(at);
    }

    // Left empty by default, in which case the column editor is rejected as soon as it opens.
    std::function<int(QDialog*)> columnCfgStep;
};

// The complete path through the form: controls before a file is chosen, the assignment shown after
// browsing, the stored rows, and then the result box and the log.
TEST_F(ContactFormTest, AWorkbookIntoTheAddressBookFromBrowseToTheLog)
{
    const QString file = writeXlsx(u"book.xlsx"_s, {{u"收货人"_s, u"固定电话"_s, u"收件地址"_s, u"公司名称"_s},
                                                   {u"张三"_s, 13812345678.0, u"文三路1号"_s, u"甲公司"_s},
                                                   {u"李四"_s, u"0571-1"_s, u"文二路"_s, u"乙公司"_s}});
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        EXPECT_FALSE(form->gbScene->isEnabled());
        EXPECT_TRUE(form->gbBook->isVisible());
        EXPECT_FALSE(form->gbBatch->isVisible());
        EXPECT_FALSE(form->btStart->isEnabled());
        browse(form, *prompts, file);
        EXPECT_EQ(form->cboWorkSheets->currentText(), u"数据"_s);
        // Four items found by their aliases and two without a column, whose boxes must stay empty.
        const std::pair<CI::Item, const char*> shown[] = {
            {CI::Contact, "列1:收货人"}, {CI::Phone, "列2:固定电话"}, {CI::Address, "列3:收件地址"},
            {CI::Name, "列4:公司名称"}, {CI::Handset, ""}, {CI::Group, ""}};
        for (const auto& [item, text] : shown)
            EXPECT_EQ(form->itemBox(item)->currentText(), QString::fromUtf8(text)) << int(item);
        EXPECT_EQ(form->cbACCType->currentText(), CI::kOtherUnit);
        start(form);
    });
    EXPECT_EQ(sqlite3(u"select 全称, 联系人, 电话, 地址, 单位类型 from CKPersonalInfoTable order by ID"_s),
              u"甲公司|张三|13812345678|文三路1号|往来单位\n乙公司|李四|0571-1|文二路|往来单位"_s);
    // "完成后自动弹出查看导入日志" is ticked: the result box first, then the log.
    ASSERT_EQ(launcher->urls.size(), 1);
    // The launcher records what would be opened, so no outside program is started.
    EXPECT_EQ(launcher->urls.first().toLocalFile(), path(u"ImportLog.txt"_s));
    EXPECT_TRUE(prompts->saw(u"导入结束，共有 2 条导入成功！"_s));
    const QString log = readLog();
    EXPECT_TRUE(log.contains(u"数据文件来源:"_s + file)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"本次任务数据共有：2行"_s));
}

// A desktop without a program for the log: the result box, then the log in a window of the program.
TEST_F(ContactFormTest, WithoutAProgramForTheLogTheResultAndTheLogAreStillSeen)
{
    // Makes the launcher report failure, as on a desktop that has no program for text files.
    launcher->result = false;
    const QString file = writeCsv(u"one.csv"_s, {{u"联系人"_s, u"地址"_s}, {u"王五"_s, u"天河路"_s}}, u"gbk"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        ASSERT_TRUE(form->ckReadLog->isChecked());
        start(form);
    });
    EXPECT_TRUE(prompts->saw(u"导入结束，共有 1 条导入成功！"_s)) << prompts->texts().join(u'|').toStdString();
    QWidget* viewer = nullptr;
    // The log window belongs to no object the test can reach, so it is looked for among the
    // visible top-level windows by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(ShowFile::kViewerName) && w->isVisible())
            viewer = w;
    ASSERT_TRUE(viewer);
    auto* text = viewer->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains(u"本次任务数据共有：1行"_s)) << text->toPlainText().toStdString();
    // The window outlives the import form and has to be removed here, or it would still be there
    // for the tests that follow.
    delete viewer;
}

// Without criteria the form asks whether repeats are allowed. A No must bring it back to a state
// from which the same file can be started again.
TEST_F(ContactFormTest, NoToTheRepeatQuestionThenStartAgainImportsTheRows)
{
    const QString file = writeCsv(u"gbk.csv"_s, {{u"联系人"_s, u"地址"_s}, {u"王五"_s, u"天河路"_s}}, u"gbk"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        QTest::mouseClick(form->ckJudgeRepeated, Qt::LeftButton);
        // Switching the repeat check off also clears the three criteria that belong to it.
        for (QCheckBox* b : {form->ckName, form->ckContactor, form->ckPhone})
            EXPECT_FALSE(b->isChecked());
        prompts->buttons.enqueue(QMessageBox::No);
        start(form);
        EXPECT_TRUE(prompts->saw(u"确认允许重复吗？"_s));
        // The No comes before any row is written, so the table is still empty, Start is available
        // again and Stop is not.
        EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 0);
        EXPECT_TRUE(form->btStart->isEnabled());
        EXPECT_FALSE(form->btStopIt->isEnabled());
        // Unticks the display of the log, so the second start ends with the result box.
        QTest::mouseClick(form->ckReadLog, Qt::LeftButton);
        prompts->buttons.enqueue(QMessageBox::Yes);
        start(form);
    });
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"联系人"_s), QStringList{u"王五"_s});
    EXPECT_TRUE(prompts->saw(u"导入结束，共有 1 条导入成功！"_s));
}

// Row 1 holds the titles, so stopping at sheet row 6000 leaves 5999 contacts. The form must also
// tell the user that the run ended early.
TEST_F(ContactFormTest, ALongSheetStopsAtRow6000)
{
    Rows rows{{u"联系人"_s, u"地址"_s}};
    for (int i = 1; i <= 6002; ++i)
        rows << QVariantList{u"人%1"_s.arg(i), u"路"_s};
    const QString file = writeCsv(u"long.csv"_s, rows, u"bom"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        // Without the repeat check the start needs a confirmation, which the queued Yes gives.
        QTest::mouseClick(form->ckJudgeRepeated, Qt::LeftButton);
        prompts->buttons.enqueue(QMessageBox::Yes);
        start(form);
    });
    EXPECT_TRUE(prompts->saw(u"导入中止，一次最大行数为6000"_s));
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 5999);
}

// The file has the ending .xlsx but plain text inside, so it has to be judged by its content and
// not by its name.
TEST_F(ContactFormTest, AFileThatIsNoWorkbookGivesTheImportErrorAndKeepsStartDisabled)
{
    QFile text(path(u"x.xlsx"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("联系人,电话\n");
    text.close();
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, text.fileName());
        // Stops here if there was no message, since last() needs at least one record.
        ASSERT_FALSE(prompts->records.isEmpty());
        // The words of the import, then the reason and the file.
        EXPECT_TRUE(prompts->records.last().text.startsWith(u"EXCEL导入错误,不是有效的Excel(xlsx)文件"_s))
            << prompts->records.last().text.toStdString();
        EXPECT_TRUE(prompts->records.last().text.contains(text.fileName())) << prompts->records.last().text.toStdString();
        EXPECT_FALSE(form->btStart->isEnabled());
        form->close();
    });
}

// The last argument makes the last sheet the active one, so the form has to begin with 第三 and not
// with the first sheet.
TEST_F(ContactFormTest, TheActiveSheetIsChosenAndAnotherOneCanBePicked)
{
    const QString file = writeXlsx(u"sheets.xlsx"_s, {{u"备注"_s}, {u"只有备注"_s}}, {u"第二"_s, u"第三"_s}, true);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        QStringList names;
        for (int i = 0; i < form->cboWorkSheets->count(); ++i)
            names << form->cboWorkSheets->itemText(i);
        EXPECT_EQ(names, (QStringList{u"数据"_s, u"第二"_s, u"第三"_s}));
        EXPECT_EQ(form->cboWorkSheets->currentText(), u"第三"_s);
        EXPECT_EQ(form->itemBox(CI::Contact)->currentText(), u"列1:联系人"_s);

        // The first sheet has none of the key columns.
        choose(form->cboWorkSheets, u"数据"_s);
        // Choosing another sheet assigns the columns anew. The contact found in 第三 must be gone,
        // and 备注 is now the one column found.
        EXPECT_EQ(form->itemBox(CI::Contact)->currentText(), QString());
        EXPECT_EQ(form->itemBox(CI::Remark)->currentText(), u"列1:备注"_s);
        // Start can be clicked here, as the key columns are checked at the start. The refusal then
        // disables it.
        start(form);
        EXPECT_TRUE(prompts->saw(u"收、发件单位名称、联系人、地址不能同时为空"_s));
        EXPECT_FALSE(form->btStart->isEnabled());

        // Browsing for the same file again enables Start, which start() insists on.
        browse(form, *prompts, file);
        choose(form->cboWorkSheets, u"第二"_s);
        start(form);
    });
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"联系人"_s), QStringList{u"第二的人"_s});
}

// 客户单位 is matched by no alias, so the name has no column until the user picks one. The stored 甲公司
// shows that the choice made by hand is what the import uses.
TEST_F(ContactFormTest, TheUserCorrectsAnAssignmentBeforeStarting)
{
    const QString file = writeXlsx(u"fix.xlsx"_s, {{u"联系人"_s, u"客户单位"_s, u"单位类型"_s},
                                                  {u"甲"_s, u"甲公司"_s, u"我方单位"_s}});
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        EXPECT_EQ(form->itemBox(CI::Name)->currentText(), QString());
        choose(form->itemBox(CI::Name), u"列2:客户单位"_s);
        // Unticked, the kind box lists the columns and takes the kind column found.
        QTest::mouseClick(form->ckType, Qt::LeftButton);
        // One box serves two purposes: ticked it offers the kinds themselves, unticked it offers
        // the sheet's columns.
        EXPECT_EQ(form->cbACCType->currentText(), u"列3:单位类型"_s);
        start(form);
    });
    EXPECT_EQ(sqlite3(u"select 全称, 联系人, 单位类型 from CKPersonalInfoTable"_s), u"甲公司|甲|我方单位"_s);
}

// The batch mode has its own group box and starts with the repeat check off, so the question about
// repeats comes even though the user unticked nothing.
TEST_F(ContactFormTest, BatchModeStartsWithoutCriteriaAndFillsTheList)
{
    // Stored with blanks around it to show that the list of groups offers 华南 trimmed.
    exec(u"insert into ReceiverList ([全称], [联系人], [批打分组]) values ('旧', '旧', ' 华南 ')"_s);
    const QString file = writeXlsx(u"batch.xlsx"_s, {{u"收件人"_s, u"收件地址"_s, u"宝贝名称"_s, u"批打分组"_s},
                                                    {u"张三"_s, u"文三路"_s, u"茶叶"_s, u"华东"_s}});
    openForm(CI::Target::BatchList, [&](TfrmImport* form) {
        EXPECT_FALSE(form->gbBook->isVisible());
        EXPECT_TRUE(form->gbBatch->isVisible());
        EXPECT_FALSE(form->ckJudgeRepeated->isChecked());
        EXPECT_EQ(form->cbListName->itemText(0), u"全部列表"_s);
        EXPECT_EQ(form->cbListName->itemText(1), u"华南"_s);
        browse(form, *prompts, file);
        // The list box for existing groups is also the column box of the group item. After
        // browsing it offers the sheet's columns in place of the groups.
        EXPECT_EQ(form->itemBox(CI::Group), form->cbListName);
        EXPECT_EQ(form->cbListName->currentText(), u"列4:批打分组"_s);
        prompts->buttons.enqueue(QMessageBox::Yes);
        start(form);
        EXPECT_TRUE(prompts->saw(u"确认允许重复吗？"_s));
    });
    // The row inserted at the start has ID 1 and is left out, so what remains is the imported one.
    EXPECT_EQ(sqlite3(u"select 联系人, 地址, 内件说明, 批打分组 from ReceiverList where ID > 1"_s), u"张三|文三路|茶叶|华东"_s);
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 0);
}

// Here the form is opened by the batch list's own button, so the test sets its own hook instead of
// using openForm().
TEST_F(ContactFormTest, TheBatchListsButtonImportsAndTheListReloads)
{
    TfrmMutiPrint* list = TfrmMutiPrint::instance();
    list->show();
    QApplication::processEvents();
    // The whole import runs inside the one click on the list's button, so the file and the Yes to
    // the question about repeats must be waiting beforehand.
    prompts->files.enqueue(writeXlsx(u"list.xlsx"_s, {{u"联系人"_s, u"地址"_s}, {u"甲"_s, u"一路"_s}, {u"乙"_s, u"二路"_s}}));
    prompts->buttons.enqueue(QMessageBox::Yes);
    bool opened = false;
    prompts->onModal = [&](QDialog* d) {
        if (auto* form = qobject_cast<TfrmImport*>(d)) {
            opened = true;
            EXPECT_EQ(form->target(), CI::Target::BatchList);
            QTest::mouseClick(form->btBrowse, Qt::LeftButton);
            QTest::mouseClick(form->btStart, Qt::LeftButton);
        }
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(list->btFromExcel->isEnabled());
    QTest::mouseClick(list->btFromExcel, Qt::LeftButton);
    EXPECT_TRUE(opened);
    // The number comes from the window and not from the table, so it shows that the list reloaded
    // after the form closed.
    EXPECT_EQ(list->edtListCount->text(), u"2"_s);
    // The list is a single shared window; freeing it keeps its state away from the other tests.
    TfrmMutiPrint::freeInstance();
}

TEST_F(ContactFormTest, TheStopButtonAsksAndKeepsTheRowsDone)
{
    Rows rows{{u"联系人"_s}};
    for (int i = 1; i <= 30; ++i)
        rows << QVariantList{u"人%1"_s.arg(i)};
    const QString file = writeCsv(u"stop.csv"_s, rows, u"bom"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        // The click lands while the run lets the window process its events, after ten rows.
        QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->btStopIt, Qt::LeftButton); });
        // The repeat check is on here, so no other question comes first and this Yes answers the
        // one about stopping.
        prompts->buttons.enqueue(QMessageBox::Yes);
        start(form);
    });
    EXPECT_TRUE(prompts->saw(u"需要中止导出操作吗？"_s));
    const int imported = count(u"CKPersonalInfoTable"_s);
    // Checked as a range, since the exact row depends on when the run handles its events: some
    // rows must be kept and the 30 must not be complete.
    EXPECT_GE(imported, 1);
    EXPECT_LT(imported, 30);
}

// A No has to withdraw the request to stop. If it stayed pending, the question would come back
// later in the 40 rows, and the count of 1 would fail.
TEST_F(ContactFormTest, NoToTheStopQuestionImportsEveryRowAndAsksOnce)
{
    Rows rows{{u"联系人"_s}};
    for (int i = 1; i <= 40; ++i)
        rows << QVariantList{u"人%1"_s.arg(i)};
    const QString file = writeCsv(u"nostop.csv"_s, rows, u"bom"_s);
    const int before = count(u"CKPersonalInfoTable"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        browse(form, *prompts, file);
        QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->btStopIt, Qt::LeftButton); });
        prompts->buttons.enqueue(QMessageBox::No);
        start(form);
    });
    EXPECT_EQ(prompts->texts().count(u"需要中止导出操作吗？"_s), 1) << prompts->texts().join(u'|').toStdString();
    // All 40 rows are stored, so the interruption cost none of them.
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), before + 40);
}

// Opens the form twice, so the second opening can get the state only from what the first one
// stored.
TEST_F(ContactFormTest, TheTickBoxSettingsAreWrittenWhenClickedAndReadAtTheNextOpening)
{
    const auto setting = [this](const char* name) {
        return scalar(u"select cvalue from configtable where cname = ?"_s, {QString::fromLatin1(name)}).toString();
    };
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        EXPECT_FALSE(form->ckOrderIDOn->isChecked());
        EXPECT_TRUE(form->cfgWPSFirst->isChecked());
        QTest::mouseClick(form->ckOrderIDOn, Qt::LeftButton);
        QTest::mouseClick(form->cfgWPSFirst, Qt::LeftButton);
        form->close();
    });
    EXPECT_EQ(setting("ckOrderIDOn"), u"1"_s);
    // The tick box is stored the other way round: unticking WPS first writes 1 for Excel first,
    // and ticking it again in the second opening writes 0.
    EXPECT_EQ(setting("MS EXCEL FIRST"), u"1"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        EXPECT_TRUE(form->ckOrderIDOn->isChecked());
        // The neighbouring box was not clicked and must not have been changed along with the other
        // one.
        EXPECT_FALSE(form->ckMemeberIDOn->isChecked());
        EXPECT_FALSE(form->cfgWPSFirst->isChecked());
        QTest::mouseClick(form->cfgWPSFirst, Qt::LeftButton);
        form->close();
    });
    EXPECT_EQ(setting("MS EXCEL FIRST"), u"0"_s);
}

// The form has to work on a database whose alias table is gone. Showing it creates the table again
// with its 37 shipped rows.
TEST_F(ContactFormTest, ShowingTheFormPutsBackAMissingAliasTable)
{
    exec(u"drop table MatchColumn"_s);
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) { form->close(); });
    EXPECT_EQ(count(u"MatchColumn"_s), 37);
}

// The field for the sort order also takes the maintainer's code. Up to then the item name is
// locked and the buttons for adding and deleting are hidden, while the aliases can be edited.
TEST_F(ContactFormTest, TheColumnRulesEditorCleansWhatIsTypedAndTheCodeUnlocksTheMaintainerButtons)
{
    AppCore::instance().setINIConfigByname(u"MaintainerCode"_s, u"1234567"_s);
    auto* cfg = new TfrmImportColumnCfg;
    cfg->show();
    ASSERT_GE(cfg->grid->recordCount(), 37);
    EXPECT_EQ(cfg->edItemName->text(), u"联系人"_s);
    EXPECT_TRUE(cfg->edItemName->isReadOnly());

    typeInto(cfg->edSourceName, u"电话，，手机'?"_s);
    QTest::mouseClick(cfg->btSubmit, Qt::LeftButton);
    EXPECT_EQ(scalar(u"select SourceName from MatchColumn where Id = 1"_s).toString(), u"电话,手机"_s);
    // Nothing is left once the quote and the question mark are removed, so the entry is refused
    // with a message.
    typeInto(cfg->edSourceName, u"'?"_s);
    QTest::mouseClick(cfg->btSubmit, Qt::LeftButton);
    EXPECT_TRUE(prompts->saw(u"请输入有效的Excel/csv列名"_s));

    // The shipped default code is no longer the code.
    typeInto(cfg->edShowOrd, u"8062937"_s);
    // Once a code has been set it replaces the default; the default does not go on working beside
    // it.
    EXPECT_FALSE(cfg->btAdd->isVisible());
    typeInto(cfg->edShowOrd, u"1234567"_s);
    EXPECT_TRUE(cfg->btAdd->isVisible());
    EXPECT_TRUE(cfg->btDelete->isVisible());
    EXPECT_FALSE(cfg->edItemName->isReadOnly());
    typeInto(cfg->edItemName, u"收件人"_s);
    typeInto(cfg->edSourceName, u"收件人"_s);
    QTest::mouseClick(cfg->btSubmit, Qt::LeftButton);
    // The order reads 0 after saving, so the code typed into that field was not stored as the
    // row's order.
    EXPECT_EQ(scalar(u"select ItemName || '|' || ShowOrd from MatchColumn where Id = 1"_s).toString(), u"收件人|0"_s);
    // Any other text locks the name again; the buttons stay.
    EXPECT_TRUE(cfg->edItemName->isReadOnly());
    EXPECT_TRUE(cfg->btAdd->isVisible());

    const int rows = cfg->grid->recordCount();
    QTest::mouseClick(cfg->btAdd, Qt::LeftButton);
    EXPECT_EQ(cfg->grid->recordCount(), rows + 1);
    // A new row has its name open for typing, although the code is no longer in the field.
    EXPECT_FALSE(cfg->edItemName->isReadOnly());
    const int added = cfg->currentId();
    // The new row gets the match type of this import without any input from the user.
    EXPECT_EQ(scalar(u"select MatchType || '|' || ShowOrd from MatchColumn where Id = ?"_s, {added}).toString(),
              u"收件信息导入|0"_s);
    // Deletes the row just added, which is still the current one; its ID was taken beforehand so
    // that its absence can be checked.
    QTest::mouseClick(cfg->btDelete, Qt::LeftButton);
    EXPECT_EQ(scalar(u"select count(*) from MatchColumn where Id = ?"_s, {added}).toInt(), 0);
    delete cfg;
}

// The trigger makes the refill fail after the reset has begun. The edited row must survive, so
// clearing and refilling have to take effect together or not at all.
TEST_F(ContactFormTest, ResettingTheRulesSaysSuccessOnlyWhenItSucceeded)
{
    exec(u"update MatchColumn set SourceName = '改过' where Id = 1"_s);
    auto* cfg = new TfrmImportColumnCfg;
    cfg->show();
    exec(u"create trigger refuse before insert on MatchColumn begin select raise(abort, 'refused'); end"_s);
    QTest::mouseClick(cfg->btReset, Qt::LeftButton);
    EXPECT_FALSE(prompts->saw(u"重置成功！"_s));
    EXPECT_TRUE(prompts->saw(u"MatchColumn表格初始化数据失败!"_s));
    EXPECT_EQ(scalar(u"select SourceName from MatchColumn where Id = 1"_s).toString(), u"改过"_s);

    // With the trigger gone the same button succeeds, which shows that the failed attempt left
    // nothing behind that blocks another.
    exec(u"drop trigger refuse"_s);
    QTest::mouseClick(cfg->btReset, Qt::LeftButton);
    EXPECT_TRUE(prompts->saw(u"重置成功！"_s));
    EXPECT_EQ(scalar(u"select SourceName from MatchColumn where Id = 1"_s).toString().left(4), u"联系人,"_s);
    // The field in the open window is refreshed too; otherwise saving would write the old text
    // back over the reset row.
    EXPECT_EQ(cfg->edSourceName->text().left(4), u"联系人,"_s);
    delete cfg;
}

// Uses the dialogs' real modal loops, which the scripted prompts bypass, with the column editor
// opened on top of the import form.
TEST_F(ContactFormTest, TheImportAndItsRulesEditorRunThroughTheRealDialogs)
{
    const QString file = writeXlsx(u"real.xlsx"_s, {{u"联系人"_s, u"地址"_s}, {u"赵六"_s, u"人民路"_s}});
    ModalDriver::useRealDialogs();
    ModalDriver driver;
    // The steps are used in order: the form opens the editor, the editor is closed, the form is
    // then served a second time and starts the import, and the result box is accepted last.
    driver
        .on<TfrmImport>([](TfrmImport* form) { QTest::mouseClick(form->btColumnCfg, Qt::LeftButton); })
        .on<TfrmImportColumnCfg>([](TfrmImportColumnCfg* cfg) { QTest::mouseClick(cfg->btClose, Qt::LeftButton); })
        .on<TfrmImport>([file](TfrmImport* form) {
            form->ed_file->setText(file);
            // The path is set from code and not through the file dialog, so the handler that reads
            // the file is called directly.
            form->ed_fileChange();
            form->ckReadLog->setChecked(false);
            QTest::mouseClick(form->btStart, Qt::LeftButton);
        })
        .on<QMessageBox>([](QMessageBox* box) {
            EXPECT_TRUE(box->text().startsWith(u"导入结束，共有 1 条导入成功！"_s));
            box->accept();
        });
    // Started before the form is opened, because that call does not return until the form is
    // closed.
    driver.start();
    TfrmImport::openForAddressBook();
    // Shows that all the steps were used. A dialog that did not appear would otherwise go
    // unnoticed.
    EXPECT_TRUE(driver.done());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmImport.isNull());
    EXPECT_TRUE(frmImportColumnCfg.isNull());
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"联系人"_s), QStringList{u"赵六"_s});
}

// A workbook whose 20,000 rows each hold one cell in the last column: read at once, and it has no titles.
TEST_F(ContactFormTest, AWorkbookOfFarCellsEndsInItsMessageAtOnce)
{
    // An .xlsx sheet can have 16,384 columns, so storing 20,000 full rows would mean over 327
    // million cells for 20,000 values. The memory check fails if the reader fills up the rows.
    const QString file = runPath + u"far.xlsx"_s;
    ASSERT_TRUE(CraftedFiles::writeXlsx(file, CraftedFiles::farColumnRows(20000)));
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        ResourceWatch watch;
        browse(form, *prompts, file);
        // Stopped right after browsing, so the measurement covers the reading and not the checks.
        watch.stop();
        EXPECT_TRUE(prompts->saw(u"Excel的[Sheet1]没有可识别的列"_s)) << prompts->texts().join(u'|').toStdString();
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    });
}

// Damaged .xls files end in the import error naming the file as damaged: nothing is imported, Start stays
// disabled, and a sound file then imports.
// A workbook the .xls reader cannot take and a missing reader are each told once, with their own message,
// and the start stays off.
TEST_F(ContactFormTest, ARefusalIsToldOnceWithItsOwnMessage)
{
    // The helper writes the file and also returns its bytes; the second case reads the file, and
    // the first file is built from the bytes.
    const QByteArray sound = CraftedFiles::writeSoundXls(path(u"sound.xls"_s));
    {
        // The block closes the file, so its content is on the disk before the form reads it.
        QFile f(path(u"large.xls"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CraftedFiles::xlsDeclaringTexts(sound, 1048577));
    }
    // An empty reader leaves the normal one in use; the second case names a path where there is
    // none. The last field is a word that the message must contain.
    const struct { const char* what; QString file, reader, says; } cases[] = {
        {"too many texts", path(u"large.xls"_s), QString(), u"另存为.xlsx"_s},
        {"no reader", path(u"sound.xls"_s), path(u"gone/slipwright-xls"_s), u"安装"_s},
    };
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            XlsProcess::readerOverride() = c.reader;
            // Cleared for each case, so a count of 1 means one message for this file.
            prompts->records.clear();
            browse(form, *prompts, c.file);
            ASSERT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts->texts().first().contains(c.says)) << prompts->texts().first().toStdString();
            // Neither file is damaged, so the message about an invalid file would mislead the
            // user.
            EXPECT_FALSE(prompts->texts().first().contains(u"不是有效"_s));
            EXPECT_FALSE(form->btStart->isEnabled());
            // Clicked on purpose although it is disabled: no second message may appear.
            QTest::mouseClick(form->btStart, Qt::LeftButton);
            EXPECT_EQ(prompts->texts().size(), 1) << prompts->texts().join(u'|').toStdString();
        }
        // The override is not part of the form or the fixture, so it is taken back here for the
        // tests that follow.
        XlsProcess::readerOverride().clear();
        form->close();
    });
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 0);
}

TEST_F(ContactFormTest, DamagedXlsFilesEndInTheImportErrorAndImportNothing)
{
    const auto cases = CraftedFiles::damagedXls(CraftedFiles::writeSoundXls(path(u"sound.xls"_s)));
    // Without cases the loop below would check nothing and still pass.
    ASSERT_FALSE(cases.isEmpty());
    openForm(CI::Target::AddressBook, [&](TfrmImport* form) {
        for (const auto& [what, bytes] : cases) {
            SCOPED_TRACE(what.toStdString());
            QFile f(path(u"damaged.xls"_s));
            // All cases share one file name, so the old content has to be cut off first, or a
            // shorter case would keep the tail of the one before.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            // Closing writes out the buffered bytes before the form opens the same file.
            f.close();
            prompts->records.clear();
            browse(form, *prompts, f.fileName());
            ASSERT_FALSE(prompts->records.isEmpty());
            EXPECT_TRUE(prompts->records.last().text.startsWith(u"EXCEL导入错误,不是有效的Excel(xls)文件"_s))
                << prompts->records.last().text.toStdString();
            EXPECT_TRUE(prompts->records.last().text.contains(f.fileName())) << prompts->records.last().text.toStdString();
            EXPECT_FALSE(form->btStart->isEnabled());
        }
        // The sound file goes through the same form that has just refused the damaged ones, which
        // shows that the refusals leave it usable.
        prompts->records.clear();
        browse(form, *prompts, path(u"sound.xls"_s));
        QTest::mouseClick(form->ckJudgeRepeated, Qt::LeftButton);
        // Answers the question that comes because the repeat check was switched off just before.
        prompts->buttons.enqueue(QMessageBox::Yes);
        start(form);
    });
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 199);
}

} // namespace
