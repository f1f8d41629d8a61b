// A box's limit refuses an edit where it is made: a full memo keeps every line and its undo history, a
// paste keeps what fits and is told, and a stored bill is shown and saved back whole.
#include "BillFixture.h"

#include "bankbills/CheckDEF.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "core/BoxFit.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"
#include "waybills/CheckKDD.h"
#include "widgets/GbkLimit.h"
#include "support/TypeText.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>

using namespace Qt::StringLiterals;
using billtest::exec;
using billtest::scalar;

namespace {

class BoxLimitsTest : public billtest::BillFormTest {
public:
    void TearDown() override
    {
        main.reset();
        delete fmCheckDHD.data();
        delete fmCheckDef.data();
        delete fmCheckKDD.data();
        delete fmCheckDIVA.data();
        billtest::BillFormTest::TearDown();
    }
    int notices() const
    {
        int n = 0;
        for (const QString& t : prompts->texts())
            n += t.startsWith(TBillForm::kCutNotice) || t.startsWith(kLengthCutHeader);
        return n;
    }
    static void endOfLine(QPlainTextEdit* memo, int line)
    {
        QTextCursor c(memo->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::EndOfBlock);
        memo->setTextCursor(c);
    }
};

struct MemoCase {
    const char* kind;
    TBillForm* (*open)();
    const char* memo;
};

const MemoCase kMemos[] = {
    {"电汇单", [] { return static_cast<TBillForm*>(TfmCheckDHD::open()); }, "zdRemark"},
    {"快递单", [] { return static_cast<TBillForm*>(TfmCheckKDD::open()); }, "zdWPNR"},
    {"定制单", [] { return static_cast<TBillForm*>(TfmCheckDef::open()); }, "zdRemark"},
};

TEST_F(BoxLimitsTest, AFullMemoRefusesEnterAndTypingAndKeepsEveryLineAndItsUndo)
{
    for (const MemoCase& k : kMemos) {
        SCOPED_TRACE(k.kind);
        TBillForm* f = show(k.open());
        ASSERT_TRUE(f);
        auto* memo = qobject_cast<QPlainTextEdit*>(f->field(QString::fromLatin1(k.memo)));
        ASSERT_TRUE(memo && memo->isVisible());
        const BoxLimit* limit = BoxLimit::of(memo);
        ASSERT_TRUE(limit);
        const BoxRoom room = limit->room();
        ASSERT_GE(room.maxLines, 2) << "the memo prints several lines";
        // The memo full to its last printed line with short lines, typed as the user does.
        memo->setFocus();
        settle();
        QStringList lines;
        for (int i = 0; i < room.maxLines; ++i) {
            lines << (i == 0 ? u"货款"_s : u"第%1批"_s.arg(i + 1));
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            commitText(memo, lines.last());
        }
        const QString full = lines.join(u'\n');
        ASSERT_EQ(memo->toPlainText(), full);
        prompts->records.clear();

        // Enter after "货" would need one line more: refused, quietly, the cursor where it was.
        QTextCursor c(memo->document());
        c.setPosition(1);
        memo->setTextCursor(c);
        QTest::keyClick(memo, Qt::Key_Return);
        settle();
        EXPECT_EQ(memo->toPlainText(), full);
        EXPECT_EQ(memo->textCursor().position(), 1);

        // Typing at the end of the first line takes what its room has, and never drops the lines below.
        endOfLine(memo, 0);
        QString typed;
        for (int i = 0; i < 200; ++i) {
            const QString before = memo->toPlainText();
            commitText(memo, u"货"_s);
            if (memo->toPlainText() == before)
                break;
            typed += u'货';
        }
        settle();
        EXPECT_EQ(memo->toPlainText(), u"货款"_s + typed + full.mid(2));
        EXPECT_FALSE(limit->fits(u"货款"_s + typed + u'货' + full.mid(2)));
        EXPECT_EQ(notices(), 0) << "a refused key needs no box";

        // Ctrl+Z undoes the last character typed, and the one before.
        if (!typed.isEmpty()) {
            QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(memo->toPlainText(), u"货款"_s + typed.chopped(1) + full.mid(2));
        }
        // Deleting is always allowed.
        endOfLine(memo, 0);
        QTest::keyClick(memo, Qt::Key_Backspace);
        EXPECT_TRUE(memo->toPlainText().startsWith(u"货"_s));
        EXPECT_TRUE(memo->toPlainText().endsWith(lines.last()));

        // A paste keeps what fits, cut at the paste, and is told once naming the box; Ctrl+Z takes it back.
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        const QString head = u"头"_s, tail = u"尾"_s;
        commitText(memo, head + tail);
        c = memo->textCursor();
        c.setPosition(1);
        memo->setTextCursor(c);
        prompts->records.clear();
        QApplication::clipboard()->setText(QString(limit->maxBytes(), u'粘'));
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        settle();
        const QString kept = memo->toPlainText();
        ASSERT_TRUE(kept.startsWith(head + u'粘')) << kept.toStdString();
        EXPECT_TRUE(kept.endsWith(tail)) << "what stood after the cursor stays";
        EXPECT_TRUE(limit->fits(kept));
        EXPECT_FALSE(limit->fits(kept.left(kept.size() - 1) + u"粘"_s + tail));
        EXPECT_EQ(notices(), 1);
        EXPECT_TRUE(prompts->texts().join(u'|').contains(u"已截断"_s));
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(memo->toPlainText(), head + tail);
    }
}

TEST_F(BoxLimitsTest, APasteOverALineBoxKeepsWhatFitsAtThePasteAndTellsOnce)
{
    TfmCheckDHD* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    auto* bank = qobject_cast<QLineEdit*>(f->field(u"zdOutBank"_s));
    ASSERT_TRUE(bank && bank->isVisible());
    const int limit = gbkLimitOf(bank);
    ASSERT_GT(limit, 4);
    bank->setFocus();
    settle();
    commitText(bank, u"银行"_s);
    bank->setCursorPosition(1);
    prompts->records.clear();
    QApplication::clipboard()->setText(QString(limit, u'甲'));
    QTest::keyClick(bank, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(bank->text(), u"银"_s + QString(limit / 2 - 2, u'甲') + u"行"_s);
    EXPECT_EQ(bank->cursorPosition(), limit / 2 - 1);
    EXPECT_EQ(notices(), 1) << prompts->texts().join(u'|').toStdString();
    // A line box holds so many bytes: the notice says so, not that a print box was overrun.
    EXPECT_TRUE(prompts->saw(kLengthCutHeader + u"出票人开户行"_s)) << prompts->texts().join(u'|').toStdString();
    // A full box takes no key, and keeps its undo.
    QTest::keyClicks(bank, u"x"_s);
    EXPECT_EQ(gbkLength(bank->text()), limit);
    QTest::keyClick(bank, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bank->text(), u"银行"_s);
}

// ---- a memo's room is its print box's ----------------------------------------------------------------------

TEST_F(BoxLimitsTest, AMemoTakesTheLinesItsPrintBoxHoldsAndFollowsDesignMode)
{
    TfmCheckDHD* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    const int id = f->FCheckTypeID;
    // Design mode makes the remark a box of 13 mm at a 4 mm step, 10 points, no wrap: three lines from its
    // top; then one of 6 mm: one line.
    int height = 130;
    main->registerTemplateForm(u"nDesign"_s, [&](int templateId) {
        exec(u"update ckControl set CtlH = ?, CtlLH = 40, CtlFontSize = 10, BreakFontSize = 10, BreakNum = '' "
             u"where CheckTypeID = ? and upper(CtlName) = 'ZDREMARK'"_s,
             {height, templateId});
        LayoutCache().buildCheckIniFile(templateId);
    });
    auto* remark = qobject_cast<QPlainTextEdit*>(f->field(u"zdRemark"_s));
    ASSERT_TRUE(remark);
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().value(0));
    click(f->btDesign);
    ASSERT_EQ(f->FCheckTypeID, id);
    remark = qobject_cast<QPlainTextEdit*>(f->field(u"zdRemark"_s));
    ASSERT_TRUE(remark && remark->isVisible());
    EXPECT_EQ(BoxLimit::of(remark)->room().maxLines, 3);
    remark->setFocus();
    settle();
    selectAllByKeys(remark);
    QTest::keyClick(remark, Qt::Key_Delete);
    for (const QString& line : {u"一"_s, u"二"_s, u"三"_s, u"四"_s}) {
        if (line != u"一"_s)
            QTest::keyClick(remark, Qt::Key_Return);
        commitText(remark, line);
    }
    EXPECT_EQ(remark->toPlainText(), u"一\n二\n三\n"_s) << "the fourth line has no room";
    // The print guard takes the three lines.
    prompts->records.clear();
    f->btPrint1Click();
    for (const QString& t : prompts->texts())
        EXPECT_FALSE(t.contains(u"超出打印框"_s)) << t.toStdString();

    height = 60;
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().value(0));
    click(f->btDesign);
    remark = qobject_cast<QPlainTextEdit*>(f->field(u"zdRemark"_s));
    EXPECT_EQ(BoxLimit::of(remark)->room().maxLines, 1);
}

