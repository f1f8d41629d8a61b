/*
 * Runs message boxes and the input dialog without a user and checks what they show and return. The
 * fixture's prompts object stands in for the user: answers to message boxes are queued in buttons,
 * onModal acts on an input dialog while it is open, and records keeps the boxes that were shown.
 * Answers and handlers have to be in place before alert or giveMeAnValue is called, because those
 * calls come back with the answer already given. giveMeAnValue hands its text back through its
 * last argument.
 */
#include "support/RunFolderFixture.h"

#include "widgets/InputValue.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class PromptTest : public RunFolderTest {};

TEST_F(PromptTest, AlertShowsAnInformationBoxAndAsksOnlyWhenTold)
{
    EXPECT_FALSE(alert("无标题", ""));
    // The third argument turns the box into a question, but an empty caption still ends the call
    // with false before anything is shown.
    EXPECT_FALSE(alert("无标题", "", true));
    EXPECT_TRUE(prompts->records.isEmpty()) << "an empty caption shows nothing";

    EXPECT_FALSE(alert("保存成功", "提示"));
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(prompts->records[0].caption, "提示");

    // The answer is queued ahead of the call, since alert returns true or false according to the
    // button pressed.
    prompts->buttons.enqueue(QMessageBox::Yes);
    EXPECT_TRUE(alert("删除吗?", "删除确认", true));
    prompts->buttons.enqueue(QMessageBox::No);
    EXPECT_FALSE(alert("删除吗?", "删除确认", true));
    // Index 0 holds the plain alert from above, so the first question is at index 1.
    EXPECT_EQ(prompts->records[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

// Types into the prompt's box as a user does, one key at a time.
void type(TfrmInputValue* form, const QString& text)
{
    // toLatin1 yields a zero character for anything outside Latin-1, so Chinese text can't be
    // typed with this helper and is sent as an input method event instead.
    for (const QChar c : text)
        QTest::keyClick(form->edtValue, c.toLatin1());
}

TEST_F(PromptTest, IntegerPromptRefusesLettersAndShowsTheNote)
{
    prompts->onModal = [](QDialog* d) {
        // The cast is unchecked and relies on giveMeAnValue opening a TfrmInputValue and no other
        // dialog.
        auto* form = static_cast<TfrmInputValue*>(d);
        EXPECT_EQ(form->windowTitle(), "用户输入");
        EXPECT_EQ(form->lbTitle->text(), "输入重复打印的张数");
        EXPECT_EQ(form->edtValue->currentText(), "1");
        EXPECT_EQ(form->edtValue->count(), 11);
        EXPECT_EQ(form->edtValue->itemText(10), "1000");
        EXPECT_EQ(form->edtValue->lineEdit()->maxLength(), 7);
        // With the preset "1" selected, the first typed digit replaces it. Without this, "1a"
        // would leave "11" rather than "1".
        form->edtValue->lineEdit()->selectAll();
        type(form, "1a");
        EXPECT_EQ(form->lbNote->text(), "提示：只能输入数字,谢谢！");
        EXPECT_EQ(form->edtValue->currentText(), "1");
        type(form, "2");
        EXPECT_TRUE(form->lbNote->text().isEmpty()) << "a permitted key clears the note";
        // Backspace turns "12" back into "1". Of "5.-x" the 5 alone is accepted, as an integer
        // takes neither point nor sign, which gives "15".
        QTest::keyClick(form->edtValue, Qt::Key_Backspace);
        type(form, "5.-x");
        EXPECT_EQ(form->edtValue->currentText(), "15");
        // Chinese from an input method is refused too.
        QInputMethodEvent ime;
        ime.setCommitString("五");
        QApplication::sendEvent(form->edtValue, &ime);
        EXPECT_EQ(form->edtValue->currentText(), "15");
        // "15" already fills two of the seven places, so 1 to 5 still fit and 6 to 9 are dropped.
        type(form, "123456789");
        EXPECT_EQ(form->edtValue->currentText(), "1512345") << "at most 7 characters";
        // Return has to accept the dialog as the OK button does, because result() is read right
        // after it and the value is expected to reach the caller.
        QTest::keyClick(form->edtValue, Qt::Key_Return);
        return form->result();
    };
    QString value;
    giveMeAnValue("输入重复打印的张数", "1", " integer ", value);
    EXPECT_EQ(value, "1512345");
}

TEST_F(PromptTest, DecimalPromptAcceptsDigitsAndPoint)
{
    prompts->onModal = [](QDialog* d) {
        auto* form = static_cast<TfrmInputValue*>(d);
        EXPECT_EQ(form->edtValue->count(), 0);
        type(form, "12a");
        EXPECT_EQ(form->lbNote->text(), "提示:只能输入数字及点(如: 12.5 )！");
        // The minus is refused, then the point and the 5 are accepted. The last permitted key
        // leaves the note empty, and "12" has grown to "12.5".
        type(form, "-.5");
        EXPECT_TRUE(form->lbNote->text().isEmpty());
        EXPECT_EQ(form->edtValue->currentText(), "12.5");
        form->btOK->click();
        return form->result();
    };
    QString value;
    giveMeAnValue("金额", "", "Double", value);
    EXPECT_EQ(value, "12.5");
}

TEST_F(PromptTest, TypesAreReadTrimmedAndUpperCased)
{
    using K = TfrmInputValue::Kind;
    // The whole name has to match once trimmed and upper-cased: "INTS" merely begins like an
    // integer type and is therefore text, as is an empty name.
    const QList<std::pair<QString, K>> cases{
        {"INT", K::Integer}, {"integer", K::Integer}, {" Int ", K::Integer}, {"float", K::Decimal},
        {"REAL", K::Decimal}, {"double", K::Decimal}, {"", K::Text},        {"string", K::Text},
        {"INTS", K::Text},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(TfrmInputValue::kindOf(type), kind) << type.toStdString();
}

TEST_F(PromptTest, BlankAnswerKeepsTheFormOpenAndCancelGivesEmpty)
{
    bool stillOpen = false;
    prompts->onModal = [&](QDialog* d) {
        auto* form = static_cast<TfrmInputValue*>(d);
        form->edtValue->setEditText("   ");
        form->btOK->click();
        // An accepted dialog has result 1, so 0 here means that OK did not take the three blanks
        // as an answer.
        stillOpen = form->result() == 0;
        // Text prompts take anything, Chinese included.
        form->edtValue->setEditText(QString());
        // The commit string carries a trailing space on purpose: the box accepts it, and the
        // trimming shows up later in the returned value.
        QInputMethodEvent ime;
        ime.setCommitString("棠鹭 ");
        QApplication::sendEvent(form->edtValue, &ime);
        EXPECT_TRUE(form->lbNote->text().isEmpty());
        form->btOK->click();
        return form->result();
    };
    QString value;
    giveMeAnValue("请输入:", "", "text", value);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(prompts->saw("请输入正确的值，不能为空"));
    EXPECT_EQ(value, "棠鹭") << "the answer is trimmed";

    prompts->onModal = [](QDialog* d) {
        auto* form = static_cast<TfrmInputValue*>(d);
        form->btCancel->click();
        return form->result();
    };
    // The variable still holds the previous answer and the prompt has a default, so an empty
    // result shows that cancelling returns neither of them.
    giveMeAnValue("请输入:", "默认", "text", value);
    EXPECT_TRUE(value.isEmpty());
    prompts->onModal = nullptr; // closed by the window's button
    // A non-empty start value makes sure that the empty result was written by the call and not
    // simply left over.
    value = "x";
    giveMeAnValue("请输入:", "默认", "text", value);
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(PromptTest, DoubleClickSelectsTheWholeText)
{
    TfrmInputValue form;
    form.setPrompt("请输入:", "one two three", "text");
    form.show();
    // The timeout is in milliseconds and is an upper bound. The wait ends as soon as the window is
    // exposed, after which the edit has its real size for the click below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 120000));
    QLineEdit* edit = form.edtValue->lineEdit();
    // The click lands near the left edge, on "one". A plain QLineEdit would select that word
    // alone, so getting all three words depends on the form's own handling.
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "one two three");
}

TEST(Translation, StandardButtonsReadChinese)
{
    QMessageBox box(QMessageBox::Information, "提示", "text",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    auto plain = [&](QMessageBox::StandardButton b) {
        QString t = box.button(b)->text();
        // Takes off the shortcut mark in either form: "是(&Y)" loses the whole "(&Y)", while a lone
        // "&" inside a caption is dropped by the second alternative.
        t.remove(QRegularExpression("\\(&.\\)|&"));
        return t;
    };
    EXPECT_EQ(plain(QMessageBox::Yes), "是");
    EXPECT_EQ(plain(QMessageBox::No), "否");
    EXPECT_EQ(plain(QMessageBox::Ok), "确定");
    EXPECT_EQ(plain(QMessageBox::Cancel), "取消");
}

} // namespace
