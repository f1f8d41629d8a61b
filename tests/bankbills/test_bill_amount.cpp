// The amount as the user types it over the bill: key filter, check, and one rounded value rendered into the
// figures, the capital words and the digit cells.
#include "BillFixture.h"

#include <QClipboard>

using namespace billtest;

namespace {

class BillAmountTest : public BillFormTest {
protected:
    // The eleven face cells 亿 … 分, joined with "|".
    QString cells()
    {
        QStringList out;
        for (const QString& name : faceCellNames())
            out << form->fieldText(name);
        return out.join(QLatin1Char('|'));
    }
    QString counterfoilCells()
    {
        QStringList out;
        for (const QString& name : counterfoilCellNames())
            out << form->fieldText(name);
        return out.join(QLatin1Char('|'));
    }
    void paste(const QString& text)
    {
        click(control(QStringLiteral("zdJEDX")));
        QApplication::clipboard()->setText(text);
        QTest::keySequence(form->inputJEXX, QKeySequence::Paste);
        QTest::keyClick(form->inputJEXX, Qt::Key_Return);
        settle();
    }
};

struct AmountCase {
    const char* typed;  // keys typed into the input box; pasted when paste is set
    bool paste;
    const char* figures;
    const char* cells;  // 亿|千万|百万|十万|万|千|百|十|元|角|分
    const char* words;
    const char* message; // empty: none
};

TEST_F(BillAmountTest, TypedAmountsRenderFromOneRoundedValue)
{
    const AmountCase cases[] = {
        {"1234.5", false, "1234.50", "||||￥|1|2|3|4|5|0", "壹仟贰佰叁拾肆元伍角整", ""},
        {"0.5", false, "0.50", "||||||||￥|5|0", "伍角整", ""},
        {"100000000", false, "100000000.00", "1|0|0|0|0|0|0|0|0|0|0", "壹亿元整", ""},
        {"99999999", false, "99999999.00", "￥|9|9|9|9|9|9|9|9|0|0", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整", ""},
        // Rounded once at the commit: the figures, the cells and the words all say 0.13.
        {"0.125", false, "0.13", "||||||||￥|1|3", "壹角叁分", ""},
        {"2.675", false, "2.68", "|||||||￥|2|6|8", "贰元陆角捌分", ""},
        // The key filter drops the minus sign, the blank and letters as they are typed.
        {"-5", false, "5.00", "|||||||￥|5|0|0", "伍元整", ""},
        {"1 2a3", false, "123.00", "|||||￥|1|2|3|0|0", "壹佰贰拾叁元整", ""},
        // Pasted text is taken whole or not at all: a negative amount is out of range, a unit inside the digits
        // is no number, a unit after them is dropped.
        {"-5", true, "", "", "", "金额值必须介于0~1,000,000,000之间！"},
        {"1e308", true, "", "", "", "金额只能为数值，例如：123.50"},
        {"5万", true, "", "", "", "金额只能为数值，例如：123.50"},
        {"12元3", true, "", "", "", "金额只能为数值，例如：123.50"},
        {"12元5角", true, "", "", "", "金额只能为数值，例如：123.50"},
        {"１２，３４５．６元", true, "12345.60", "|||￥|1|2|3|4|5|6|0", "壹万贰仟叁佰肆拾伍元陆角整", ""},
        {"1234.5元", true, "1234.50", "||||￥|1|2|3|4|5|0", "壹仟贰佰叁拾肆元伍角整", ""},
        {"1.2.3", false, "", "", "", "金额只能为数值，例如：123.50"},
        {"1000000000", false, "", "", "", "金额值必须介于0~1,000,000,000之间！"},
        // Just below the limit, but 1,000,000,000.00 once rounded: it would not fit the nine integer cells.
        {"999999999.995", false, "", "", "", "金额值必须介于0~1,000,000,000之间！"},
        {"１２３４．５", true, "1234.50", "||||￥|1|2|3|4|5|0", "壹仟贰佰叁拾肆元伍角整", ""},
    };
    form = open();
    ASSERT_TRUE(form);
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Start from a rendered amount, so a refused one shows that the fields keep it.
        enterAmount(QStringLiteral("7"));
        prompts->records.clear();
        if (c.paste)
            paste(QString::fromUtf8(c.typed));
        else
            enterAmount(QString::fromUtf8(c.typed));
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
            EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QString::fromUtf8(c.figures));
            EXPECT_EQ(cells(), QString::fromUtf8(c.cells));
            EXPECT_EQ(counterfoilCells(), QString::fromUtf8(c.cells));
            EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QString::fromUtf8(c.words));
            EXPECT_EQ(form->fieldText(QStringLiteral("cgJEXX")), QStringLiteral("￥") + QString::fromUtf8(c.figures));
            EXPECT_EQ(form->amount().figures(), QString::fromUtf8(c.figures));
        } else {
            EXPECT_EQ(prompts->texts(), QStringList{message});
            EXPECT_EQ(prompts->records.value(0).caption, QStringLiteral("金额输入"));
            EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("7.00"));
            EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("柒元整"));
            EXPECT_EQ(cells(), QStringLiteral("|||||||￥|7|0|0"));
            EXPECT_EQ(form->amount().figures(), QStringLiteral("7.00"));
        }
        // A refused text typed in the box leaves the box as it was before, open, for the user to go on; a
        // refused paste never reached it, and Enter took the amount it kept.
        const bool refusedTyping = !message.isEmpty() && !c.paste;
        EXPECT_EQ(form->inputJEXX->isHidden(), !refusedTyping);
        if (refusedTyping) {
            EXPECT_EQ(form->inputJEXX->text(), QStringLiteral("7"));
            EXPECT_EQ(QApplication::focusWidget(), form->inputJEXX);
            form->inputJEXXExit();
        }
    }
}