// ---- stored bills stay whole ----------------------------------------------------------------------------

QString stored(const QString& table, int id, const QString& column)
{
    return scalar(u"select ["_s + column + u"] from "_s + table + u" where [流水号] = ?"_s, {id}).toString();
}

TEST_F(BoxLimitsTest, AStoredDraftOverItsBoxesIsShownEditedAndSavedWhole)
{
    const QString payee = QString(45, u'收'), agreement = u"XY"_s + QString(36, u'7');
    const QString variant = scalar(u"select TypeLastName from CKTypeTable where TypeFirstName = '承兑汇票' "
                                   u"order by CheckTypeID limit 1"_s)
                                .toString();
    exec(u"insert into DataDIVATable ([模板种类], [收款人全称], [承兑协议号], [出票人全称], [金额], [备注]) "
         u"values (?, ?, ?, ?, '100.00', '')"_s,
         {variant, payee, agreement, u"棠鹭贸易有限公司"_s});
    const int id = scalar(u"select max([流水号]) from DataDIVATable"_s).toInt();
    TfmCheckDIVA* f = show(TfmCheckDIVA::open());
    ASSERT_TRUE(f);
    prompts->records.clear();
    f->BrowseOldCheck(variant, QString::number(id));
    settle();
    EXPECT_EQ(f->fieldText(u"zdInComp"_s), payee);
    EXPECT_EQ(f->fieldText(u"zdCDXYBH"_s), agreement);
    EXPECT_EQ(notices(), 0) << "a stored value is no news";

    // Another box edited, then saved: the stored values stay as they were.
    auto* remark = qobject_cast<QPlainTextEdit*>(f->field(u"zdRemark"_s));
    ASSERT_TRUE(remark);
    remark->setFocus();
    settle();
    commitText(remark, u"改"_s);
    f->FShowSaveMsg = false;
    ASSERT_TRUE(f->btSaveCheckClick());
    EXPECT_EQ(stored(u"DataDIVATable"_s, id, u"收款人全称"_s), payee);
    EXPECT_EQ(stored(u"DataDIVATable"_s, id, u"承兑协议号"_s), agreement);
    EXPECT_EQ(stored(u"DataDIVATable"_s, id, u"备注"_s), u"改"_s);

    // Copied and saved: the new row holds them whole too.
    f->btSaveAsClick();
    ASSERT_TRUE(f->btSaveCheckClick());
    const int copy = scalar(u"select max([流水号]) from DataDIVATable"_s).toInt();
    ASSERT_NE(copy, id);
    EXPECT_EQ(stored(u"DataDIVATable"_s, copy, u"收款人全称"_s), payee);
    EXPECT_EQ(stored(u"DataDIVATable"_s, copy, u"承兑协议号"_s), agreement);

    // Key by key: deleting works, growing does not.
    auto* number = qobject_cast<QLineEdit*>(f->field(u"zdCDXYBH"_s));
    ASSERT_TRUE(number);
    number->setFocus();
    settle();
    number->end(false);
    QTest::keyClick(number, Qt::Key_Backspace);
    EXPECT_EQ(number->text(), agreement.chopped(1));
    QTest::keyClicks(number, u"12"_s);
    EXPECT_EQ(number->text(), agreement.chopped(1));
    number->setCursorPosition(0);
    QTest::keyClick(number, Qt::Key_Delete);
    EXPECT_EQ(number->text(), agreement.mid(1).chopped(1));
    QWidget* payeeBox = f->field(u"zdInComp"_s);
    payeeBox->setFocus();
    settle();
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target, Qt::Key_End);
    QTest::keyClick(target, Qt::Key_Backspace);
    EXPECT_EQ(f->fieldText(u"zdInComp"_s), payee.chopped(1));
    commitText(target, u"付"_s);
    EXPECT_EQ(f->fieldText(u"zdInComp"_s), payee.chopped(1));
    EXPECT_EQ(notices(), 0);
}

