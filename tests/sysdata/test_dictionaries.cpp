/*
 * Drives the dictionary manager while it is open as a modal dialog and checks its lists, its
 * prompts and the rows in DMTable. open() hangs the test's steps on the prompt recorder's modal
 * hook, so they run inside the call that shows the dialog and the table checks after open() see
 * what was left behind. Rows belong to a template number, with 0 for values common to all
 * templates; much of what is tested is which of the two a step shows or changes. Answers to
 * questions must be queued before the click that asks them.
 */
#include "SystemFixture.h"

#include "core/Dictionaries.h"
#include "sysdata/DMConfig.h"
#include "sysdata/SystemForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {

class DictionariesTest : public SystemTest {
protected:
    // The manager as its openers show it, on a template and a name; the test drives it while it is open.
    void open(int templateId, const std::function<void(Tfm_DMConfig&)>& drive, const QString& name = QString())
    {
        // The hook stands in for the dialog's own event loop. It holds the test's lambda by
        // reference, so it is cleared again before open() returns.
        prompts->onModal = [&](QDialog* d) {
            auto* form = qobject_cast<Tfm_DMConfig*>(d);
            // An ASSERT would not compile here, since the lambda returns a value; hence the check
            // before the form is used.
            EXPECT_NE(form, nullptr);
            d->show();
            if (form)
                drive(*form);
            return int(QDialog::Accepted);
        };
        SystemForms::openDictManager(templateId, name);
        // Whatever the manager put off deleting goes now, before a test opens it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts->onModal = nullptr;
    }
    void answer(const QList<QMessageBox::StandardButton>& buttons)
    {
        // Answers left over from an earlier step would be given to the next question, so they are
        // dropped first.
        prompts->buttons.clear();
        for (auto b : buttons)
            prompts->buttons.enqueue(b);
    }
    static QStringList names(const Tfm_DMConfig& f)
    {
        QStringList out;
        for (int i = 0; i < f.listBoxNames->count(); ++i)
            out << f.listBoxNames->item(i)->text();
        return out;
    }
    static QStringList listed(const Tfm_DMConfig& f)
    {
        QStringList out;
        // Rows come out in grid order as value@template, so "7@0" is the common value 7.
        for (int r = 0; r < f.values()->rowCount(); ++r)
            out << f.values()->row(r).value + QLatin1Char('@') + QString::number(f.values()->row(r).checkTypeId);
        return out;
    }
    static void selectName(Tfm_DMConfig& f, const QString& name)
    {
        const auto found = f.listBoxNames->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        f.listBoxNames->setCurrentItem(found.first());
        // The values are loaded explicitly, so the grid is filled even when the name was current
        // already and the list signals no change.
        f.loadValues();
    }
    // Types into the value cell of a row through the grid's editor.
    static void typeValue(Tfm_DMConfig& f, int row, const QString& text)
    {
        const QModelIndex cell = f.values()->index(row, DictValuesModel::ColValue);
        f.DBGrid1->setCurrentIndex(cell);
        f.DBGrid1->edit(cell);
        QLineEdit* editor = nullptr;
        // The view makes its editor a child of the viewport. A closed one may still wait there for
        // deletion, so only a visible one is taken.
        for (QLineEdit* e : f.DBGrid1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        // The editor stays open with the text in it; the value is posted by what the test does
        // next, such as Button4Click() or choosing another name.
        editor->setText(text);
    }
};

TEST_F(DictionariesTest, NamesArePerTemplateAndNeverOptions)
{
    // Options share the table with the dictionaries and are told apart by the cfg prefix of their
    // names.
    exec("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, 'cfgCommon', '1')");
    open(0, [&](Tfm_DMConfig& f) {
        EXPECT_EQ(f.Co_CheckType->currentText(), "<适用所有单据>");
        EXPECT_TRUE(names(f).contains("用途"));
        EXPECT_FALSE(names(f).contains("cfgCommon"));
    });
    // Template 1 has only remembered options: the common names are listed.
    open(1, [&](Tfm_DMConfig& f) {
        EXPECT_EQ(f.Co_CheckType->currentText(), "承兑汇票（银行承兑汇票）");
        EXPECT_EQ(f.currentTemplateId(), 1);
        EXPECT_TRUE(names(f).contains("用途"));
        for (const QString& n : names(f))
            EXPECT_FALSE(n.startsWith("cfg")) << n.toStdString();
    });
    // One name of its own is enough to replace the common list: template 3 now shows just that
    // name.
    exec("insert into DMTable (CheckTypeID, DMName, DMValue) values (3, '自定义1', 'x')");
    open(3, [&](Tfm_DMConfig& f) { EXPECT_EQ(names(f), QStringList{"自定义1"}); });
}

TEST_F(DictionariesTest, AddingANameOncePerTemplate)
{
    open(0, [&](Tfm_DMConfig& f) {
        // The spaces are trimmed before the comparison, so this is the existing name 用途; a name of
        // blanks alone counts as empty.
        f.edtNewName->setEditText(" 用途 ");
        f.btAddClick();
        EXPECT_EQ(prompts->texts(), QStringList{"字典项目【用途】已经存在"});
        f.edtNewName->setEditText("   ");
        f.btAddClick();
        EXPECT_EQ(prompts->texts().last(), "请输入字典名称");
    });
    // A new name is stored as a row with the value <空>, so its absence shows that the refused add
    // wrote nothing.
    EXPECT_EQ(count("DMTable", "DMName = '用途' and DMValue = '<空>'"), 0);
    prompts->records.clear();
    open(3, [&](Tfm_DMConfig& f) {
        f.edtNewName->setEditText("用途");
        f.btAddClick();
        EXPECT_TRUE(prompts->texts().isEmpty());
        // Template 3 may have a name that exists among the common ones, because only names of the
        // same template clash.
        EXPECT_EQ(names(f), QStringList{"用途"});
        selectName(f, "用途");
        // With the box off the grid holds the template's own rows alone, here the one placeholder;
        // with it on the common values of that name join them.
        f.ckCommon->setChecked(false);
        EXPECT_EQ(listed(f), QStringList{"<空>@3"});
        f.ckCommon->setChecked(true);
        EXPECT_GT(f.values()->rowCount(), 1) << "the common values too";
    });
    EXPECT_EQ(count("DMTable", "CheckTypeID = 3 and DMName = '用途' and DMValue = '<空>'"), 1);
}

TEST_F(DictionariesTest, AQuoteInANameOrValueIsPlainText)
{
    // A quote would end an SQL string if it were pasted into a statement. The name therefore goes
    // through adding, listing, editing and deleting, and a value with a quote goes along.
    open(0, [&](Tfm_DMConfig& f) {
        f.edtNewName->setEditText("客户'A");
        f.btAddClick();
        selectName(f, "客户'A");
        EXPECT_EQ(listed(f), QStringList{"<空>@0"});
        EXPECT_EQ(f.lbValueHave->text(), "3、[客户'A]已有字典内容：(\"单据号=0\"表示公用内容)");
        // Edit the value, add another one, delete the first.
        typeValue(f, 0, "甲'乙");
        f.Button4Click();
        f.btNewContentClick();
        typeValue(f, 1, "丙");
        f.Button4Click();
        EXPECT_EQ(listed(f), (QStringList{"丙@0", "甲'乙@0"}));
        // A delete asks twice: the form's own question takes Yes, the grid's record question takes
        // Ok.
        answer({QMessageBox::Yes, QMessageBox::Ok});
        // After posting, 丙 stands first, so the value entered first is now in row 1.
        f.DBGrid1->setCurrentIndex(f.values()->index(1, DictValuesModel::ColValue));
        f.Button3Click();
        EXPECT_EQ(listed(f), QStringList{"丙@0"});
        // A value typed and then another name clicked is posted, not lost.
        f.btNewContentClick();
        // There is no Button4Click() after this: leaving the name has to post the open editor by
        // itself.
        typeValue(f, 1, "丁");
        selectName(f, "用途");
    });
    // Read once the dialog is closed, so both values must have reached the table.
    EXPECT_EQ(column("select DMValue from DMTable where DMName = ? order by DMValue", {"客户'A"}),
              (QStringList{"丁", "丙"}));
}

TEST_F(DictionariesTest, DeletingTheLastValueDropsTheName)
{
    open(3, [&](Tfm_DMConfig& f) {
        f.edtNewName->setEditText("始发站");
        f.btAddClick();
        selectName(f, "始发站");
        f.ckCommon->setChecked(false);
        // Yes passes the first question and Cancel stops at the second, so the row must still be
        // there.
        answer({QMessageBox::Yes, QMessageBox::Cancel});
        f.Button3Click();
        EXPECT_EQ(f.values()->rowCount(), 1) << "the navigator's own question said no";
        answer({QMessageBox::Yes, QMessageBox::Ok});
        f.Button3Click();
        EXPECT_TRUE(prompts->saw("Delete record?"));
        // Without a row of its own, template 3 lists the common names again.
        EXPECT_TRUE(names(f).contains("用途"));
        prompts->records.clear();
        // Common values are left out and template 3 has no row of its own for 用途, so the grid is
        // empty. One answer is enough, because the delete ends with a message before the record
        // question.
        f.ckCommon->setChecked(false);
        selectName(f, "用途");
        answer({QMessageBox::Yes});
        f.Button3Click();
        EXPECT_EQ(prompts->texts().last(), "对不起，没有内容可删除！");
    });
}

TEST_F(DictionariesTest, AfterAddingANameTheGridShowsItsValuesAndADeleteCannotReachAnotherName)
{
    const int before = scalar("select count(*) from DMTable where DMName = '用途'").toInt();
    ASSERT_GT(before, 0);
    open(3, [&](Tfm_DMConfig& f) {
        // The grid is filled with another name's rows first, so rows left over after the add would
        // be noticed.
        selectName(f, "用途");
        ASSERT_FALSE(listed(f).isEmpty());
        f.edtNewName->setEditText("新字典");
        f.btAddClick();
        EXPECT_EQ(f.listBoxNames->currentItem()->text(), "新字典");
        for (int r = 0; r < f.values()->rowCount(); ++r)
            EXPECT_EQ(f.values()->row(r).name, "新字典") << listed(f).join('|').toStdString();
        // A delete now can only reach the new name's rows.
        answer({QMessageBox::Yes, QMessageBox::Ok});
        // Both questions are agreed to, so a row really goes; the count after closing shows that
        // it was not one of 用途.
        f.Button3Click();
    });
    EXPECT_EQ(scalar("select count(*) from DMTable where DMName = '用途'").toInt(), before);
}

TEST_F(DictionariesTest, TheDeleteQuestionNamesTheValueAndTheKeysChooseANameAsAClickDoes)
{
    open(3, [&](Tfm_DMConfig& f) {
        selectName(f, "用途");
        const QString value = f.values()->row(0).value;
        prompts->records.clear();
        // The refusal leaves the table as it was; only the wording of the question matters here.
        answer({QMessageBox::No});
        f.DBGrid1->setCurrentIndex(f.values()->index(0, DictValuesModel::ColValue));
        f.Button3Click();
        ASSERT_FALSE(prompts->records.isEmpty());
        EXPECT_TRUE(prompts->records.first().text.startsWith("确认删除字典项目吗？"));
        EXPECT_TRUE(prompts->records.first().text.contains(value)) << prompts->records.first().text.toStdString();
        EXPECT_TRUE(prompts->records.first().text.contains("用途"));
        // The cursor keys on the name list; two names of the template's own.
        for (const char* name : {"字典甲", "字典乙"}) {
            f.edtNewName->setEditText(name);
            f.btAddClick();
        }
        // With two names there is a neighbour to move to, whichever end the current one stands at.
        ASSERT_GE(f.listBoxNames->count(), 2);
        const bool last = f.listBoxNames->currentRow() == f.listBoxNames->count() - 1;
        const QString was = f.listBoxNames->currentItem()->text();
        f.listBoxNames->setFocus();
        // The key leads away from the end of the list: with two names and row 1 current, Up goes
        // to row 0.
        QTest::keyClick(f.listBoxNames, last ? Qt::Key_Up : Qt::Key_Down);
        const QString now = f.listBoxNames->currentItem()->text();
        ASSERT_NE(now, was);
        // Moving by key must fill the name box and reload the grid, just as a click does.
        EXPECT_EQ(f.edtNewName->currentText(), now);
        for (int r = 0; r < f.values()->rowCount(); ++r)
            EXPECT_EQ(f.values()->row(r).name, now);
    });
}

TEST_F(DictionariesTest, AHiddenTemplateWorksOnAllTemplates)
{
    // Asked for a hidden template, the manager falls back to number 0 instead of showing an entry
    // it does not list.
    exec("update CKTypeTable set Visiable = '停用隐藏' where CheckTypeID = 4");
    open(4, [&](Tfm_DMConfig& f) {
        EXPECT_EQ(f.Co_CheckType->currentText(), "<适用所有单据>");
        EXPECT_EQ(f.currentTemplateId(), 0);
        selectName(f, "用途");
        f.btNewContentClick();
        // The new row is the last one in the grid until it is posted.
        typeValue(f, f.values()->rowCount() - 1, "隐藏模板下新增");
        f.Button4Click();
    });
    // The value is stored as a common one, not under the hidden template 4.
    EXPECT_EQ(scalar("select CheckTypeID from DMTable where DMValue = '隐藏模板下新增'").toInt(), 0);
}

TEST_F(DictionariesTest, ATemplateNumberMustBeAWholeNumber)
{
    int id = -1;
    // Refused are letters, a sign, a fraction, empty text and digits followed by a letter; spaces
    // around a whole number are accepted below.
    for (const char* bad : {"abc", "-1", "1.5", "", "2x"})
        EXPECT_FALSE(Dictionaries::parseTemplateNumber(QString::fromUtf8(bad), id)) << bad;
    ASSERT_TRUE(Dictionaries::parseTemplateNumber(" 12 ", id));
    EXPECT_EQ(id, 12);

    open(0, [&](Tfm_DMConfig& f) {
        selectName(f, "票据种类");
        const QModelIndex number = f.values()->index(0, DictValuesModel::ColTemplate);
        // The model refuses the text itself and says why, so it never waits in the grid to be
        // posted. The 3 is accepted and moves the row to that template once posted.
        EXPECT_FALSE(f.values()->setData(number, "abc", Qt::EditRole));
        EXPECT_TRUE(prompts->saw("不是有效的单据号"));
        EXPECT_TRUE(f.values()->setData(number, "3", Qt::EditRole));
        f.Button4Click();
        // After a new row the number column is read-only.
        f.btNewContentClick();
        // The row asked about is the first one, so the lock holds for the whole column and not
        // just for the added row.
        EXPECT_FALSE(f.values()->flags(f.values()->index(0, DictValuesModel::ColTemplate)) & Qt::ItemIsEditable);
    });
    EXPECT_EQ(count("DMTable", "DMName = '票据种类' and CheckTypeID = 3"), 1);
    // SQLite keeps text that is no number as text even in an integer column, so the stored type is
    // checked for the whole table.
    EXPECT_EQ(count("DMTable", "typeof(CheckTypeID) <> 'integer'"), 0);
}

TEST_F(DictionariesTest, ANameToSelectAndTheTemplateCaption)
{
    open(
        0,
        [&](Tfm_DMConfig& f) {
            // The name handed to open() is the current one from the start, with its values already
            // loaded.
            EXPECT_EQ(f.listBoxNames->currentItem()->text(), "承兑到期提醒天数");
            EXPECT_EQ(listed(f), QStringList{"7@0"});
            // Changing the index is enough to switch the template; unlike in the region and
            // currency editors, activated() is not sent by hand.
            f.Co_CheckType->setCurrentIndex(f.Co_CheckType->findText("支票（转账支票）"));
            EXPECT_EQ(f.windowTitle(), "字典设置-支票（转账支票）(单据号=3)");
            EXPECT_EQ(f.currentTemplateId(), 3);
        },
        "承兑到期提醒天数");
}

} // namespace
