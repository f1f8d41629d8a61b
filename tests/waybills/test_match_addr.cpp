/*
 * Drives the address recognition dialog as a user would: text goes on the clipboard, the dialog is
 * opened, and its boxes, its recogniser and the prompts it raised are compared with expected
 * values. Text runs from the clipboard through a length cut and normalising into the memo and the
 * boxes, and from there to the static addReceiverAndGoods hook in batch mode. The tests reach the
 * dialog through frmMatchAddr and share the clipboard, configuration and database with it, so
 * whatever the dialog reads while opening has to be set before it is opened.
 */
#include "MatchAddrFixture.h"
#include "support/ModalDriver.h"

#include "core/Functions.h"
#include "widgets/GbkLimit.h"
#include "widgets/LimitNotice.h"

#include <QSplitter>
#include <QTabBar>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

using R = AddressRecognizer;

const QString kNotice = u"剪切板中没有复制地址内容~"_s;
const QString kAddress = u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道88号（310001）"_s;

TEST_F(MatchAddrTest, ShortClipboardShowsTheNotice)
{
    // Eleven digits, two spaces, two Chinese characters of two bytes each and "ab" make 11 + 2 + 4
    // + 2 = 19 bytes, the longest text that still gets the notice.
    const QString nineteen = u"13900001111 王五 ab"_s;
    ASSERT_EQ(gbkLength(nineteen), 19);
    // What an earlier opening recognised goes.
    TfrmMatchAddr* form = openWith(kAddress);
    // The box has to be filled first, or the empty boxes checked below would not prove that
    // reopening cleared them.
    ASSERT_EQ(form->edtAddress->currentText(), u"示范大道88号"_s);
    form = openWith(nineteen);
    EXPECT_EQ(form->windowTitle(), u"棠鹭软件-收发件人资料识别"_s);
    // The notice stands as it is: it is not normalised or recognised as an address.
    EXPECT_EQ(form->memoFrom->toPlainText(), kNotice);
    // The recogniser's texts and the combo boxes are both checked, because a stale value in either
    // would belong to the previous address.
    for (int b = 0; b < R::BoxCount; ++b)
        EXPECT_EQ(form->recognizer().text(R::Box(b)), QString()) << b;
    EXPECT_EQ(form->edtAddress->currentText(), QString());
    EXPECT_FALSE(form->memoFrom->toPlainText().contains(u"13900001111"_s));
    EXPECT_EQ(form->edtHandset->currentText(), QString());
    EXPECT_EQ(form->edtName->currentText(), QString());

    // One byte more is an address to recognise.
    setClipboard(nineteen + u'c');
    // The button reads the clipboard again without reopening the dialog; at 20 bytes the text
    // passes the length check.
    form->btPasteClipboord->click();
    EXPECT_EQ(form->edtHandset->currentText(), u"13900001111"_s);
    EXPECT_FALSE(form->memoFrom->toPlainText().contains(kNotice));
}

TEST_F(MatchAddrTest, TheRemarkTabsShowWhereverTheSplitterStands)
{
    TfrmMatchAddr* form = openWith(kAddress);
    ASSERT_TRUE(form);
    form->resize(900, form->height());
    QApplication::processEvents();
    // True when each tab lies wholly inside the bar. The count is compared too, because a bar
    // without tabs would skip the loop and pass.
    const auto allTabsShown = [form] {
        for (int i = 0; i < form->TabControl1->count(); ++i)
            if (!form->TabControl1->rect().contains(form->TabControl1->tabRect(i)))
                return false;
        return form->TabControl1->count() == 3;
    };
    EXPECT_TRUE(allTabsShown());
    // The splitter dragged as far right as it goes.
    form->Splitter1->setSizes({10000, 1});
    // The new pane sizes reach the tab bar through layout events, which must run before its
    // rectangles are read.
    QApplication::processEvents();
    EXPECT_TRUE(allTabsShown()) << form->TabControl1->width();
    // A QSplitter can collapse a pane to width 0; the pane with the tabs must keep some width even
    // when asked for 1 against 10000.
    EXPECT_GT(form->Splitter1->sizes().value(1), 0);
}

