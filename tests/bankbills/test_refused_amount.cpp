// A refused amount leaves the amount box as it was before the edit, with the focus in it: the draft's due
// date after it is never entered, so its check never runs on the amount's message.
#include "DivaFixture.h"

#include "support/TypeText.h"

#include <QClipboard>
#include <QComboBox>

namespace {

using namespace Qt::StringLiterals;
using namespace divatest;

enum class Arrives { Keys, InputMethod, Paste };

struct RefusedCase {
    const char* what;
    Arrives how;
    const char* text;
    const char* message;
};

const RefusedCase kRefused[] = {
    {"too large, typed", Arrives::Keys, "1000000000", "金额值必须介于0~1,000,000,000之间！"},
    {"negative, committed", Arrives::InputMethod, "-5", "金额值必须介于0~1,000,000,000之间！"},
    {"negative, pasted", Arrives::Paste, "-5", "金额值必须介于0~1,000,000,000之间！"},
    {"no number, typed", Arrives::Keys, "1.2.3", "金额只能为数值，例如：123.50  ！"},
};

class RefusedAmountTest : public DivaTest {
protected:
    // Opens the amount box over its words with a click and puts the text in as it arrives.
    void put(const RefusedCase& c)
    {
        click(ctl(u"zdJEDX"_s));
        ASSERT_EQ(QApplication::focusWidget(), diva->inputJEXX);
        const QString text = QString::fromLatin1(c.text);
        switch (c.how) {
        case Arrives::Keys:
            QTest::keyClicks(diva->inputJEXX, text);
            break;
        case Arrives::InputMethod:
            commitText(diva->inputJEXX, text);
            break;
        case Arrives::Paste:
            QApplication::clipboard()->setText(text);
            QTest::keySequence(diva->inputJEXX, QKeySequence::Paste);
            break;
        }
    }
};

TEST_F(RefusedAmountTest, TheBoxGoesBackToTheLastAmountAndKeepsTheFocus)
{
    ASSERT_TRUE(openDiva());
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        for (const char* before : {"1234.5", ""}) {
            for (const RefusedCase& c : kRefused) {
                SCOPED_TRACE(std::string(c.what) + (leave == Qt::Key_Tab ? ", Tab" : ", Enter") + ", after '"
                             + before + "'");
                enterDiva(QString::fromLatin1(before));
                const QString shown = diva->inputJEXX->text();
                const QStringList was{text(u"zdJEXX"_s), text(u"zdJEDX"_s), cells().join(u'|')};
                prompts->records.clear();
                put(c);
                // A paste or a commit is refused as it arrives; typed keys when the box is left.
                if (c.how == Arrives::Keys)
                    QTest::keyClick(diva->inputJEXX, leave);
                settle();
                EXPECT_EQ(prompts->texts(), QStringList{QString::fromUtf8(c.message)});
                EXPECT_EQ(QApplication::focusWidget(), diva->inputJEXX);
                EXPECT_TRUE(diva->inputJEXX->isVisible());
                EXPECT_EQ(diva->inputJEXX->text(), shown);
                EXPECT_EQ((QStringList{text(u"zdJEXX"_s), text(u"zdJEDX"_s), cells().join(u'|')}), was);
                // The next keys go on in the amount box: no other box's message.
                prompts->records.clear();
                diva->inputJEXX->selectAll();
                QTest::keyClicks(diva->inputJEXX, u"88"_s);
                QTest::keyClick(diva->inputJEXX, Qt::Key_Return);
                settle();
                EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
                EXPECT_EQ(text(u"zdJEXX"_s), u"88.00"_s);
            }
        }
    }
}

TEST_F(RefusedAmountTest, TheDueDatesCheckWaitsWhileTheAmountsMessageIsUp)
{
    ASSERT_TRUE(openDiva());
    // A due date its check refuses stands in the box the Tab goes to.
    auto* due = ctl<QComboBox>(u"zdTimeOutDate"_s);
    ASSERT_TRUE(due);
    enterDiva(u"50"_s);
    prompts->records.clear();
    put(kRefused[0]);
    due->setEditText(u"明天"_s);
    // Tab takes the focus to the due date, and the amount's message takes it back.
    due->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(prompts->texts(), QStringList{QString::fromUtf8(kRefused[0].message)});
    EXPECT_EQ(QApplication::focusWidget(), diva->inputJEXX);
    EXPECT_EQ(text(u"zdJEXX"_s), u"50.00"_s);
}

} // namespace