TEST_F(BoxLimitsTest, AStoredRemarkOfMoreLinesThanItsBoxIsShownAndSavedWhole)
{
    TfmCheckDHD* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    auto* remark = qobject_cast<QPlainTextEdit*>(f->field(u"zdRemark"_s));
    ASSERT_TRUE(remark && BoxLimit::of(remark));
    const int room = BoxLimit::of(remark)->room().maxLines;
    ASSERT_GE(room, 1);
    QStringList lines;
    for (int i = 0; i <= room; ++i)
        lines << u"第%1行"_s.arg(i + 1);
    const QString three = lines.join(u'\n');
    const QString variant = f->cbFirstTypeName->currentText();
    exec(u"insert into DataDHDTable ([模板种类], [收款人全称], [金额], [备注]) values (?, '样例科技有限公司', '5.00', ?)"_s,
         {variant, three});
    const int id = scalar(u"select max([流水号]) from DataDHDTable"_s).toInt();
    prompts->records.clear();
    f->BrowseOldCheck(variant, QString::number(id));
    settle();
    EXPECT_EQ(remark->toPlainText(), three);
    EXPECT_EQ(notices(), 0);
    // Growing refused, deleting allowed.
    remark->setFocus();
    settle();
    QTextCursor c(remark->document());
    c.movePosition(QTextCursor::End);
    remark->setTextCursor(c);
    QTest::keyClick(remark, Qt::Key_Return);
    commitText(remark, u"多"_s);
    EXPECT_EQ(remark->toPlainText(), three);
    // Another box edited and saved: the remark stays whole.
    auto* bank = qobject_cast<QLineEdit*>(f->field(u"zdOutBank"_s));
    ASSERT_TRUE(bank);
    bank->setFocus();
    settle();
    commitText(bank, u"支行"_s);
    f->FShowSaveMsg = false;
    ASSERT_TRUE(f->btSaveCheckClick());
    EXPECT_EQ(stored(u"DataDHDTable"_s, id, u"备注"_s), three);
    remark->setFocus();
    settle();
    QTest::keyClick(remark, Qt::Key_Backspace);
    EXPECT_EQ(remark->toPlainText(), three.chopped(1));
}

} // namespace