TEST_F(MatchAddrTest, LongClipboardIsCutAt1024Bytes)
{
    // This is 5 + 4 + 1 + 5 + 11 + 1 = 27 bytes, so 996 "x" follow it to fill the text up to byte
    // 1023.
    const QString head = u"姓名:王五 手机:13900001111 "_s;
    // The character that would take bytes 1024 and 1025 does not fit and is left out whole.
    const QString text = head + QString(1023 - gbkLength(head), u'x') + u"国 手机:13800002222 后面的内容"_s;
    const QString clip = text + QString(1100 - gbkLength(text), u'y');
    ASSERT_EQ(gbkLength(clip), 1100);
    // The result is 1023 bytes long, one short of the limit, because half of a two-byte character
    // cannot be kept.
    EXPECT_EQ(gbkLeft(clip, 1024), head + QString(1023 - gbkLength(head), u'x'));
    TfrmMatchAddr* form = openWith(clip);
    // One handset shows that recognition ran on the cut text: the second number lies behind the
    // cut.
    EXPECT_EQ(form->recognizer().box(R::Handset).items, QStringList{u"13900001111"_s});
    EXPECT_FALSE(form->memoFrom->toPlainText().contains(u"国"_s));
    EXPECT_FALSE(form->memoFrom->toPlainText().contains(u"13800002222"_s));
}

TEST_F(MatchAddrTest, PasteRecognisesIntoTheBoxes)
{
    TfrmMatchAddr* form = openWith(kAddress);
    EXPECT_EQ(form->edtName->currentText(), u"王小明"_s);
    EXPECT_EQ(form->edtPhone->currentText(), u"021-55501234"_s);
    EXPECT_EQ(form->edtHandset->currentText(), u"13900001111"_s);
    EXPECT_EQ(form->edtProvince->currentText(), u"广东省"_s);
    EXPECT_EQ(form->edtCity->currentText(), u"云海市"_s);
    EXPECT_EQ(form->edtTown->currentText(), u"青石区"_s);
    EXPECT_EQ(form->edtAddress->currentText(), u"示范大道88号"_s);
    EXPECT_EQ(form->edtZipcode->currentText(), u"310001"_s);
    // The memo shows the normalised text: the full-width commas of the clipboard have become ASCII
    // ones.
    EXPECT_TRUE(form->memoFrom->toPlainText().contains(u"地址:王小明,021-55501234,13900001111,广东省 云海市"_s));

    // "含省市" puts province, city and town in front at once; unticking takes them out again.
    click(form->ckContainProviceCity);
    EXPECT_EQ(form->edtAddress->currentText(), u"广东省云海市青石区示范大道88号"_s);
    click(form->ckContainProviceCity);
    EXPECT_EQ(form->edtAddress->currentText(), u"示范大道88号"_s);
}

TEST_F(MatchAddrTest, SamplesOfEachFormat)
{
    // The clipboard is empty, so the values checked below can only come from the samples that
    // Button2 loads.
    TfrmMatchAddr* form = openWith(QString());
    click(form->ckOtherAddr);
    EXPECT_TRUE(form->lbAnounce->text().startsWith(u"  通用地址匹配格式~"_s));
    // The same button loads a different sample depending on which format is ticked, so the tick
    // must be clicked first.
    form->Button2->click();
    EXPECT_EQ(form->edtCompany->currentText(), u"棠鹭软件发展有限公司"_s);
    EXPECT_EQ(form->edtName->currentText(), u"刘建国"_s);
    EXPECT_EQ(form->cbCountry->currentText(), u"中国"_s);
    EXPECT_EQ(form->edtAddress->currentText(), u"示范大道XX苑大厦15XX-棠鹭软件测试地址"_s);

    click(form->ckPaiPaiAddr);
    form->Button2->click();
    EXPECT_EQ(form->edtName->currentText(), u"李华明"_s);
    EXPECT_EQ(form->edtAddress->currentText(), u"XX园大厦北座XX层XX号-软件测试"_s);

    click(form->ckEachNetAddr);
    EXPECT_EQ(form->lbAnounce->text(), u"  暂时不支持特别对待易趣的收货地址，请用其他地址匹配！"_s);
}

