// The waybill form as a user drives it: opening, parties and pickers, the amount box, the options.
#include "KddFixture.h"

#include "core/LayoutCache.h"
#include "sysdata/PersonInfo.h"

using namespace kddtest;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class KddFormTest : public KddTest {};

TEST_F(KddFormTest, OpensFromItsCommandOnTheDefaultTemplate)
{
    main->runCommand(QStringLiteral("m_CloseALL"));
    main->runCommand(QStringLiteral("m_new_kdd"));
    settle();
    // The command returns no form, so the fixture's pointer is taken from the global one that the
    // command sets.
    kdd = fmCheckKDD.data();
    ASSERT_TRUE(kdd);
    EXPECT_EQ(kdd->FCheckTypeID, kGeneral);
    EXPECT_EQ(kdd->windowTitle(), QStringLiteral("快递单（通用）-ID=-1"));
    EXPECT_EQ(kdd->property("tag").toInt(), kGeneral);
    // The template gives the receiver placeholder; the date is today's.
    EXPECT_EQ(text(QStringLiteral("zdSKR")), kPlaceholder);
    // Joined without separators, so a wrong year, month or day shows in one comparison.
    EXPECT_EQ(text(QStringLiteral("zdNian")) + text(QStringLiteral("zdYue")) + text(QStringLiteral("zdRi")),
              QStringLiteral("20261214"));
    // The waybill's own option bar; the bank bills' options are not shown.
    for (QWidget* w : std::initializer_list<QWidget*>{kdd->cfgDestSiteIsCity, kdd->cfgWantPrintRQ, kdd->cfgJEDXFormat,
                                                      kdd->btRmember, kdd->ckHandset2Phone, kdd->ckPrintSJROnly,
                                                      kdd->ckPrintFJROnly})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // isVisible is false also when a parent is hidden, whereas isHidden above asks only whether
    // the widget itself was hidden.
    EXPECT_FALSE(kdd->cfgMoneyType->isVisible());
    EXPECT_FALSE(kdd->cfgNoPrtDate->isVisible());
    EXPECT_EQ(kdd->cfgJEDXFormat->currentText(), QStringLiteral("打印小写金额"));
    EXPECT_TRUE(kdd->cfgWantPrintRQ->isChecked());
    // The signature and the origin station take the first entry of their dictionaries.
    const QStringList signatures = LayoutCache().loadDMListByName(QStringLiteral("发件人签名"), QStringLiteral("0,10"));
    // first() needs a non-empty list, hence the assertion. The origin station below uses value(0),
    // which gives an empty string for an empty dictionary.
    ASSERT_FALSE(signatures.isEmpty());
    EXPECT_EQ(text(QStringLiteral("zdSign")), signatures.first());
    EXPECT_EQ(text(QStringLiteral("cbFromSite")),
              LayoutCache().loadDMListByName(QStringLiteral("始发站"), QStringLiteral("0,10")).value(0));
    // Toolbar: the paste button after the receiver button.
    EXPECT_TRUE(kdd->btPaste->isVisible());
    EXPECT_EQ(kdd->btSaveSKRen->text(), QStringLiteral("存收件人"));
    // x() is relative to the parent widget, so these comparisons give the toolbar order only while
    // the buttons share one parent.
    EXPECT_LT(kdd->btSaveSKRen->x(), kdd->btPaste->x());
    EXPECT_LT(kdd->btPaste->x(), kdd->btOpenCheck->x());
    // The batch list and the repeat print are reached from the toolbar, as on the acceptance draft.
    EXPECT_TRUE(kdd->btMultiPrintS->isVisibleTo(kdd));
    // Asks whether the button would show once the form does, so it doesn't depend on the form
    // being on screen.
    EXPECT_TRUE(kdd->btMultiPrintF->isVisibleTo(kdd));
    EXPECT_EQ(kdd->btMultiPrintS->text(), QStringLiteral("批量打印"));
    EXPECT_EQ(kdd->btMultiPrintF->text(), QStringLiteral("重复打印"));
    EXPECT_FALSE(kdd->bt2CheckJZD->isVisible());
    // One bill form at a time.
    main->runCommand(QStringLiteral("m_new_kdd"));
    // The form opened above is still open, so the second command has to be refused with this
    // prompt.
    EXPECT_TRUE(prompts->saw(QStringLiteral("请先关闭打开的单据！")));
}

