/*
 * Drives the party editor with real key presses, clicks and pastes, then checks both what its
 * boxes show and what reaches CKPersonalInfoTable. A test opens the form with open(), fills boxes
 * through typeInto or commit, presses a button, and reads the outcome from the recorded message
 * boxes in prompts and from count() and column(). The form hides on close instead of being
 * destroyed, so tests go on reading its widgets afterwards. Rows or triggers that the form should
 * meet are put into the database before the step that reads or writes them.
 */
#include "PartyFixture.h"

#include "sysdata/PersonInfo.h"
#include "widgets/GbkLimit.h"
#include "widgets/LimitNotice.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Holds the two helpers these tests share; the database, the recorded prompts and the typing
// functions are inherited from the party fixture.
class PersonInfoTest : public PartyTest {
protected:
    // Shows the form without a modal loop, so control comes back and the test can drive the
    // widgets step by step. FormShow is called by hand; tests that need it to run again, such as
    // the one for the bank tip, simply call it a second time.
    Tfrm_PersonInfo* open()
    {
        Tfrm_PersonInfo* f = Tfrm_PersonInfo::create();
        f->FormShow();
        showActive(f);
        return f;
    }
    // Keeps the order of the drop-down, so comparing with an expected list also checks sorting and
    // duplicates, not only which items are there.
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Two saves in a row on one form. The first must leave the new ID in edtID; the second must then
// change that row, which count() staying at 1 confirms.
TEST_F(PersonInfoTest, AddsAPartyAndASecondSaveUpdatesIt)
{
    Tfrm_PersonInfo* f = open();
    EXPECT_EQ(f->windowTitle(), "单位详细资料");
    EXPECT_EQ(f->cbAcountType->currentText(), "往来单位");
    EXPECT_EQ(f->edtCountry->currentText(), "中国");
    // Blanks are put around several values on purpose. The name keeps them, while bank, account
    // and mnemonic lose the outer ones; the blank inside "6222 0001" stays because only the ends
    // are trimmed.
    typeInto(f->edtName, "  棠鹭科技有限公司 ");
    typeInto(f->edtContactor, "张三");
    typeInto(f->edtBank, " 工商银行 ");
    typeInto(f->edtBankAcct, " 6222 0001 ");
    typeInto(f->edtInputCode, " tgl01 ");
    typeInto(f->edtProvince, "广东省");
    typeInto(f->edtAddress, "科技路1号");
    QTest::mouseClick(f->btSave, Qt::LeftButton);

    ASSERT_TRUE(prompts->saw("新增单位资料添加成功！"));
    ASSERT_EQ(count(), 1);
    // toInt() gives 0 for an empty or non-numeric box, so the check for a positive number also
    // catches an ID that was never shown. It is an ASSERT because the column() calls below look
    // the row up by this value.
    const int id = f->edtID->text().toInt();
    ASSERT_GT(id, 0) << "the new row's ID is shown";
    EXPECT_EQ(column(id, "全称"), "  棠鹭科技有限公司 ") << "the name is stored as typed";
    EXPECT_EQ(column(id, "开户银行"), "工商银行");
    EXPECT_EQ(column(id, "开户行账号"), "6222 0001");
    EXPECT_EQ(column(id, "助记码"), "tgl01");
    EXPECT_EQ(column(id, "单位类型"), "往来单位");
    EXPECT_EQ(column(id, "国家"), "中国");
    EXPECT_EQ(column(id, "地址"), "科技路1号");
    EXPECT_EQ(f->focusWidget(), f->edtIdentity) << "the user goes on at the first box";

    // The same party saved again is the same row.
    f->cbAcountType->setCurrentText("我方单位");
    typeInto(f->edtPhone, "0755-1234");
    QTest::mouseClick(f->btSave, Qt::LeftButton);
    EXPECT_TRUE(prompts->saw("历史单位资料资料更新成功！"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(column(id, "电话"), "0755-1234");
    EXPECT_EQ(column(id, "单位类型"), "我方单位");
}

TEST_F(PersonInfoTest, SeveralAccountsOfOnePartyBecomeSeveralRows)
{
    // The values go in by position: name, kind, contact, account, then group and province further
    // on. A value put one place off lands in another column without any error.
    const int id = addParty({"棠鹭科技", "往来单位", "张三", "111", "", "", "", "", "工商银行"});
    Tfrm_PersonInfo* f = open();
    f->edtID->setText(QString::number(id));
    // click() fires the button without needing a mouse position, so it works whether or not the
    // button is on view.
    f->btLoadByID->click();
    EXPECT_EQ(f->edtName->text(), "棠鹭科技");
    // This button turns a loaded party into the start of a new row: it empties the ID and keeps
    // the other boxes. The contact is left selected, so typing would replace it at once.
    QTest::mouseClick(f->btMutiAcount, Qt::LeftButton);
    EXPECT_TRUE(f->edtID->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->edtContactor);
    EXPECT_EQ(f->edtContactor->selectedText(), "张三");
    typeInto(f->edtBankAcct, "222");
    QTest::mouseClick(f->btSave, Qt::LeftButton);
    EXPECT_TRUE(prompts->saw("新增单位资料添加成功！"));
    // Two rows with one name are allowed: the save does not look for an existing party by name.
    // Account 222 goes to the new row, and 111 stays with the loaded one.
    EXPECT_EQ(count("[全称] = ?", {"棠鹭科技"}), 2);
    EXPECT_EQ(column(id, "开户行账号"), "111") << "the loaded row stays as it was";
}

TEST_F(PersonInfoTest, AFailedSaveKeepsTheBoxesAndTheForm)
{
    // SQLite itself refuses the insert here. abort undoes the statement and hands its text to the
    // caller, so that text has to turn up in the error prompt. Updates are not affected by this
    // trigger.
    exec("create trigger refuse before insert on CKPersonalInfoTable begin select raise(abort, '磁盘已满'); end");
    Tfrm_PersonInfo* f = open();
    // Continue-add is ticked before the failing save, because it is what empties the boxes after a
    // good one. If a failure took the same path, the checks on the two boxes below would catch it.
    f->ckContinueAdd->setChecked(true);
    typeInto(f->edtName, "乙公司");
    typeInto(f->edtContactor, "李四");
    QTest::mouseClick(f->btSaveClose, Qt::LeftButton);
    ASSERT_TRUE(prompts->saw("添加更新失败，Error="));
    EXPECT_TRUE(prompts->saw("磁盘已满"));
    EXPECT_FALSE(prompts->saw("成功"));
    EXPECT_EQ(f->edtName->text(), "乙公司") << "the user can correct and save again";
    EXPECT_EQ(f->edtContactor->text(), "李四");
    EXPECT_TRUE(f->isVisible()) << "a failed save does not close the form";

    exec("drop trigger refuse");
    // Nothing is typed again between the two attempts: the boxes as the failed save left them must
    // be enough to store the party.
    QTest::mouseClick(f->btSaveClose, Qt::LeftButton);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(f->edtName->text().isEmpty()) << "continue-add empties the boxes after a save";
    EXPECT_TRUE(f->edtID->text().isEmpty());
    EXPECT_FALSE(f->isVisible());
    // The same pointer is still the live instance, which is also why the widgets could be read
    // after the window went away.
    EXPECT_EQ(Tfrm_PersonInfo::instance(), f) << "closing hides the editor";
}

TEST_F(PersonInfoTest, ContinueAddStartsTheNextUnitAtTheFirstBox)
{
    Tfrm_PersonInfo* f = open();
    QApplication::setActiveWindow(f);
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below need an active form. The wait ends as soon as that happens; 60 seconds is only
    // the upper bound.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
    f->ckContinueAdd->setChecked(true);
    typeInto(f->edtName, "丁公司");
    QTest::mouseClick(f->btSave, Qt::LeftButton);
    ASSERT_EQ(count("[全称] = ?", {"丁公司"}), 1);
    EXPECT_TRUE(f->edtName->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->edtIdentity);
    // Without continue-add the saved unit stays, and the focus goes back to the first box too.
    f->ckContinueAdd->setChecked(false);
    typeInto(f->edtName, "戊公司");
    QTest::mouseClick(f->btSave, Qt::LeftButton);
    EXPECT_EQ(f->edtName->text(), "戊公司");
    EXPECT_EQ(QApplication::focusWidget(), f->edtIdentity);
}

TEST_F(PersonInfoTest, LoadingAMissingRowEmptiesTheBoxes)
{
    Tfrm_PersonInfo* f = open();
    // Set away from the default first, so that 往来单位 at the end can only come from a reset. Loading
    // an absent row resets the kind, whereas the clear button leaves it alone.
    f->cbAcountType->setCurrentText("我方单位");
    typeInto(f->edtName, "旧内容");
    f->edtID->setText("9999");
    f->btLoadByID->click();
    EXPECT_TRUE(f->edtName->text().isEmpty());
    EXPECT_TRUE(f->edtID->text().isEmpty());
    EXPECT_EQ(f->cbAcountType->currentText(), "往来单位");
}

TEST_F(PersonInfoTest, ClearEmptiesTheBoxesAndKeepsKindAndTick)
{
    // Both parties must exist before open(), because the group list is first filled when the form
    // is created. That first list still includes the default drawer's group, which the later
    // refill leaves out.
    addParty({"甲公司", "我方单位", "", "", "客户A", "", "", "", ""});
    addParty({"丙公司", "我方单位", "", "", "默认出票人", "", "", "", ""});
    Tfrm_PersonInfo* f = open();
    EXPECT_EQ(items(f->edtGroup), QStringList({"客户A", "默认出票人"})) << "the list made at creation";
    f->cbAcountType->setCurrentText("我方单位");
    f->ckContinueAdd->setChecked(true);
    for (QLineEdit* e : {f->edtName, f->edtIdentity, f->edtBank, f->edtDef3, f->edtRemark})
        typeInto(e, "值");
    typeInto(f->edtCity, "深圳市");
    typeInto(f->edtTown, "南山区");
    typeInto(f->edtAddress, "科技园");
    QTest::mouseClick(f->btClear, Qt::LeftButton);
    for (QLineEdit* e : {f->edtName, f->edtIdentity, f->edtBank, f->edtDef3, f->edtRemark})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // The country starts out as 中国, so finding it empty shows that clearing does not put the
    // opening default back.
    for (QComboBox* c : {f->edtCountry, f->edtProvince, f->edtCity, f->edtTown, f->edtGroup})
        EXPECT_TRUE(c->currentText().isEmpty()) << c->objectName().toStdString();
    EXPECT_TRUE(f->edtAddress->toPlainText().isEmpty());
    // The list goes along with the text. What the box holds after it is entered again below
    // therefore comes from a fresh read.
    EXPECT_EQ(f->edtGroup->count(), 0);
    EXPECT_EQ(f->cbAcountType->currentText(), "我方单位");
    EXPECT_TRUE(f->ckContinueAdd->isChecked());

    // Entering the group box fills its list again, without the default drawer's group.
    f->edtGroup->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(items(f->edtGroup), QStringList({"客户A"}));
}

TEST_F(PersonInfoTest, EnteringTheCityBoxKeepsTheStoredCity)
{
    addCities("广东省", {"广州市", "深圳市"});
    addCities("湖南省", {"长沙市"});
    const int id = addParty({"甲公司", "我方单位", "", "", "", "广东省", "", "", ""});
    exec("update CKPersonalInfoTable set [市] = '深圳市' where ID = ?", {id});
    Tfrm_PersonInfo* f = open();
    f->edtID->setText(QString::number(id));
    f->btLoadByID->click();
    // Entering the box loads the cities of the province. Filling a combo box can make its first
    // item the current text, here 广州市, so the stored 深圳市 has to survive the refill.
    f->edtCity->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->edtCity->currentText(), "深圳市");
    EXPECT_EQ(items(f->edtCity), QStringList({"广州市", "深圳市"}));
    EXPECT_EQ(f->edtCity->lineEdit()->selectedText(), "深圳市");

    // A new province brings its cities; what the user typed as the city stays.
    typeInto(f->edtProvince, "湖南省");
    // The list changes from two cities to one, and 深圳市 is no longer in it. The text is kept all
    // the same, since the box is editable and its text need not match an item.
    EXPECT_EQ(items(f->edtCity), QStringList({"长沙市"}));
    EXPECT_EQ(f->edtCity->currentText(), "深圳市");

    // With no province the city box keeps its text and list.
    typeInto(f->edtProvince, "");
    typeInto(f->edtCity, "某市");
    // Focus has to leave the city box first. Calling setFocus on a widget that already has the
    // focus sends no focus event, so the entry code would not run.
    f->edtName->setFocus(Qt::TabFocusReason);
    f->edtCity->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->edtCity->currentText(), "某市");
}

TEST_F(PersonInfoTest, EnteringProvinceAndCountryFillsTheirLists)
{
    addCities("广东省", {"广州市"});
    addCities("北京市", {"北京市"});
    // Two countries carry CheckTypeID 0 and one carries 5. Only the two with 0 may be offered, so
    // 美国 must not show up.
    exec("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '国家', '中国'), (0, '国家', '日本'), "
         "(5, '国家', '美国')");
    Tfrm_PersonInfo* f = open();
    f->edtProvince->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->edtProvince->count(), 2);
    EXPECT_TRUE(f->edtProvince->currentText().isEmpty()) << "filling the list puts no text in";
    f->edtCountry->setFocus(Qt::TabFocusReason);
    // The expected order tells pinyin apart from the alternatives: ri comes before zhong, whereas
    // both insertion order and Unicode order would put 中国 first.
    EXPECT_EQ(items(f->edtCountry), QStringList({"日本", "中国"})) << "the dictionary for all templates, by pinyin";
    EXPECT_EQ(f->edtCountry->currentText(), "中国");
}