TEST_F(BillAmountTest, ZeroAndAnEmptyAmountEmptyEveryAmountField)
{
    form = open();
    ASSERT_TRUE(form);
    for (const char* zero : {"0", "0.00", "", "0.001"}) {
        SCOPED_TRACE(zero);
        enterAmount(QStringLiteral("12.5"));
        ASSERT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("12.50"));
        click(control(QStringLiteral("zdJEDX")));
        form->inputJEXX->selectAll();
        QTest::keyClick(form->inputJEXX, Qt::Key_Backspace);
        QTest::keyClicks(form->inputJEXX, QString::fromLatin1(zero));
        QTest::keyClick(form->inputJEXX, Qt::Key_Return);
        EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QString());
        EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QString());
        EXPECT_EQ(form->fieldText(QStringLiteral("cgJEXX")), QString());
        EXPECT_EQ(cells(), QStringLiteral("||||||||||"));
        EXPECT_EQ(form->inputJEXX->text(), QString());
    }
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(BillAmountTest, CurrencyAndAmountOptionsRenderTheAmountAgain)
{
    form = open();
    ASSERT_TRUE(form);
    enterAmount(QStringLiteral("1234.5"));
    click(form->cfgJEDXRMBChecked);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("人民币壹仟贰佰叁拾肆元伍角整"));
    click(form->cfgNoPrtSheep);
    EXPECT_EQ(cells(), QStringLiteral("|||||1|2|3|4|5|0"));
    click(form->cfgNoPrtSheep);
    choose(form->cfgMoneyType, QStringLiteral("美元"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEDX")), QStringLiteral("美元壹仟贰佰叁拾肆元伍角整"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgJEXX")), QStringLiteral("USD1234.50"));
    // A letter code takes the cell left of the highest digit like the sign does.
    EXPECT_EQ(cells(), QStringLiteral("||||USD|1|2|3|4|5|0"));
}

TEST_F(BillAmountTest, LeavingTheInputBoxOrClickingThePictureCommits)
{
    form = open();
    ASSERT_TRUE(form);
    click(control(QStringLiteral("zdJEXX")));
    ASSERT_FALSE(form->inputJEXX->isHidden());
    EXPECT_EQ(form->inputJEXX->geometry(), control(QStringLiteral("zdJEXX"))->geometry());
    QTest::keyClicks(form->inputJEXX, QStringLiteral("88"));
    click(form->bgImage);
    EXPECT_TRUE(form->inputJEXX->isHidden());
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("88.00"));

    click(control(QStringLiteral("zdJEDX")));
    QTest::keyClicks(form->inputJEXX, QStringLiteral("9"));
    // Tab leaves the box.
    QTest::keyClick(form->inputJEXX, Qt::Key_Tab);
    settle();
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("9.00"));
    EXPECT_TRUE(form->inputJEXX->isHidden());
}

TEST_F(BillAmountTest, InputMethodTextIsTakenWholeOrRefused)
{
    form = open();
    ASSERT_TRUE(form);
    click(control(QStringLiteral("zdJEDX")));
    prompts->records.clear();
    QInputMethodEvent e;
    e.setCommitString(QStringLiteral("12元3"));
    QApplication::sendEvent(form->inputJEXX, &e);
    EXPECT_EQ(form->inputJEXX->text(), QString()) << "no 123 made of it";
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("金额只能为数值，例如：123.50")});
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("１２３"));
    QApplication::sendEvent(form->inputJEXX, &digits);
    EXPECT_EQ(form->inputJEXX->text(), QStringLiteral("123"));
}

} // namespace