// ---- undo and the status word -----------------------------------------------------------------------------

namespace {

// The steps a user takes in a box, and the text after each Ctrl+Z.
QStringList cutPasteUndo(QWidget* box)
{
    QWidget* keys = box;
    if (auto* c = qobject_cast<QComboBox*>(box))
        keys = c->lineEdit();
    const auto text = [box] {
        if (auto* c = qobject_cast<QComboBox*>(box))
            return c->currentText();
        if (auto* e = qobject_cast<QLineEdit*>(box))
            return e->text();
        return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
    };
    QStringList out;
    QTest::keyClicks(keys, u"abc"_s);
    selectAllByKeys(keys);
    QTest::keyClick(keys, Qt::Key_X, Qt::ControlModifier);
    out << text();
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    out << text();
    QTest::keyClicks(keys, u"d"_s);
    QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    out << text();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
        out << text();
    }
    return out;
}

} // namespace

TEST_F(BoxLimitsTest, CutPasteAndUndoInALimitedBoxStepAsInAPlainBox)
{
    TfmCheckDHD* f = show(TfmCheckDHD::open());
    ASSERT_TRUE(f);
    QLineEdit plainLine;
    QPlainTextEdit plainMemo;
    QComboBox plainCombo;
    plainCombo.setEditable(true);
    const std::pair<const char*, QWidget*> cases[] = {
        {"zdOutBank", &plainLine}, {"zdRemark", &plainMemo}, {"zdInBank", &plainCombo}};
    for (const auto& [name, plain] : cases) {
        SCOPED_TRACE(name);
        QWidget* box = f->field(QString::fromLatin1(name));
        ASSERT_TRUE(box && BoxLimit::of(box));
        box->setFocus();
        settle();
        if (auto* c = qobject_cast<QComboBox*>(box))
            c->setEditText(QString());
        const QStringList limited = cutPasteUndo(box);
        plain->show();
        plain->setFocus();
        const QStringList expected = cutPasteUndo(plain);
        EXPECT_EQ(limited, expected);
        // The first Ctrl+Z takes back the last paste, the next ones each edit before it.
        EXPECT_EQ(expected.mid(0, 4), (QStringList{QString(), u"abc"_s, u"abcabc"_s, u"abc"_s}));
        plain->hide();
    }
}

