// The recognition dialog opened from the waybill form's button, handing the party over to the waybill.
#include "KddFixture.h"

#include "waybills/MatchAddr.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

using namespace kddtest;

const QString kAddress = u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道88号（310001）"_s;

// Runs the dialog from a real waybill form. Modal calls are intercepted so that the dialog stays
// visible while the test works its buttons, and the results are read back from the waybill's
// fields.
class MatchAddrHandOverTest : public KddTest {
public:
    void SetUp() override
    {
        KddTest::SetUp();
        // show() does not block as a modal loop would, so control returns to the test with the
        // dialog still open. Other dialogs are not shown and simply answer 0.
        prompts->onModal = [](QDialog* d) {
            if (qobject_cast<TfrmMatchAddr*>(d)) {
                d->show();
                QApplication::processEvents();
            }
            return 0;
        };
    }
    void TearDown() override
    {
        // The global pointer would carry the form into the next test. It goes before the base
        // fixture is torn down; deleting a null pointer is harmless when no dialog was opened.
        delete frmMatchAddr.data();
        KddTest::TearDown();
    }
    // The user copies the text, then clicks "地址串识别(&W)".
    TfrmMatchAddr* paste(const QString& text)
    {
        // The clipboard must be filled before the click, because the dialog recognises its content
        // while opening.
        QGuiApplication::clipboard()->setText(text);
        kdd->btPaste->click();
        settle();
        return frmMatchAddr;
    }
};

TEST_F(MatchAddrHandOverTest, ReceiverWithBothRemarkOptions)
{
    ASSERT_TRUE(openKdd());
    TfrmMatchAddr* form = paste(kAddress);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->FBatchMode);
    EXPECT_TRUE(form->btPasteToFJR->isEnabled());
    EXPECT_FALSE(form->btPasteNoClose->isVisible());
    // A click toggles, and the starting state depends on the stored options, so the box is clicked
    // only when it is not yet ticked.
    if (!form->ckRemark->isChecked())
        click(form->ckRemark);
    if (!form->ckWPNR->isChecked())
        click(form->ckWPNR);
    typeChinese(form->edtRemark, u"鲜花一束"_s);
    click(form->btPasteToSJR);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(text(u"zdSKRLXR"_s), u"王小明"_s);
    EXPECT_EQ(text(u"zdSKRS"_s), u"广东省"_s);
    EXPECT_EQ(text(u"zdSKRXS"_s), u"云海市"_s);
    EXPECT_EQ(text(u"edtSJRTown"_s), u"青石区"_s);
    EXPECT_EQ(text(u"zdSkrDZ"_s), u"示范大道88号"_s);
    EXPECT_EQ(text(u"zdskrDH"_s), u"021-55501234"_s);
    EXPECT_EQ(text(u"skrHandset"_s), u"13900001111"_s);
    EXPECT_EQ(text(u"zdSKRYB"_s), u"310001"_s);
    // With both options ticked, the one typed remark lands in the goods box and in the remark box.
    EXPECT_EQ(text(u"zdWPNR"_s), u"鲜花一束"_s);
    EXPECT_EQ(text(u"zdBz"_s), u"鲜花一束"_s);
    // The pointer is asserted before it is dereferenced in the next check.
    ASSERT_TRUE(kdd->FReceiver);
    EXPECT_EQ(kdd->FReceiver->Contact(), u"王小明"_s);
    EXPECT_EQ(AppCore::instance().configValue(u"ckRemark"_s), u"checked"_s);
}