TEST_F(PersonInfoTest, LeavingTheTownPutsItBeforeTheAddress)
{
    Tfrm_PersonInfo* f = open();
    typeInto(f->edtAddress, "科技路1号");
    typeInto(f->edtTown, "城东区");
    // Return moves on to the address, and leaving the town is what joins the two: "城东区" goes in
    // front of "科技路1号".
    QTest::keyClick(f->edtTown, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edtAddress);
    EXPECT_EQ(f->edtAddress->toPlainText(), "城东区科技路1号");

    // The prompt item is no town.
    f->edtTown->setFocus(Qt::TabFocusReason);
    // Item 0 is a hint telling the user to type, yet choosing it makes it the text of the box.
    // Leaving must drop that text and must not put it, or 城东区 a second time, in front of the
    // address.
    f->edtTown->setCurrentIndex(0);
    EXPECT_EQ(f->edtTown->currentText(), "请直接输入");
    f->edtZipcode->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f->edtTown->currentText().isEmpty());
    EXPECT_EQ(f->edtAddress->toPlainText(), "城东区科技路1号");
}

TEST_F(PersonInfoTest, EnterMovesAlongTheChain)
{
    Tfrm_PersonInfo* f = open();
    // Pairs of a box and where Return leads from it. Many side boxes jump straight to the
    // province, and the handset is paired with itself because Return leaves the focus there.
    const struct {
        QWidget* from;
        QWidget* to;
    } chain[] = {
        {f->edtName, f->edtInputCode},   {f->edtInputCode, f->edtBank},   {f->edtIdentity, f->edtBank},
        {f->edtBank, f->edtProvince},    {f->edtBankAcct, f->edtProvince}, {f->edtBankAddr, f->edtProvince},
        {f->edtBankNo, f->edtProvince},  {f->edtRemark, f->edtProvince},  {f->edtDef1, f->edtProvince},
        {f->edtDef2, f->edtProvince},    {f->edtDef3, f->edtProvince},    {f->edtCountry, f->edtProvince},
        {f->edtProvince, f->edtCity},    {f->edtCity, f->edtTown},        {f->edtTown, f->edtAddress},
        {f->edtAddress, f->edtZipcode},  {f->edtZipcode, f->edtContactor}, {f->edtContactor, f->edtPhone},
        {f->edtPhone, f->edtHandset},    {f->edtHandset, f->edtHandset},  {f->edtGroup, f->btSave},
    };
    for (const auto& link : chain) {
        link.from->setFocus(Qt::TabFocusReason);
        // keyClick delivers the key to the named widget even without focus, so a box that could
        // not take the focus would give a misleading result. The ASSERT stops at that box and
        // names it.
        ASSERT_EQ(QApplication::focusWidget(), link.from) << link.from->objectName().toStdString();
        QTest::keyClick(link.from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), link.to)
            << link.from->objectName().toStdString() << " -> " << link.to->objectName().toStdString();
    }
    EXPECT_TRUE(f->edtAddress->toPlainText().isEmpty()) << "Enter in the address box adds no line";
    EXPECT_EQ(count(), 0) << "Enter in the group box only moves to the save button";

    // A key in the kind box chooses the kind and stays there.
    f->cbAcountType->setFocus(Qt::TabFocusReason);
    // The kind starts at 往来单位, and one step up is 我方单位, so an arrow key is enough to choose
    // without opening the list.
    QTest::keyClick(f->cbAcountType, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->cbAcountType);
    EXPECT_EQ(f->cbAcountType->currentText(), "我方单位");
}