TEST_F(MatchAddrTest, NoContactShowsTheMessageAndHandsNothingOver)
{
    int handed = 0;
    // The hook is static and the lambda holds a reference to a local, so it must not be called
    // once this test has returned. The comma expression counts the call and then reports success.
    TfrmMatchAddr::addReceiverAndGoods = [&handed](const TPersonKDD&) { return ++handed, true; };
    setClipboard(u"广东省 云海市 青石区示范大道88号 13900001111"_s);
    TfrmMatchAddr::openForBatch();
    TfrmMatchAddr* form = frmMatchAddr;
    ASSERT_EQ(form->edtName->currentText(), QString());
    click(form->btPasteToSJR);
    EXPECT_TRUE(prompts->saw(u":),联系人不能为空，但未能识别出来，请手工调整或输入！"_s));
    EXPECT_EQ(handed, 0);
    // After a refusal the dialog stays open with the focus in the contact box, so the missing
    // value can be typed at once.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->edtName->hasFocus());

    // A typed contact is enough.
    typeChinese(form->edtName, u"赵六"_s);
    click(form->btPasteToSJR);
    EXPECT_EQ(handed, 1);
}

TEST_F(MatchAddrTest, TheBatchHandOverRunsThroughTheRealDialogs)
{
    QStringList handed;
    TfrmMatchAddr::addReceiverAndGoods = [&handed](const TPersonKDD& p) { return handed << p.Contact(), true; };
    setClipboard(kAddress);
    ModalDriver::useRealDialogs();
    ModalDriver driver;
    // The handler is registered and the driver started before the dialog opens, because the checks
    // after openForBatch() expect the click to have happened by the time it returns.
    driver.on<TfrmMatchAddr>([](TfrmMatchAddr* form) {
        EXPECT_EQ(form->edtName->currentText(), u"王小明"_s);
        QTest::mouseClick(form->btPasteToSJR, Qt::LeftButton);
    });
    driver.start();
    TfrmMatchAddr::openForBatch();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(handed, QStringList{u"王小明"_s});
    // Deletions requested with deleteLater() wait for the event loop; running them here settles
    // whether the form is gone, and the next check accepts a deleted form as well as a hidden one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmMatchAddr.isNull() || !frmMatchAddr->isVisible()) << "the hand-over closes the form";
}

TEST_F(MatchAddrTest, TypedContactIsKeptAfterLeavingTheBox)
{
    TfrmMatchAddr* form = openWith(kAddress);
    // The clipboard holds a different name, so a box that took the clipboard when losing focus
    // would be noticed.
    setClipboard(u"李四"_s);
    typeChinese(form->edtName, u"赵六"_s);
    form->edtRemark->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->edtName->currentText(), u"赵六"_s);
    // The recogniser must follow the typed text, not keep the name it found in the paste.
    EXPECT_EQ(form->recognizer().text(R::Name), u"赵六"_s);
    EXPECT_EQ(clipboard(), u"李四"_s);
}

TEST_F(MatchAddrTest, CtrlVInTheContactBoxTakesTheCleanedClipboard)
{
    TfrmMatchAddr* form = openWith(kAddress);
    setClipboard(u"李四\r\n"_s);
    form->edtName->setFocus();
    // The key goes to the line edit inside the combo box, since that is the widget that receives
    // typing in an editable combo.
    QTest::keyClick(form->edtName->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->edtName->currentText(), u"李四"_s);
    EXPECT_EQ(form->recognizer().text(R::Name), u"李四"_s);
    // The clipboard itself is also expected to read back without the line end, not just the box.
    EXPECT_EQ(clipboard(), u"李四"_s);
}