TEST_F(KddFormTest, PartiesComeFromTheAddressBookAndACancelledPickerEmptiesTheSide)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    enterSender();
    // Pairs of field name and expected text, receiver first and then sender. They mirror the
    // address book records that enterReceiver and enterSender choose, so a change to those records
    // has to be made here too.
    const std::pair<const char*, const char*> expected[] = {
        {"zdSKR", "样例科技有限公司"}, {"zdSKRLXR", "李四"},    {"zdSKRS", "浙江省"},   {"zdSKRXS", "杭州市"},
        {"edtSJRTown", "西湖区"},      {"zdSkrDZ", "文三路2号"}, {"zdskrDH", "0571-87654321"}, {"skrHandset", "13900001111"},
        {"edtCountryDest", "中国"},    {"zdSKRYB", "310000"},   {"zdHKR", "棠鹭贸易有限公司"}, {"zdHKRLXR", "王五"},
        {"zdhkrDH", "020-11112222"},   {"hkrHandset", "13811112222"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(text(QString::fromLatin1(name)), QString::fromUtf8(value)) << name;
    // The form keeps the party object beside the texts in the boxes, and both have to agree.
    ASSERT_TRUE(kdd->FReceiver);
    EXPECT_EQ(kdd->FReceiver->FullName(), QStringLiteral("样例科技有限公司"));

    // The picker is cancelled: the sender's ten fields are emptied.
    auto* shape = ctl(QStringLiteral("shpHKR"));
    ASSERT_TRUE(shape && shape->isVisible());
    // Only a release is sent, with no press before it, so the shape has to open the picker on the
    // release.
    QTest::mouseRelease(shape, Qt::LeftButton, {}, shape->rect().center());
    settle();
    for (const char* name : {"zdHKR", "zdHKRLXR", "zdHKRS", "zdHKRXS", "edtFJRTown", "zdHkrDZ", "zdhkrDH", "hkrHandset",
                             "edtCountryFrom", "zdHKRYB"})
        EXPECT_TRUE(text(QString::fromLatin1(name)).isEmpty()) << name;
    // Cancelling drops the stored party along with its texts, and only on its own side: the
    // receiver's name has to survive.
    EXPECT_FALSE(kdd->FSender);
    EXPECT_EQ(text(QStringLiteral("zdSKR")), QStringLiteral("样例科技有限公司"));
}

// Two boxes overflow in one entry for different reasons, the postcode by its bytes and the address
// by its lines, and the user has to get a single message that covers both.
TEST_F(KddFormTest, APartyLongerThanItsBoxesIsCutWithOneNoticeNamingThem)
{
    // What the party editor stores: a 32-digit postcode, a 160-byte address of many short lines.
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("第%1栋").arg(i);
    // Changed before the form opens, in the record that enterSender picks. The values bind in
    // order, postcode and then address.
    exec(QStringLiteral("update CKPersonalInfoTable set [邮编] = ?, [地址] = ? where [助记码] = 'TLMY'"),
         {QString(32, u'5'), lines.join(u'\n')});
    ASSERT_TRUE(openKdd());
    // Prompts from opening the form are dropped, so the count below belongs to the sender alone.
    prompts->records.clear();
    enterSender();
    // Of the 32 digits the first six stay.
    EXPECT_EQ(text(QStringLiteral("zdHKRYB")), QString(6, u'5'));
    const QString address = text(QStringLiteral("zdHkrDZ"));
    EXPECT_TRUE(lines.join(u'\n').startsWith(address));
    // Together with the prefix check this proves that only the end was lost. The exact length is
    // left open because it depends on the address's print box.
    EXPECT_LT(address.size(), lines.join(u'\n').size());
    int notices = 0;
    for (const QString& t : prompts->texts()) {
        // Either header counts as a notice, so two separate messages, one for each kind of cut,
        // would make the count 2 and fail.
        if (!t.startsWith(TBillForm::kCutNotice) && !t.startsWith(kLengthCutHeader))
            continue;
        ++notices;
        // Each cut worded by what cut it: the bytes the postcode box holds, the lines of the address's print box.
        EXPECT_TRUE(t.startsWith(kLengthCutHeader + QStringLiteral("寄方邮编"))) << t.toStdString();
        // The address part has to start on a new line inside the same message, after the postcode
        // part.
        EXPECT_TRUE(t.contains(u'\n' + TBillForm::kCutNotice + QStringLiteral("寄方地址"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("寄方邮编"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("寄件人地址")) || t.contains(QStringLiteral("寄方地址"))) << t.toStdString();
    }
    EXPECT_EQ(notices, 1);
    // A party that fits says nothing.
    prompts->records.clear();
    // The receiver's postcode 310000 has exactly six digits, so it also covers the case that just
    // fits.
    enterReceiver();
    EXPECT_EQ(text(QStringLiteral("zdSKRYB")), QStringLiteral("310000"));
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(KddFormTest, ADropDownEntryLongerThanItsBoxIsCutWithANotice)
{
    // A Chinese character takes two bytes in the box limits, so these are 80 and 100 bytes against
    // limits of 32 and 50.
    const QString station = QString(40, u'站'), signature = QString(50, u'签');
    // Added before the form opens, so that its drop-down lists hold the long entries.
    exec(QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '始发站', ?), (0, '发件人签名', ?)"),
         {station, signature});
    ASSERT_TRUE(openKdd());
    struct Case {
        const char* box;
        QString entry;
        // Counted in bytes, not characters.
        int limit;
        const char* caption;
    } cases[] = {{"cbFromSite", station, 32, "始发站"}, {"zdSign", signature, 50, "寄件人签名"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = ctl<QComboBox>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        box->setFocus();
        settle();
        // Cleared after the focus has moved, so only prompts raised by the pick are judged.
        prompts->records.clear();
        pick(box, c.entry);
        // Half the byte limit is the number of Chinese characters kept: 32 bytes leave 16 of the
        // 40, and 50 bytes leave 25 of the 50.
        EXPECT_EQ(text(QString::fromLatin1(c.box)), c.entry.left(c.limit / 2));
        // A list entry longer than the bytes the box holds.
        EXPECT_TRUE(prompts->saw(kLengthCutHeader + QString::fromUtf8(c.caption)))
            << prompts->texts().join(u'|').toStdString();
    }
}

TEST_F(KddFormTest, TheHourBoxTakesTwoCharacters)
{
    ASSERT_TRUE(openKdd());
    // Characters beyond the second are dropped, so 12345 leaves 12.
    retype(ctl(QStringLiteral("zdTime")), QStringLiteral("12345"));
    EXPECT_EQ(text(QStringLiteral("zdTime")), QStringLiteral("12"));
}

// Each row types an amount under one format and checks both the text shown after leaving the box
// and whether the invalid number prompt came.
TEST_F(KddFormTest, TheAmountBoxUnderEachFormat)
{
    ASSERT_TRUE(openKdd());
    const QString numberMessage = QStringLiteral("请输入有效数字，例如：116.5。 不接受全角数字,请尽量用小键盘输入~");
    struct Case {
        const char* format;
        const char* typed;
        const char* shown;
        bool message;
    };
    // The digit formats pad to a fixed width: 116.5 under five whole digits and two decimals
    // becomes 00116.50, written 零零壹壹陆伍零. Zero is shown as a single 零, not padded. 1234567 has
    // seven whole digits where five fit, so the box itself shows the refusal and no prompt comes.
    // Text that is no number stays as typed with a prompt, but under the plain figures format
    // 116,5 passes without one.
    const Case cases[] = {
        {"00000.00  限万位到分", "116.5", "零零壹壹陆伍零", false},
        {"000000    限十万位无小数", "116", "零零零壹壹陆", false},
        {"00000.0   限万位到角", "1234567", "超出位数限制", false},
        {"00000.00  限万位到分", "0", "零", false},
        {"打印中国传统大写金额", "116.5", "壹佰壹拾陆元伍角整", false},
        {"00000.00  限万位到分", "116,5", "116,5", true},
        {"00000.00  限万位到分", "1.2.3", "1.2.3", true},
        {"0000      限千位无小数", ".", ".", true},
        {"00000.00  限万位到分", "５", "５", true},
        {"打印小写金额", "116,5", "116,5", false},
    };
    for (const Case& c : cases) {
        // Cleared before the format is chosen, so a prompt raised by rendering the previous row's
        // amount again counts as well.
        prompts->records.clear();
        chooseFormat(QString::fromUtf8(c.format));
        typeAmount(QString::fromUtf8(c.typed));
        EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QString::fromUtf8(c.shown)) << c.format << " " << c.typed;
        // Compared for equality, so an unexpected prompt fails just as a missing one does.
        EXPECT_EQ(prompts->saw(numberMessage), c.message) << c.format << " " << c.typed;
    }
}

// The typed figures are kept apart from the text on display, so a lossy format never alters the
// amount.
TEST_F(KddFormTest, AFormatChangeRendersTheFiguresAgainAndEnteringGivesThemBack)
{
    ASSERT_TRUE(openKdd());
    chooseFormat(QStringLiteral("00000.00  限万位到分"));
    typeAmount(QStringLiteral("116.5"));
    ASSERT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("零零壹壹陆伍零"));
    chooseFormat(QStringLiteral("打印小写金额"));
    // The figures come back exactly, though the box held only Chinese digits before the change.
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("116.5"));
    chooseFormat(QStringLiteral("000000    限十万位无小数"));
    // This format has no decimals, so 116.5 is rounded to 117 and padded to six digits, 000117.
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("零零零壹壹柒"));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();
    // Entering shows the figures; leaving unchanged renders them as before.
    click(ctl(QStringLiteral("zdJEDX1")));
    // Shows 116.5 and not 117: the rounding touched the rendered text, not the stored figures.
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("116.5"));
    leaveAmount();
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("零零零壹壹柒"));
    // The tooltip carries the exact figures while the box shows the rounded digits.
    EXPECT_EQ(ctl(QStringLiteral("zdJEDX1"))->toolTip(), QStringLiteral("116.5"));
}