TEST_F(PersonInfoTest, EntryLimitsCountGbkBytes)
{
    Tfrm_PersonInfo* f = open();
    f->edtName->setFocus();
    // In GBK a Chinese character takes two bytes and an ASCII letter one. The characters come in
    // one at a time: after 40 of them the 80 bytes are used up and the last 5 commits add nothing.
    for (int i = 0; i < 45; ++i)
        commit(f->edtName, "中");
    EXPECT_EQ(f->edtName->text().size(), 40) << "80 bytes hold 40 Chinese characters";
    f->edtInputCode->setFocus();
    commit(f->edtInputCode, QString(30, QLatin1Char('a')));
    EXPECT_EQ(f->edtInputCode->text(), QString(24, QLatin1Char('a'))) << "a text longer than the box is cut";
    // The same limit is reached again by single key presses, as text committed in one piece and
    // text typed key by key arrive as different events.
    f->edtInputCode->clear();
    QTest::keyClicks(f->edtInputCode, QString(30, QLatin1Char('b')));
    EXPECT_EQ(f->edtInputCode->text(), QString(24, QLatin1Char('b')));
    f->edtBankNo->setFocus();
    // 行号 counts 4 bytes and the ten digits 10, which leaves 10 of the 24 for the next commit; its
    // last character, the X, is dropped.
    commit(f->edtBankNo, "行号1234567890");
    commit(f->edtBankNo, "1234567890X");
    EXPECT_EQ(f->edtBankNo->text(), "行号12345678901234567890") << "24 bytes: 14 taken, 10 of 11 more fit";
    commit(f->edtBankNo, "1");
    EXPECT_EQ(f->edtBankNo->text(), "行号12345678901234567890") << "a full box takes nothing more";
    f->edtAddress->setFocus();
    for (int i = 0; i < 85; ++i)
        commit(f->edtAddress, "路");
    EXPECT_EQ(f->edtAddress->toPlainText().size(), 80);
    typeInto(f->edtProvince, QString(17, QChar(u'省')));
    EXPECT_EQ(f->edtProvince->currentText(), QString(16, QChar(u'省'))) << "34 bytes are cut to 32";

    // What the program puts into a box is not cut.
    f->setAddressText(QString(90, QChar(u'路')));
    // 90 characters are 180 bytes, well above the 80 characters the user could enter, so text set
    // by code goes round the entry limit.
    EXPECT_EQ(f->edtAddress->toPlainText().size(), 90);
}