TEST_F(MatchAddrTest, StoringARemark)
{
    // The seeded value is filed under another DMName than the one a new remark gets, yet it counts
    // as a duplicate below: the value decides, not the name.
    exec(u"insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '物品内容', '鲜花')"_s);
    TfrmMatchAddr* form = openWith(kAddress);
    auto count = [this] { return scalar(u"select count(*) from DMTable where DMValue like '%鲜花%'"_s).toInt(); };

    click(form->btShowOrHideRemarkList);
    EXPECT_EQ(prompts->texts().value(0), u"未输入附注内容~"_s);

    typeChinese(form->edtRemark, u"鲜花"_s);
    click(form->btShowOrHideRemarkList);
    EXPECT_EQ(prompts->records.last().text, u"\"鲜花\" 已经存在！"_s);
    EXPECT_EQ(prompts->records.last().caption, u"提示"_s);
    EXPECT_EQ(count(), 1);

    // A new remark is stored as text, quotes and all, and the dictionary list shows it.
    typeChinese(form->edtRemark, u" 鲜花'); drop table DMTable; -- "_s);
    click(form->btShowOrHideRemarkList);
    EXPECT_EQ(prompts->records.last().text, u"添加基础资料\"附注内容\"成功！"_s);
    // The typed text had a space at both ends and is found without them, so it is trimmed before
    // storing. That the query still works also shows the table was not dropped.
    EXPECT_EQ(scalar(u"select DMName from DMTable where DMValue = ? and CheckTypeID = 0"_s,
                     {u"鲜花'); drop table DMTable; --"_s})
                  .toString(),
              u"附注内容"_s);
    EXPECT_EQ(form->TabControl1->currentIndex(), 0);
    EXPECT_EQ(form->lstWuPingOrRemark->findItems(u"鲜花'); drop table DMTable; --"_s, Qt::MatchExactly).size(), 1);
}

