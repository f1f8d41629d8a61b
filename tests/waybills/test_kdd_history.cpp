// The waybill history driven as a user does: sender and receiver boxes, the template box, sending dates, the
// fee total, late entries, the pickers, the tracking page and reopening a waybill.
#include "KddFixture.h"
#include "history/HistoryFixture.h"

#include "core/IniFile.h"
#include "core/MainCommands.h"
#include "sysdata/PersonManage.h"
#include "waybills/SearchKDD.h"

#include <QAction>
#include <QMenu>
#include <QUrlQuery>

using namespace kddtest;
using namespace Qt::StringLiterals;

namespace {

using historytest::addRow;
using historytest::typeText;
using Hist = historytest::HistoryTest;

// Rows go straight into DataKDDTable with add() before history() opens the window. A row added
// while the window is open shows only after another query, which is why some tests trigger
// nRefresh.
class KddHistoryTest : public KddTest {
public:
    void TearDown() override
    {
        // A test may have closed or deleted the window already. The pointer is then null, and
        // deleting null does nothing. The window goes before the base fixture is taken down.
        delete fmSearch_KDD.data();
        KddTest::TearDown();
    }
    // Returns the id of the new row, which waybillColumn() takes to read the stored value back.
    static int add(const QList<std::pair<QString, QVariant>>& columns)
    {
        return addRow(u"DataKDDTable"_s, columns);
    }
    // Keeps the window in the global fmSearch_KDD so that TearDown can free it. A test that calls
    // this twice must delete the first window itself, because the global is overwritten.
    TfmSearch_KDD* history()
    {
        fmSearch_KDD = new TfmSearch_KDD;
        fmSearch_KDD->show();
        settle();
        return fmSearch_KDD;
    }
    // Gives the numbers in grid order, so comparing with a list checks the sorting as well as the
    // filter.
    static QStringList numbers(const TfmSearch_KDD* f) { return Hist::column(f, u"快递单号"_s); }
    void setSite(const QString& site)
    {
        IniFile ini(path(u"Config.ini"_s));
        ini.writeString(u"Config"_s, u"SiteAddress"_s, site);
        // The value has to be in the file before AppCore gives up its ini object, so flush comes
        // first. Call setSite() before the tracking action is triggered.
        ini.flush();
        AppCore::instance().releaseUserIni();
    }
    void answerValue(const QString& text)
    {
        // The handler runs later, inside the prompt, so it holds its own copy of the text. A
        // dialog of another type is rejected, so an unexpected one is not confirmed by accident.
        prompts->onModal = [text](QDialog* d) {
            if (auto* input = qobject_cast<TfrmInputValue*>(d)) {
                input->edtValue->setEditText(text);
                input->btOKClick();
                return input->result();
            }
            return int(QDialog::Rejected);
        };
    }
};

TEST_F(KddHistoryTest, TheSenderBoxMatchesTheSenderUnitOrContactNeverTheReceiver)
{
    const QString sf = u"顺丰"_s, yt = u"圆通"_s;
    add({{u"快递单号"_s, u"K1"_s}, {u"寄件单位"_s, u"棠鹭贸易有限公司"_s}, {u"收件单位"_s, u"甲"_s}, {u"模板种类"_s, sf}});
    add({{u"快递单号"_s, u"K2"_s}, {u"寄件联系人"_s, u"棠鹭小王"_s}, {u"收件单位"_s, u"乙"_s}, {u"模板种类"_s, sf}});
    // K3 and K4 carry the searched text only on the receiver side, so they would show up if the
    // sender box looked there.
    add({{u"快递单号"_s, u"K3"_s}, {u"寄件单位"_s, u"别家"_s}, {u"收件单位"_s, u"棠鹭分部"_s}, {u"模板种类"_s, sf}});
    add({{u"快递单号"_s, u"K4"_s}, {u"寄件单位"_s, u"别家"_s}, {u"收件联系人"_s, u"棠鹭"_s}, {u"模板种类"_s, sf}});
    add({{u"快递单号"_s, u"K5"_s}, {u"寄件单位"_s, u"棠鹭二厂"_s}, {u"模板种类"_s, yt}});
    TfmSearch_KDD* f = history();
    EXPECT_EQ(f->windowTitle(), u"快递单查询"_s);
    // With no filter the newest row comes first: added K1 to K5, listed K5 to K1.
    EXPECT_EQ(numbers(f), (QStringList{u"K5"_s, u"K4"_s, u"K3"_s, u"K2"_s, u"K1"_s}));
    // This window has no edtJEFrom; the pointer is null and needs a check before use.
    EXPECT_FALSE(f->edtJEFrom);
    typeText(f->payerBox, u"棠鹭"_s);
    click(f->btQur);
    EXPECT_EQ(numbers(f), (QStringList{u"K5"_s, u"K2"_s, u"K1"_s}));
    EXPECT_EQ(f->Pjcount->text(), u"3"_s);
    // Yellow marks a box whose condition is in force; an empty one is white, as the template test
    // checks.
    EXPECT_EQ(historytest::boxColourOf(f->payerBox), QColor(Qt::yellow));
    // Either sender column, and the template as well.
    choose(f->filterTemplate, sf);
    // K5 matches the sender text but has the other template. The two sender comparisons must be
    // grouped before the template is added, or K5 could pass on its unit alone.
    EXPECT_EQ(numbers(f), (QStringList{u"K2"_s, u"K1"_s}));
}

TEST_F(KddHistoryTest, TheReceiverBoxInExactModeMatchesUnitOrContactWhole)
{
    add({{u"快递单号"_s, u"K1"_s}, {u"收件单位"_s, u"李四"_s}});
    add({{u"快递单号"_s, u"K2"_s}, {u"收件联系人"_s, u"李四"_s}});
    // K3 contains the searched name with one more character, and K4 has the exact name on the
    // sender side. Exact mode must drop both.
    add({{u"快递单号"_s, u"K3"_s}, {u"收件联系人"_s, u"李四维"_s}});
    add({{u"快递单号"_s, u"K4"_s}, {u"寄件联系人"_s, u"李四"_s}});
    TfmSearch_KDD* f = history();
    click(f->rbExact);
    typeText(f->filterSKR, u"李四"_s);
    click(f->btQur);
    EXPECT_EQ(numbers(f), (QStringList{u"K2"_s, u"K1"_s}));
    // A waybill number is matched whole too.
    click(f->btClearSKRen);
    typeText(f->numberBox, u"2"_s);
    click(f->btQur);
    // "2" is part of "K2" but not equal to it, so exact mode finds nothing.
    EXPECT_EQ(f->Pjcount->text(), u"0"_s);
    click(f->rbContains);
    // No click on btQur here: switching the mode runs the query again, and "2" now matches inside
    // "K2".
    EXPECT_EQ(numbers(f), QStringList{u"K2"_s});
}

TEST_F(KddHistoryTest, TheTemplateBoxFiltersAndItsEmptyItemDropsTheCondition)
{
    add({{u"快递单号"_s, u"K1"_s}, {u"模板种类"_s, u"顺丰"_s}});
    add({{u"快递单号"_s, u"K2"_s}, {u"模板种类"_s, u"圆通"_s}});
    add({{u"快递单号"_s, u"K3"_s}, {u"模板种类"_s, u"顺丰"_s}});
    TfmSearch_KDD* f = history();
    // The distinct variants, then one empty item.
    ASSERT_EQ(f->filterTemplate->count(), 3);
    // Three rows hold two different templates, so the box has items 0 and 1 for these and the
    // empty one at index 2.
    EXPECT_EQ(f->filterTemplate->itemText(2), QString());
    EXPECT_EQ(f->filterTemplate->currentText(), QString());
    // A choice runs the query by itself.
    choose(f->filterTemplate, u"顺丰"_s);
    EXPECT_EQ(numbers(f), (QStringList{u"K3"_s, u"K1"_s}));
    choose(f->filterTemplate, QString());
    click(f->btQur);
    EXPECT_EQ(f->Pjcount->text(), u"3"_s);
    EXPECT_EQ(historytest::boxColourOf(f->filterTemplate), QColor(Qt::white));
    // "全 部" empties the box too.
    choose(f->filterTemplate, u"圆通"_s);
    EXPECT_EQ(f->Pjcount->text(), u"1"_s);
    click(f->btAll);
    EXPECT_EQ(f->filterTemplate->currentText(), QString());
    // btAll both clears the box and reloads, so the count goes from 1 back to 3 without btQur.
    EXPECT_EQ(f->Pjcount->text(), u"3"_s);
}

TEST_F(KddHistoryTest, SendingDatesIncludeTheRangesFirstAndLastDay)
{
    add({{u"快递单号"_s, u"K0"_s}, {u"寄件日期"_s, u"2026-11-30 23:59:59"_s}});
    add({{u"快递单号"_s, u"K1"_s}, {u"寄件日期"_s, u"2026-12-01 00:00:00"_s}});
    add({{u"快递单号"_s, u"K2"_s}, {u"寄件日期"_s, u"2026-12-14 18:00:00"_s}});
    // K0 lies one second before the range and K3 on the day after it, stored without a time. K1 is
    // the very first second of the first day. K2, at 18:00 on the last day, would be lost if the
    // upper limit were midnight at the start of that day.
    add({{u"快递单号"_s, u"K3"_s}, {u"寄件日期"_s, u"2026-12-15"_s}});
    TfmSearch_KDD* f = history();
    // The box starts ticked, which means dates are ignored; the click unticks it so that Date1 and
    // Date2 count.
    click(f->ckNomatterRQ);
    ASSERT_FALSE(f->ckNomatterRQ->isChecked());
    f->Date1->setDate(QDate(2026, 12, 1));
    f->Date2->setDate(QDate(2026, 12, 14));
    click(f->btQur);
    EXPECT_EQ(numbers(f), (QStringList{u"K2"_s, u"K1"_s}));
}

TEST_F(KddHistoryTest, TheFeeTotalSkipsBlankFees)
{
    TfmSearch_KDD* f = history();
    // An empty list shows nothing after the currency sign, not a zero.
    EXPECT_EQ(f->lbSumMoney->text(), u"总费用汇总:￥"_s);
    EXPECT_FALSE(f->del->isEnabled());
    for (const QVariant& fee : {QVariant(u"12.5"_s), QVariant(u""_s), QVariant(u"   "_s), QVariant(), QVariant(u"7"_s)})
        add({{u"总费用"_s, fee}});
    f->nRefresh->trigger();
    EXPECT_EQ(f->Pjcount->text(), u"5"_s);
    // Empty text, spaces and null add nothing, so the total is 12.5 + 7 = 19.5, while all five
    // rows are still counted.
    EXPECT_EQ(f->lbSumMoney->text(), u"总费用汇总:￥19.5"_s);
}

TEST_F(KddHistoryTest, LateEntriesWriteTheAnswerIntoTheCurrentRow)
{
    TfmSearch_KDD* f = history();
    // Called directly because no menu is opened here; this is the step that enables or disables
    // the entries for the current row.
    f->PopupMenu1Popup();
    EXPECT_FALSE(f->nInputDH->isEnabled());
    EXPECT_FALSE(f->nInputRemark->isEnabled());
    f->nInputDH->trigger(); // nothing to enter into
    EXPECT_TRUE(prompts->records.isEmpty());

    add({{u"快递单号"_s, u"OLD"_s}});
    // The second row is the newest, so it stands at grid row 0, and the OLD row has the id just
    // before it.
    const int id = add({{u"快递单号"_s, QVariant()}, {u"备注"_s, u"旧备注"_s}});
    f->nRefresh->trigger();
    f->PopupMenu1Popup();
    ASSERT_TRUE(f->nInputDH->isEnabled());
    Hist::clickRow(f, 0);
    // The quote in the number would end a string literal if the answer were pasted into the SQL
    // text; it must be stored unchanged.
    answerValue(u"SF'1001"_s);
    f->nInputDH->trigger();
    settle();
    EXPECT_EQ(waybillColumn(id, u"快递单号"_s), u"SF'1001"_s);
    EXPECT_EQ(waybillColumn(id - 1, u"快递单号"_s), u"OLD"_s);
    EXPECT_EQ(numbers(f).first(), u"SF'1001"_s);
    // The row stays current after the write, so the remark below goes to the same waybill without
    // another click.
    EXPECT_EQ(f->DBGrid1->currentIndex().row(), 0);

    answerValue(u"改过的备注"_s);
    f->nInputRemark->trigger();
    settle();
    EXPECT_EQ(waybillColumn(id, u"备注"_s), u"改过的备注"_s);

    // A cancelled prompt changes nothing.
    prompts->onModal = nullptr;
    f->nInputRemark->trigger();
    EXPECT_EQ(waybillColumn(id, u"备注"_s), u"改过的备注"_s);
}

TEST_F(KddHistoryTest, EachPickerAsksItsOwnSideAndTakesTheContactWithoutAName)
{
    TfmSearch_KDD* f = history();
    QStringList asked;
    std::unique_ptr<TPerson> next;
    prompts->onModal = [&](QDialog* d) {
        auto* picker = static_cast<Tfm_PersonManage*>(d);
        asked << picker->edtZHType->text() + u'|' + picker->windowTitle();
        // Ownership moves to the picker and leaves next empty, so it is filled again before the
        // second click.
        picker->SelectedPerson = std::move(next);
        return int(QDialog::Accepted);
    };
    next = TPerson::findByName(u"样例科技有限公司"_s);
    click(f->btChoose1);
    EXPECT_EQ(f->filterSKR->text(), u"样例科技有限公司"_s);
    next = TPerson::findByName(u"棠鹭贸易有限公司"_s);
    // With no full name the box falls back to the contact, here 王五.
    next->setFullName(QString());
    click(f->btChoose2);
    EXPECT_EQ(f->payerBox->text(), u"王五"_s);
    // btChoose1 serves the receiver and asks for 往来单位; btChoose2 serves the sender and asks for
    // 我方单位.
    EXPECT_EQ(asked, (QStringList{u"往来单位|选择收件单位"_s, u"我方单位|选择寄件单位"_s}));
}

struct TrackCase {
    const char* variant;
    const char* number;
};

TEST_F(KddHistoryTest, TheTrackingPageCarriesTheRowsVariantAndNumberIntact)
{
    setSite(u"https://svc.example.test/"_s);
    // The second case is made of characters with a meaning in a URL: a raw & would start a new
    // key, # would cut off the rest, and %41 would turn into A. The third shows that an empty
    // number still sends its key.
    const TrackCase cases[] = {
        {"顺丰速运", "SF1234567890"},
        {"申通&韵达", "A&kddno=1#2+3%41 x"},
        {"EMS", ""},
    };
    for (const TrackCase& c : cases) {
        exec(u"delete from DataKDDTable"_s);
        add({{u"快递单号"_s, QString::fromUtf8(c.number)}, {u"模板种类"_s, QString::fromUtf8(c.variant)}});
        TfmSearch_KDD* f = history();
        launcher->urls.clear();
        f->N1->trigger();
        ASSERT_EQ(launcher->urls.size(), 1) << c.variant;
        const QUrl url = launcher->urls.first();
        EXPECT_EQ(url.host(), u"svc.example.test"_s);
        EXPECT_EQ(url.path(), u"/help/kddsearch"_s);
        const QUrlQuery query(url);
        QStringList keys;
        for (const auto& [key, value] : query.queryItems())
            keys << key;
        // A value that was not encoded would show up here as an extra or repeated key.
        EXPECT_EQ(keys, (QStringList{u"typekey"_s, u"kddno"_s, u"pname"_s, u"ptype"_s, u"ver"_s})) << c.variant;
        // The default decoding may leave some characters percent-encoded, so full decoding is
        // needed to compare with the original text.
        EXPECT_EQ(query.queryItemValue(u"typekey"_s, QUrl::FullyDecoded), QString::fromUtf8(c.variant));
        EXPECT_EQ(query.queryItemValue(u"kddno"_s, QUrl::FullyDecoded), QString::fromUtf8(c.number));
        EXPECT_EQ(query.queryItemValue(u"pname"_s), u"TGLSWP_DIVA"_s);
        delete f;
    }
}

TEST_F(KddHistoryTest, WithoutASiteTheTrackingPageOpensNothing)
{
    add({{u"快递单号"_s, u"SF1"_s}, {u"模板种类"_s, u"顺丰"_s}});
    TfmSearch_KDD* f = history();
    f->N1->trigger();
    EXPECT_TRUE(launcher->urls.isEmpty());
}

TEST_F(KddHistoryTest, TheWaybillFormsOpenButtonListsSavedWaybillsAndReopensOne)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    enterReceiver();
    ASSERT_TRUE(kdd->btSaveCheckClick());
    const int saved = kdd->FCheckID;
    kdd->btNewClick();
    // The form no longer holds the saved id, so finding it again at the end proves that it came
    // from the history window.
    ASSERT_EQ(kdd->FCheckID, -1);
    // A QPointer turns null when its window is deleted, which is how the test sees that the window
    // was freed.
    QPointer<TfmSearch_KDD> shown;
    prompts->onModal = [&](QDialog* d) {
        shown = qobject_cast<TfmSearch_KDD*>(d);
        if (shown) {
            shown->show();
            settle();
            Hist::clickRow(shown, 0);
            click(shown->btOpenView);
        }
        return 0;
    };
    click(kdd->btOpenCheck);
    settle();
    EXPECT_FALSE(shown); // reopening closed and freed it
    EXPECT_FALSE(fmSearch_KDD);
    EXPECT_EQ(kdd->FCheckID, saved);
    EXPECT_TRUE(kdd->FFromHistory);
    EXPECT_EQ(text(u"zdSKR"_s), u"样例科技有限公司"_s);
}

} // namespace