TEST_F(PersonInfoTest, APastedTextIsCutAtTheLimitWithoutSplittingACharacter)
{
    Tfrm_PersonInfo* f = open();
    // 单位全称 holds 80 bytes: 45 Chinese characters pasted keep the first 40.
    f->edtName->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QString(45, QChar(u'中')));
    QTest::keyClick(f->edtName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->edtName->text(), QString(40, QChar(u'中')));
    // One byte left: a Chinese character does not fit in it, a letter does.
    f->edtName->setText(QString(39, QChar(u'中')) + "a");
    f->edtName->end(false);
    // The box holds 39 × 2 + 1 = 79 bytes. The cut falls at the first character that does not fit,
    // so the b behind 中 is not taken either, although it alone would fit.
    QApplication::clipboard()->setText("中b");
    QTest::keyClick(f->edtName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->edtName->text(), QString(39, QChar(u'中')) + "a") << "half a character is never kept";
    f->edtName->setText(QString(39, QChar(u'中')));
    f->edtName->end(false);
    QApplication::clipboard()->setText("ab中");
    QTest::keyClick(f->edtName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->edtName->text(), QString(39, QChar(u'中')) + "ab");
    // Pasted in the middle, the end of the pasted text goes; what stood after the cursor stays.
    f->edtName->setText(QString(38, QChar(u'中')) + "xy");
    // 38 × 2 + 2 = 78 bytes leave room for two more. "12" goes in at the cursor, "345" is dropped,
    // and the "xy" behind the cursor is not pushed out.
    f->edtName->setCursorPosition(38);
    QApplication::clipboard()->setText("12345");
    QTest::keyClick(f->edtName, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->edtName->text(), QString(38, QChar(u'中')) + "12xy");
    // The address box does the same.
    f->edtAddress->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QString(85, QChar(u'路')));
    QTest::keyClick(f->edtAddress, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->edtAddress->toPlainText(), QString(80, QChar(u'路')));
    // Nothing ran between the pastes: one notice after them names both boxes.
    QApplication::processEvents();
    // The notice is held back until the event loop runs, so the list stays empty until
    // processEvents. 单位全称 appears once although four pastes into it were cut.
    EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + "单位全称、单位地址"});
}