TEST_F(MatchAddrTest, HistoryGoodsListsAtMost200AndIsReadOnce)
{
    QSqlDatabase db = AppCore::instance().database();
    // One transaction saves a commit for every one of the 250 rows.
    db.transaction();
    for (int i = 0; i < 250; ++i)
        exec(u"insert into DataKDDTable ([物品内容], [备注]) values (?, ?)"_s,
             {u"物品%1"_s.arg(i), i % 2 ? u"备注A"_s : u"备注B"_s});
    // This row repeats a goods text and leaves the remark NULL; the remark tab must not gain an
    // entry from it.
    exec(u"insert into DataKDDTable ([物品内容]) values ('物品1')"_s);
    db.commit();

    TfrmMatchAddr* form = openWith(kAddress);
    form->TabControl1->setCurrentIndex(1);
    // There are 250 different goods texts, so the list stops at its cap of 200.
    EXPECT_EQ(form->lstWuPingOrRemark->count(), 200);
    form->TabControl1->setCurrentIndex(2);
    // The rows alternate between two remarks, so duplicates collapse to two entries.
    EXPECT_EQ(form->lstWuPingOrRemark->count(), 2);

    // With the table emptied, an unchanged count of 200 shows that the list comes from the first
    // read and not from a new query.
    exec(u"delete from DataKDDTable"_s);
    form->TabControl1->setCurrentIndex(1);
    EXPECT_EQ(form->lstWuPingOrRemark->count(), 200);

    // A double click copies the entry into the remark box.
    QListWidgetItem* item = form->lstWuPingOrRemark->item(0);
    // visualItemRect() gives viewport coordinates, so the mouse events must be sent to the
    // viewport for the point to hit the item.
    const QRect r = form->lstWuPingOrRemark->visualItemRect(item);
    QTest::mouseClick(form->lstWuPingOrRemark->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(form->lstWuPingOrRemark->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(form->edtRemark->toPlainText(), item->text());
}

TEST_F(MatchAddrTest, RemarkOptionsAreReadAtCreationAndStoredOnClick)
{
    // These must be set before the dialog is created. The value "checked" ticks a box; "yes" does
    // not, as ckWPNR shows.
    AppCore::instance().setConfigByname(u"ckRemark"_s, u"checked"_s);
    AppCore::instance().setConfigByname(u"ckWPNR"_s, u"yes"_s);
    AppCore::instance().setConfigByname(u"checkContainSS"_s, u"checked"_s);
    TfrmMatchAddr* form = openWith(kAddress);
    EXPECT_TRUE(form->ckRemark->isChecked());
    EXPECT_FALSE(form->ckWPNR->isChecked());
    EXPECT_TRUE(form->ckContainProviceCity->isChecked());
    // The stored option already applies to the first recognition, without a click.
    EXPECT_EQ(form->edtAddress->currentText(), u"广东省云海市青石区示范大道88号"_s);

    click(form->ckRemark);
    click(form->ckWPNR);
    click(form->ckContainProviceCity);
    EXPECT_EQ(AppCore::instance().configValue(u"ckRemark"_s), u"no"_s);
    EXPECT_EQ(AppCore::instance().configValue(u"ckWPNR"_s), u"checked"_s);
    // "checkContainSS" is only read.
    EXPECT_EQ(AppCore::instance().configValue(u"checkContainSS"_s), u"checked"_s);
}

TEST_F(MatchAddrTest, BatchModeWithoutTheBatchListHandsNothingOverAndStaysOpen)
{
    setClipboard(kAddress);
    TfrmMatchAddr::openForBatch();
    TfrmMatchAddr* form = frmMatchAddr;
    EXPECT_TRUE(form->FBatchMode);
    EXPECT_FALSE(form->btPasteToFJR->isEnabled());
    EXPECT_TRUE(form->btPasteNoClose->isVisible());
    // No batch list is attached yet, so the click has nowhere to deliver to: the dialog neither
    // closes nor raises a prompt. This relies on the static hook being unset when the test starts.
    click(form->btPasteToSJR);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(prompts->texts().isEmpty());

    // The batch list appends; "2.0" keeps the dialog open, "2.2" closes it.
    QList<TPersonKDD> added;
    TfrmMatchAddr::addReceiverAndGoods = [&added](const TPersonKDD& p) { return added << p, true; };
    typeChinese(form->edtRemark, u"鲜花"_s);
    click(form->btPasteNoClose);
    EXPECT_TRUE(form->isVisible());
    click(form->btPasteToSJR);
    EXPECT_FALSE(form->isVisible());
    // Both buttons append one party. The size is asserted because the lines below index into the
    // list.
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0].Contact(), u"王小明"_s);
    EXPECT_EQ(added[0].Mobile(), u"13900001111"_s);
    EXPECT_EQ(added[0].GoodsDesc(), u"鲜花"_s);
    // The destination station is taken from the recognised city.
    EXPECT_EQ(added[0].DestStation(), u"云海市"_s);

    // Opened from the waybill form again, the sender button is back and the keep-open button hidden.
    TfrmMatchAddr::openForWaybill(nullptr);
    // The same form object is reused, so opening it for a waybill has to undo what batch mode
    // changed on the buttons.
    EXPECT_EQ(frmMatchAddr.data(), form);
    EXPECT_FALSE(form->FBatchMode);
    EXPECT_TRUE(form->btPasteToFJR->isEnabled());
    EXPECT_FALSE(form->btPasteNoClose->isVisible());
}

