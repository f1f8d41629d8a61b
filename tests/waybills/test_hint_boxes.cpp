// A box that shows its hint (the bank bills' payee, the waybill's receiver) is entered with the hint selected
// whole, by a click or by Tab, so what the user types replaces it: the name alone is saved and printed.
#include "KddFixture.h"

#include "bankbills/CheckJZD.h"
#include "support/TypeText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;
using namespace kddtest;

// The first test runs each box with both ways in; the second needs only the click.
enum class Entry { Click, Tab };

// One box under test. The flag picks both the form that is opened and the table that is emptied
// and read back, so it has to agree with the box and the column.
struct HintCase {
    const char* what;
    bool waybill;
    // Converted with fromLatin1, so it has to stay plain ASCII, while the column name goes through
    // fromUtf8 and may be Chinese.
    const char* box;
    const char* column;
};

const HintCase kHintCases[] = {
    {"waybill receiver", true, "zdSKR", "收件单位"},
    {"deposit slip payee", false, "zdInComp", "收款人全称"},
};

class HintBoxTest : public KddTest {
protected:
    void TearDown() override
    {
        delete fmCheckJZD.data();
        KddTest::TearDown();
    }
    // Both forms are deleted first because one bill form may be open at a time, and each round has
    // to start from a fresh hint. Callers assert the result before they use it.
    TBillForm* openCase(const HintCase& c)
    {
        delete fmCheckJZD.data();
        delete fmCheckKDD.data();
        settle();
        if (c.waybill)
            return openKdd();
        return show(TfmCheckJZD::open());
    }
    static void enter(TBillForm* form, QComboBox* box, Entry how)
    {
        if (how == Entry::Click) {
            QLineEdit* line = box->lineEdit();
            // The click goes to the inner line edit, which covers the text part of an editable
            // combo box; a third of the width in keeps it on the text, away from the drop-down
            // arrow.
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 3, line->height() / 2));
        } else {
            // Tab from the template chooser, box by box, as a user does.
            form->cbFirstTypeName->setFocus(Qt::TabFocusReason);
            // Focus may be reported on the combo box or on its line edit, so either ends the walk.
            // The limit of 80 keys stops an endless loop when the box can't be reached by Tab; the
            // caller's focus assertion then fails.
            for (int key = 0; key < 80 && QApplication::focusWidget() != box
                              && QApplication::focusWidget() != box->lineEdit();
                 ++key)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        settle();
    }
    static QString table(const HintCase& c) { return c.waybill ? u"DataKDDTable"_s : u"DataJZDTable"_s; }
};

TEST_F(HintBoxTest, AClickOrTabSelectsTheHintAndTheFirstKeyReplacesIt)
{
    for (const HintCase& c : kHintCases) {
        for (const Entry how : {Entry::Click, Entry::Tab}) {
            SCOPED_TRACE(std::string(c.what) + (how == Entry::Click ? " click" : " Tab"));
            // Emptied each round, so the value read back after the save can't come from the round
            // before.
            exec(u"delete from "_s + table(c));
            TBillForm* form = openCase(c);
            ASSERT_TRUE(form);
            auto* box = qobject_cast<QComboBox*>(form->field(QString::fromLatin1(c.box)));
            ASSERT_TRUE(box);
            // Taken from the box itself, so the selection is compared with the full hint although
            // only its opening words are fixed here.
            const QString hint = box->currentText();
            ASSERT_TRUE(hint.startsWith(u"单击我或红圈选择"_s)) << hint.toStdString();
            enter(form, box, how);
            ASSERT_TRUE(box->hasFocus() || box->lineEdit()->hasFocus());
            EXPECT_EQ(box->lineEdit()->selectedText(), hint);
            // The name as an input method commits it, then a key typed after it.
            commitText(QApplication::focusWidget(), u"长江贸易"_s);
            // The extra key shows that the selection is gone after the commit: if the box selected
            // its text again, the A would replace the name and leave "A" instead of "长江贸易A".
            QTest::keyClicks(QApplication::focusWidget(), u"A"_s);
            settle();
            EXPECT_EQ(form->fieldText(QString::fromLatin1(c.box)), u"长江贸易A"_s);
            if (!c.waybill)
                amountInto(form, u"100"_s);
            form->FShowSaveMsg = false;
            ASSERT_TRUE(form->btSaveCheckClick()) << prompts->texts().join('|').toStdString();
            EXPECT_EQ(scalar(u"select ["_s + QString::fromUtf8(c.column) + u"] from "_s + table(c)).toString(),
                      u"长江贸易A"_s);
            // Calls recorded before this point are dropped, so the check covers this round's
            // print.
            canvas->calls.clear();
            form->btPrint1->click();
            settle();
            const QStringList out = printed();
            EXPECT_TRUE(out.contains(u"长江贸易A"_s)) << out.join('|').toStdString();
            // Goes through each printed text, not just the name, so a hint left in another box
            // fails too.
            for (const QString& text : out)
                EXPECT_FALSE(text.contains(u"单击我"_s) || text.contains(u":)"_s)) << text.toStdString();
        }
    }
}

TEST_F(HintBoxTest, AnEditInsideTheHintKeepsOnlyWhatTheUserPutIn)
{
    for (const HintCase& c : kHintCases) {
        SCOPED_TRACE(c.what);
        TBillForm* form = openCase(c);
        ASSERT_TRUE(form);
        auto* box = qobject_cast<QComboBox*>(form->field(QString::fromLatin1(c.box)));
        ASSERT_TRUE(box);
        enter(form, box, Entry::Click);
        // The user moves the caret into the hint and types there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        // Home and two Rights drop the selection and put the caret after 单击. A plain insertion
        // would give 单击中国长江我或红圈选择 and so on; the box has to end with 中国长江 alone, the hint gone on
        // both sides of the caret.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        commitText(QApplication::focusWidget(), u"中国长江"_s);
        settle();
        EXPECT_EQ(form->fieldText(QString::fromLatin1(c.box)), u"中国长江"_s);
    }
}

} // namespace