TEST_F(PersonInfoTest, APasteOverABoxsLimitIsToldOnceByItsCaption)
{
    Tfrm_PersonInfo* f = open();
    // A line box, an editable drop-down and the multi-line address.
    const std::pair<QWidget*, QString> boxes[] = {
        {f->edtName, "单位全称"}, {f->edtProvince, "省"}, {f->edtAddress, "单位地址"}};
    for (const auto& [box, caption] : boxes) {
        SCOPED_TRACE(caption.toStdString());
        const int bytes = gbkLimitOf(box);
        // The limit is read from the box, so the sums below follow it. The sample 甲乙 uses 4 bytes,
        // and a smaller box would leave no room to test a partial paste.
        ASSERT_GT(bytes, 4);
        // The limit belongs to the combo box, but keys and pastes have to go to the line edit
        // inside it.
        QWidget* target = box;
        if (auto* c = qobject_cast<QComboBox*>(box))
            target = c->lineEdit();
        target->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const auto textOf = [box] {
            if (auto* m = qobject_cast<QPlainTextEdit*>(box))
                return m->toPlainText();
            if (auto* c = qobject_cast<QComboBox*>(box))
                return c->currentText();
            return qobject_cast<QLineEdit*>(box)->text();
        };
        // A paste that fits says nothing.
        prompts->records.clear();
        // The records were just cleared, so what is found afterwards belongs to this box and not
        // to the one before.
        QApplication::clipboard()->setText("甲乙");
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(textOf(), "甲乙");
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
        // One over the limit keeps what fits, after what stood there, and is told once.
        QApplication::clipboard()->setText(QString(bytes, QChar(u'丙')));
        // As many two-byte characters as the box has bytes are twice what it can hold, so the
        // paste is cut whatever the limit is.
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        // Half the limit is the number of Chinese characters that fit, less the two already there.
        // With 80 bytes that is 40 - 2 = 38, with 32 bytes 16 - 2 = 14.
        EXPECT_EQ(textOf(), "甲乙" + QString(bytes / 2 - 2, QChar(u'丙')));
        EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + caption});
        // A full box takes no more, and the refusal is quiet.
        QTest::keyClicks(target, "x");
        QApplication::processEvents();
        EXPECT_EQ(prompts->texts().size(), 1);
    }
}