TEST_F(MatchAddrTest, LimitsCountGbkBytes)
{
    TfrmMatchAddr* form = openWith(kAddress);
    // Thirty characters of two bytes fill the 60-byte limit exactly.
    typeChinese(form->edtRemark, QString(30, u'花'));
    EXPECT_EQ(form->edtRemark->toPlainText(), QString(30, u'花'));
    // The commit event delivers the character as an input method does; accepting it would make 62
    // bytes.
    QInputMethodEvent more;
    more.setCommitString(u"花"_s);
    QApplication::sendEvent(form->edtRemark, &more);
    EXPECT_EQ(gbkLength(form->edtRemark->toPlainText()), 60);
}

TEST_F(MatchAddrTest, APasteOverABoxsLimitKeepsWhatFitsAndIsToldOnceByItsCaption)
{
    TfrmMatchAddr* form = openWith(kAddress);
    struct Case {
        QPlainTextEdit* box;
        QString caption;
    };
    for (const Case& k : {Case{form->memoFrom, u"需要识别的内容"_s}, Case{form->edtRemark, u"附注内容"_s}}) {
        SCOPED_TRACE(k.caption.toStdString());
        const int bytes = gbkLimitOf(k.box);
        // The two characters typed below already take four bytes, so a smaller limit would leave
        // no room for a paste.
        ASSERT_GT(bytes, 4);
        k.box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        selectAllByKeys(k.box);
        QTest::keyClick(k.box, Qt::Key_Delete);
        commitText(k.box, u"头尾"_s);
        // textCursor() returns a copy, so the cursor moved between the two characters takes effect
        // only once it is set back.
        QTextCursor c = k.box->textCursor();
        c.setPosition(1);
        k.box->setTextCursor(c);
        // A paste that fits says nothing.
        prompts->records.clear();
        setClipboard(u"中"_s);
        QTest::keyClick(k.box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(k.box->toPlainText(), u"头中尾"_s);
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
        // One over the limit is cut at the paste: what stood after the cursor stays.
        setClipboard(QString(bytes, u'粘'));
        QTest::keyClick(k.box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        // Three characters are already in the box, so the paste gets half the byte limit minus
        // three. With the remark box's 60 bytes that is 30 - 3 = 27 characters, and the box ends
        // up exactly full.
        EXPECT_EQ(k.box->toPlainText(), u"头中"_s + QString(bytes / 2 - 3, u'粘') + u"尾"_s);
        // Comparing the whole list proves a single message: the records were cleared before the
        // first paste, which added none.
        EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + k.caption});
    }
}

TEST_F(MatchAddrTest, TheClipboardTakenByItsButtonIsToldWhenTheBoxHoldsLessOfIt)
{
    TfrmMatchAddr* form = openWith(kAddress);
    const int bytes = gbkLimitOf(form->memoFrom);
    ASSERT_GT(bytes, 4);
    // A clipboard that fits says nothing.
    prompts->records.clear();
    setClipboard(kAddress);
    form->btPasteClipboord->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    // One that does not keeps what fits of it and is told once, by the box's caption.
    const QString longer = kAddress + QString(bytes, u'x');
    setClipboard(longer);
    form->btPasteClipboord->click();
    QApplication::processEvents();
    // The address stands at the front of the clipboard, so it survives the cut and is still
    // recognised.
    EXPECT_EQ(form->edtHandset->currentText(), u"13900001111"_s);
    EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + u"需要识别的内容"_s});
}

TEST_F(MatchAddrTest, CompanyBoxEmptiedOnEveryClickOfItsTick)
{
    TfrmMatchAddr* form = openWith(u"公司:棠鹭软件发展有限公司\r\n姓名:刘建国\r\n手机:13900001111"_s);
    ASSERT_EQ(form->edtCompany->currentText(), u"棠鹭软件发展有限公司"_s);
    click(form->CheckBox1);
    EXPECT_EQ(form->edtCompany->currentText(), QString());
    // The recogniser's text must go as well as the box's, so that the two do not disagree about
    // the company.
    EXPECT_EQ(form->recognizer().text(R::Company), QString());
}

} // namespace