TEST_F(BoxLimitsTest, ARefusedLineOrAFullBoxIsNamedInTheStatusLineUntilTheNextEdit)
{
    TBillForm* f = show(TfmCheckKDD::open());
    ASSERT_TRUE(f);
    QStatusBar* line = main->statusBar();
    auto* goods = qobject_cast<QPlainTextEdit*>(f->field(u"zdWPNR"_s));
    ASSERT_TRUE(goods && BoxLimit::of(goods));
    ASSERT_EQ(BoxLimit::of(goods)->room().maxLines, 2);
    goods->setFocus();
    settle();
    commitText(goods, u"合同文件两份"_s);
    QTest::keyClick(goods, Qt::Key_Return);
    commitText(goods, u"样品一盒（易碎）"_s);
    QTest::keyClick(goods, Qt::Key_Return);
    commitText(goods, u"发票三张"_s);
    settle();
    // The line break is taken (a blank line prints nothing); the third line is not.
    EXPECT_EQ(goods->toPlainText(), u"合同文件两份\n样品一盒（易碎）\n"_s);
    EXPECT_EQ(line->currentMessage(), u"物品内容：最多 2 行"_s);
    EXPECT_EQ(f->limitWord(), u"物品内容：最多 2 行"_s);
    EXPECT_EQ(notices(), 0) << "no box for a refused line";
    // The next edit takes the word away.
    QTest::keyClick(goods, Qt::Key_Backspace);
    EXPECT_TRUE(line->currentMessage().isEmpty());
    EXPECT_TRUE(f->limitWord().isEmpty());

    // A full name box: the key is refused and the word names the box and its bytes.
    auto* name = qobject_cast<QComboBox*>(f->field(u"zdHKR"_s));
    ASSERT_TRUE(name);
    const int bytes = gbkLimitOf(name);
    ASSERT_GT(bytes, 0);
    name->setFocus();
    settle();
    commitText(name->lineEdit(), QString(bytes / 2, u'名'));
    QTest::keyClicks(name->lineEdit(), u"x"_s);
    settle();
    EXPECT_EQ(name->currentText(), QString(bytes / 2, u'名'));
    EXPECT_TRUE(line->currentMessage().endsWith(u"：最多 %1 字节"_s.arg(bytes))) << line->currentMessage().toStdString();
    EXPECT_EQ(notices(), 0);
    QTest::keyClick(name->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(line->currentMessage().isEmpty());
    // The rest of a paste is named too, beside its notice.
    QApplication::clipboard()->setText(u"溢出的名称"_s);
    QTest::keyClick(name->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(line->currentMessage().endsWith(u"：最多 %1 字节"_s.arg(bytes)));
    // The word goes with the form.
    f->FShowSaveMsg = false;
    prompts->buttons << QMessageBox::No;
    f->btClose->click();
    settle();
    EXPECT_TRUE(line->currentMessage().isEmpty());
}