// A county pasted alone, the longest name the regions ship: its province and city come with it, and the
// waybill prints each box as the form shows it.
TEST_F(MatchAddrHandOverTest, ACountyAloneBringsItsRegionAndPrintsAsTheFormShowsIt)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    TfrmMatchAddr* form = paste(u"双江拉祜族佤族布朗族傣族自治县勐勐镇彩云路1号 岩温 13912345678"_s);
    ASSERT_TRUE(form);
    click(form->btPasteToSJR);
    EXPECT_EQ(text(u"zdSKRS"_s), u"云南省"_s);
    EXPECT_EQ(text(u"zdSKRXS"_s), u"临沧市"_s);
    EXPECT_EQ(text(u"edtSJRTown"_s), u"双江拉祜族佤族布朗族傣族自治县"_s);
    EXPECT_EQ(text(u"zdSkrDZ"_s), u"勐勐镇彩云路1号"_s);
    EXPECT_EQ(text(u"zdSKRLXR"_s), u"岩温"_s);
    // Earlier prompts are dropped so that the empty list checked below speaks for the printing
    // alone.
    prompts->records.clear();
    click(kdd->btPrint1);
    ASSERT_EQ(begins(), 1);
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join(u'|').toStdString();
    const QStringList out = printed();
    // The town is left out of this loop because it is printed in two pieces and would not be found
    // as one entry.
    for (const QString& box : {u"zdSKRS"_s, u"zdSKRXS"_s, u"zdSkrDZ"_s, u"zdSKRLXR"_s})
        EXPECT_TRUE(out.contains(text(box))) << box.toStdString() << " in " << out.join(u'|').toStdString();
    // The town's box holds it in two lines: printed whole, one line after the other.
    const qsizetype first = out.indexOf(u"双江拉祜族佤族布"_s);
    ASSERT_GE(first, 0) << out.join(u'|').toStdString();
    // The 15-character name splits into 8 and 7 characters. value() yields an empty string past
    // the end, so a missing second line fails the comparison instead of crashing.
    EXPECT_EQ(out.value(first) + out.value(first + 1), text(u"edtSJRTown"_s));
}

TEST_F(MatchAddrHandOverTest, ReceiverWithoutRemarkOptionsLeavesGoodsAndRemark)
{
    // The options are read when the dialog is created, so they are stored before anything is
    // opened.
    AppCore::instance().setConfigByname(u"ckRemark"_s, u"no"_s);
    AppCore::instance().setConfigByname(u"ckWPNR"_s, u"no"_s);
    ASSERT_TRUE(openKdd());
    kdd->setFieldText(u"zdWPNR"_s, u"文件"_s);
    kdd->setFieldText(u"zdBz"_s, u"易碎"_s);
    TfrmMatchAddr* form = paste(kAddress);
    ASSERT_FALSE(form->ckRemark->isChecked());
    ASSERT_FALSE(form->ckWPNR->isChecked());
    // The remark is typed although both options are off: it must reach neither box, and the texts
    // entered beforehand stay.
    typeChinese(form->edtRemark, u"鲜花一束"_s);
    click(form->btPasteToSJR);
    EXPECT_EQ(text(u"zdSKRLXR"_s), u"王小明"_s);
    EXPECT_EQ(text(u"zdWPNR"_s), u"文件"_s);
    EXPECT_EQ(text(u"zdBz"_s), u"易碎"_s);
}

TEST_F(MatchAddrHandOverTest, SenderAndMissingContact)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    // The receiver is remembered to prove that handing over a sender leaves it alone.
    const QString receiver = text(u"zdSKRLXR"_s);
    TfrmMatchAddr* form = paste(u"广东省 云海市 青石区示范大道88号 13900001111"_s);
    click(form->btPasteToFJR);
    EXPECT_TRUE(prompts->saw(u":),联系人不能为空，但未能识别出来，请手工调整或输入！"_s));
    EXPECT_TRUE(form->isVisible());
    // The refused hand-over must not have written part of the party into the sender's boxes.
    EXPECT_EQ(text(u"zdHKRLXR"_s), QString());

    typeChinese(form->edtName, u"赵六"_s);
    click(form->btPasteToFJR);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(text(u"zdHKRLXR"_s), u"赵六"_s);
    EXPECT_EQ(text(u"hkrHandset"_s), u"13900001111"_s);
    EXPECT_EQ(text(u"zdHkrDZ"_s), u"示范大道88号"_s);
    EXPECT_EQ(text(u"zdSKRLXR"_s), receiver);
}

} // namespace