TEST_F(KddFormTest, HandsetMergeIntoTheReceiverPhone)
{
    ASSERT_TRUE(openKdd());
    retype(ctl(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234"));
    retype(ctl(QStringLiteral("skrHandset")), QStringLiteral("139"));
    click(kdd->ckHandset2Phone);
    // The doubled backslash is one character in the box; it parts the phone from the handset.
    EXPECT_EQ(text(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234\\139"));
    // Calling the handler directly leaves the box ticked, where a click would untick it. This runs
    // the merge twice in a row, and the phone must not become 0571-1234\139\139.
    kdd->ckHandset2PhoneClick(); // ticked once more: nothing added
    EXPECT_EQ(text(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234\\139"));
    click(kdd->ckHandset2Phone);
    // Unticking takes off just the part that the merge added.
    EXPECT_EQ(text(QStringLiteral("zdskrDH")), QStringLiteral("0571-1234"));
    retype(ctl(QStringLiteral("zdskrDH")), QString());
    QTest::keyClick(ctl(QStringLiteral("zdskrDH")), Qt::Key_Backspace);
    click(kdd->ckHandset2Phone);
    // With no phone to join to, the handset goes in alone, without a leading backslash.
    EXPECT_EQ(text(QStringLiteral("zdskrDH")), QStringLiteral("139"));
}

TEST_F(KddFormTest, AHiddenHandsetFillsAnEmptyPhone)
{
    // Template 11 is a copy of the general one without the receiver's handset field.
    cloneGeneral(11, QStringLiteral("无手机"), {QStringLiteral("SKRHANDSET")});
    // The default mark moves from template 10 to 11 before the form opens, because the form picks
    // its template from it.
    exec(QStringLiteral("update CKTypeTable set IsDefault = '0' where CheckTypeID = 10"));
    exec(QStringLiteral("update CKTypeTable set IsDefault = '默认' where CheckTypeID = 11"));
    ASSERT_TRUE(openKdd());
    // The rest has no meaning on another template, so the test stops here if the default was not
    // followed.
    ASSERT_EQ(kdd->FCheckTypeID, 11);
    EXPECT_FALSE(kdd->fieldShown(QStringLiteral("skrHandset")));
    // Lives on the stack and is handed over by address, so the form must not take ownership of it.
    TPerson receiver;
    receiver.setFullName(QStringLiteral("手机客户"));
    receiver.setMobile(QStringLiteral("13700000000"));
    kdd->setReceiver(&receiver);
    EXPECT_EQ(text(QStringLiteral("zdskrDH")), QStringLiteral("13700000000"));
    // Where the template shows the handset, the phone stays empty.
    kdd->cbFirstTypeName->setCurrentText(QStringLiteral("通用"));
    // Called by hand, so the switch of template doesn't rest on a signal from the combo box.
    kdd->cbFirstTypeNameChange();
    // The receiver is cleared first, otherwise the phone filled in under template 11 could still
    // be there and hide what this template does.
    kdd->setReceiver(nullptr);
    kdd->setReceiver(&receiver);
    EXPECT_TRUE(text(QStringLiteral("zdskrDH")).isEmpty());
}

TEST_F(KddFormTest, TheDestinationFollowsTheReceiverCity)
{
    ASSERT_TRUE(openKdd());
    typeChinese(ctl(QStringLiteral("zdSKRXS")), QStringLiteral("宁波市"));
    // With the option off, the destination is left alone.
    EXPECT_NE(text(QStringLiteral("cbDestSite")), QStringLiteral("宁波市"));
    click(kdd->cfgDestSiteIsCity);
    // Ticking copies the city that is already there, without waiting for the next change.
    EXPECT_EQ(text(QStringLiteral("cbDestSite")), QStringLiteral("宁波市"));
    // Set by code instead of typed: the destination has to follow this way of changing the field
    // too.
    kdd->setFieldText(QStringLiteral("zdSKRXS"), QStringLiteral("温州市"));
    EXPECT_EQ(text(QStringLiteral("cbDestSite")), QStringLiteral("温州市"));
    kdd->setFieldText(QStringLiteral("zdSKRXS"), QString());
    // An emptied city empties the destination; the old station must not stay behind.
    EXPECT_TRUE(text(QStringLiteral("cbDestSite")).isEmpty());
}

TEST_F(KddFormTest, TheProvincePickerWritesBackToItsField)
{
    ASSERT_TRUE(openKdd());
    click(ctl(QStringLiteral("zdSKRS")));
    ASSERT_TRUE(kdd->Cb_S->isVisible());
    // The picker remembers which field it was opened for; that is where the choice is written.
    EXPECT_EQ(kdd->FPickTarget, ctl(QStringLiteral("zdSKRS")));
    // Laid exactly over the field, which needs both to share one parent for their coordinates to
    // match.
    EXPECT_EQ(kdd->Cb_S->geometry(), ctl(QStringLiteral("zdSKRS"))->geometry());
    ASSERT_GT(kdd->Cb_S->count(), 0);
    pick(kdd->Cb_S, kdd->Cb_S->itemText(0));
    // The province is written at once, while the picker is still open; the click on another field
    // afterwards only closes it.
    EXPECT_EQ(text(QStringLiteral("zdSKRS")), kdd->Cb_S->itemText(0));
    click(ctl(QStringLiteral("zdPJBH")));
    EXPECT_FALSE(kdd->Cb_S->isVisible());

    // The remark list opens over the remark on a double click and writes back when left.
    auto* remark = ctl<QPlainTextEdit>(QStringLiteral("zdBz"));
    // A plain text edit gets its mouse events through the viewport, so the double click is sent
    // there.
    QTest::mouseDClick(remark->viewport(), Qt::LeftButton, {}, remark->viewport()->rect().center());
    settle();
    ASSERT_TRUE(kdd->cbBZ->isVisible());
    EXPECT_EQ(kdd->cbBZ->geometry(), remark->geometry());
    ASSERT_GT(kdd->cbBZ->count(), 0);
    pick(kdd->cbBZ, kdd->cbBZ->itemText(0));
    // Unlike the province, the remark is checked only after the focus has moved on, since leaving
    // the list is what writes it back.
    click(ctl(QStringLiteral("zdPJBH")));
    EXPECT_FALSE(kdd->cbBZ->isVisible());
    EXPECT_EQ(text(QStringLiteral("zdBz")), kdd->cbBZ->itemText(0));
}

TEST_F(KddFormTest, TheCityPickerListsTheCitiesOfItsSideAndTheDestinationFollows)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    // Ticked before the pick, so the chosen city has to reach the destination as well.
    click(kdd->cfgDestSiteIsCity);
    click(ctl(QStringLiteral("zdSKRXS")));
    ASSERT_TRUE(kdd->Cb_XS->isVisible());
    EXPECT_EQ(kdd->FPickTarget, ctl(QStringLiteral("zdSKRXS")));
    ASSERT_GE(kdd->Cb_XS->findText(QStringLiteral("宁波市")), 0);
    // findText gives -1 for a missing entry. The receiver is in 浙江省, so 宁波市 is listed and 广州市, a
    // city of 广东省, is not.
    EXPECT_LT(kdd->Cb_XS->findText(QStringLiteral("广州市")), 0);
    pick(kdd->Cb_XS, QStringLiteral("宁波市"));
    click(ctl(QStringLiteral("zdPJBH")));
    EXPECT_FALSE(kdd->Cb_XS->isVisible());
    EXPECT_EQ(text(QStringLiteral("zdSKRXS")), QStringLiteral("宁波市"));
    EXPECT_EQ(text(QStringLiteral("cbDestSite")), QStringLiteral("宁波市"));
    // The sender's city box lists the sender province's cities.
    kdd->setFieldText(QStringLiteral("zdHKRS"), QStringLiteral("广东省"));
    click(ctl(QStringLiteral("zdHKRXS")));
    ASSERT_TRUE(kdd->Cb_XS->isVisible());
    EXPECT_GE(kdd->Cb_XS->findText(QStringLiteral("广州市")), 0);
    // Both sides share one picker, so this fails if the list is not filled again and still holds
    // the receiver's cities.
    EXPECT_LT(kdd->Cb_XS->findText(QStringLiteral("宁波市")), 0);
}

TEST_F(KddFormTest, SavingTheReceiverOpensThePartyEditorWithItsFields)
{
    ASSERT_TRUE(openKdd());
    QStringList shown;
    // Set before the button is clicked, because the editor is modal and runs inside that click.
    // The hook copies the editor's fields and rejects the dialog; any other dialog is rejected
    // without being recorded.
    prompts->onModal = [&shown](QDialog* d) {
        if (auto* editor = qobject_cast<Tfrm_PersonInfo*>(d))
            shown << editor->edtName->text() << editor->edtContactor->text() << editor->edtPhone->text()
                  << editor->edtCity->currentText() << editor->cbAcountType->currentText();
        return int(QDialog::Rejected);
    };
    typeChinese(ctl(QStringLiteral("zdSKRLXR")), QStringLiteral("赵六"));
    retype(ctl(QStringLiteral("zdskrDH")), QStringLiteral("021-5555"));
    // The city is typed into the picker laid over the city box; leaving the picker writes it back.
    typeChinese(ctl(QStringLiteral("zdSKRXS")), QStringLiteral("上海市"));
    click(ctl(QStringLiteral("zdPJBH")));
    EXPECT_EQ(text(QStringLiteral("zdSKRXS")), QStringLiteral("上海市"));
    click(kdd->btSaveSKRen);
    // The placeholder is no name.
    EXPECT_TRUE(text(QStringLiteral("zdSKR")).isEmpty());
    // The empty first entry proves that the placeholder was not passed on as a name. Exactly five
    // entries also mean that the editor opened once: a second opening would add five more.
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("赵六"), QStringLiteral("021-5555"), QStringLiteral("上海市"),
                                  QStringLiteral("往来单位")}));
}

TEST_F(KddFormTest, OptionsAreRememberedPerTemplateButTheMergeStartsUnticked)
{
    ASSERT_TRUE(openKdd());
    click(kdd->cfgDestSiteIsCity);
    click(kdd->cfgWantPrintRQ);
    chooseFormat(QStringLiteral("000.0     限百位到角"));
    click(kdd->ckHandset2Phone);
    click(kdd->btRmember);
    EXPECT_TRUE(prompts->saw(QStringLiteral("打印勾选及选项已记住！")));
    // Each option is stored under the control's own name together with the template number, here
    // 10.
    EXPECT_EQ(scalar(QStringLiteral("select DMValue from DMTable where CheckTypeID = 10 and DMName = 'cfgJEDXFormat'")).toString(),
              QStringLiteral("000.0     限百位到角"));
    // A count of zero converts to false, so this expects no row for the merge under any template.
    EXPECT_FALSE(scalar(QStringLiteral("select count(*) from DMTable where DMName = 'ckHandset2Phone'")).toBool());

    kdd->btCloseClick();
    settle();
    // The old form has to be gone, so that the options seen next were read from the table and not
    // left in the same widgets.
    ASSERT_FALSE(fmCheckKDD);
    ASSERT_TRUE(openKdd());
    EXPECT_TRUE(kdd->cfgDestSiteIsCity->isChecked());
    // Ticked by default and clicked once above, so off is the remembered state.
    EXPECT_FALSE(kdd->cfgWantPrintRQ->isChecked());
    EXPECT_EQ(kdd->cfgJEDXFormat->currentText(), QStringLiteral("000.0     限百位到角"));
    // It was ticked when the options were remembered, yet the new form starts with it off.
    EXPECT_FALSE(kdd->ckHandset2Phone->isChecked());
    // The date option hides its five controls when unticked.
    for (const char* name : {"zdNian", "zdYue", "zdRi", "zdTime", "SelDate"})
        EXPECT_FALSE(kdd->fieldShown(QString::fromLatin1(name))) << name;
}

TEST_F(KddFormTest, ShowingAControlAgainKeepsWhatItHolds)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    // Printing the sender only hides the receiver's side, including the destination.
    click(kdd->ckPrintFJROnly);
    for (const char* name : {"zdSKR", "zdSKRLXR", "zdSkrDZ", "cbDestSite", "skrHandset"})
        EXPECT_FALSE(kdd->fieldShown(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(kdd->fieldShown(QStringLiteral("zdHKR")));
    click(kdd->ckPrintFJROnly);
    EXPECT_TRUE(kdd->fieldShown(QStringLiteral("zdSKR")));
    // Hiding must not clear a field: the name entered before the two clicks has to be there again.
    EXPECT_EQ(text(QStringLiteral("zdSKR")), QStringLiteral("样例科技有限公司"));
    // The same on the sender side and for the date.
    click(kdd->ckPrintSJROnly);
    EXPECT_FALSE(kdd->fieldShown(QStringLiteral("zdSign")));
    click(kdd->ckPrintSJROnly);
    EXPECT_TRUE(kdd->fieldShown(QStringLiteral("zdHKR")));
    click(kdd->cfgWantPrintRQ);
    // The second click ticks the date option again; the year has to return as it was.
    click(kdd->cfgWantPrintRQ);
    EXPECT_EQ(text(QStringLiteral("zdNian")), QStringLiteral("2026"));
}

} // namespace