TEST_F(PersonInfoTest, TheMnemonicCaptionExplainsTheCode)
{
    Tfrm_PersonInfo* f = open();
    QTest::mouseClick(f->lbInputCode, Qt::LeftButton);
    // Exactly one prompt must exist before records[0] is read; the ASSERT keeps the lines below
    // from indexing an empty list.
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].caption, "message");
    EXPECT_EQ(prompts->records[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(prompts->records[0].text.startsWith("助记码不是必填项目，该项目主要用来辅助输入。"));
    EXPECT_TRUE(prompts->records[0].text.contains("在收方单位输入\"tgl%\"或\"tgl*\"按回车键,调入助记码含有\"tgl\"的第1个单位;"));
}

TEST_F(PersonInfoTest, TheCorrespondentBankTipFollowsTheOverseasCommand)
{
    Tfrm_PersonInfo* f = open();
    EXPECT_FALSE(f->lbTips->isVisible());
    // The tip follows this hook when FormShow runs, so replacing the hook on an open form shows
    // nothing until FormShow is called again.
    PartyPickers::overseasRemittanceShown = [] { return true; };
    f->FormShow();
    EXPECT_TRUE(f->lbTips->isVisible());
}

TEST_F(PersonInfoTest, TheEditorFitsTheRecommendedScreen)
{
    Tfrm_PersonInfo* f = open();
    // 768 pixels less a title bar and a desktop panel.
    EXPECT_LE(f->sizeHint().height(), 700);
    EXPECT_LE(f->height(), 700);
    EXPECT_LE(f->sizeHint().width(), 1024);
}

TEST_F(PersonInfoTest, WindowSizeIsKeptBetweenOpenings)
{
    Tfrm_PersonInfo* f = open();
    f->resize(760, 900);
    QTest::mouseClick(f->btClose, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    // The hidden form is given another size, so 760 × 900 after FormShow can only come from the
    // kept value and not from what the widget last had.
    f->resize(300, 300);
    f->FormShow();
    EXPECT_EQ(f->size(), QSize(760, 900));
}

} // namespace
