// The waybill record: insert, update, copy, reopen and the question on closing, checked in DataKDDTable.
#include "KddFixture.h"

#include <QSet>

using namespace kddtest;

namespace {

// Each test saves through the form and then reads DataKDDTable back, so it checks both the form's
// state and the stored row.
class KddRecordTest : public KddTest {
public:
    // A waybill as the user fills it, hidden fields (set by the batch list and the recognition) included.
    void fillWaybill()
    {
        enterSender();
        enterReceiver();
        typeChinese(ctl(QStringLiteral("zdWPNR")), QStringLiteral("合同文件"));
        typeChinese(ctl(QStringLiteral("zdBz")), QStringLiteral("工作日派送"));
        retype(ctl(QStringLiteral("zdPJBH")), QStringLiteral("SF1001"));
        retype(ctl(QStringLiteral("edtWeight")), QStringLiteral("1.5"));
        retype(ctl(QStringLiteral("edtMoney")), QStringLiteral("23"));
        retype(ctl(QStringLiteral("zdTiJi")), QStringLiteral("0.02"));
        retype(ctl(QStringLiteral("zdBaoZFee")), QStringLiteral("3"));
        typeChinese(ctl(QStringLiteral("cbFromSite")), QStringLiteral("广州"));
        typeChinese(ctl(QStringLiteral("cbDestSite")), QStringLiteral("杭州"));
        // 通用 shows no country boxes: the address book's record filled them.
        for (int n = 1; n <= 5; ++n)
            kdd->setFieldText(QStringLiteral("zdDef%1").arg(n), QStringLiteral("自定义值%1").arg(n));
        kdd->setFieldText(QStringLiteral("zdUserCode"), QStringLiteral("0200000001"));
        kdd->setFieldText(QStringLiteral("zdTime"), QStringLiteral("15"));
        // Items 1 and 2 are ticked; they are saved together in one column as "物品,寄付".
        click(kdd->FDefChecks[1]);
        click(kdd->FDefChecks[2]);
    }
};

TEST_F(KddRecordTest, TheColumnListsCoverTheTableInItsOrder)
{
    QSqlQuery q(billtest::db());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(DataKDDTable)")));
    QStringList table;
    while (q.next())
        if (q.value(1).toString() != QStringLiteral("流水号"))
            table << q.value(1).toString();
    QStringList saved;
    QSet<QString> reopened;
    for (const WaybillRules::Column& c : WaybillRules::savedColumns())
        saved << c.column;
    for (const WaybillRules::Column& c : WaybillRules::reopenedColumns())
        reopened.insert(c.column);
    // Compared as lists, so a column added to the table must also be added to savedColumns() at
    // the same place.
    EXPECT_EQ(saved, table);
    // Every column but the template variant comes back on reopening.
    QSet<QString> expected(table.begin(), table.end());
    expected.remove(QStringLiteral("模板种类"));
    // Compared as sets: for reopening only the presence of a column matters, not its order.
    EXPECT_EQ(reopened, expected);
}

TEST_F(KddRecordTest, InsertUpdateAndCopy)
{
    ASSERT_TRUE(openKdd());
    fillWaybill();
    click(kdd->btSaveCheck);
    ASSERT_EQ(prompts->texts(), QStringList{QStringLiteral("新快递单保存成功！ ")});
    EXPECT_EQ(prompts->records.last().caption, QStringLiteral("提示"));
    ASSERT_EQ(waybillRows(), 1);
    // After an insert FCheckID holds the new row's id; from then on saving updates that row.
    const int id = kdd->FCheckID;
    EXPECT_GT(id, 0);
    EXPECT_EQ(kdd->windowTitle(), QStringLiteral("快递单(通用)-ID=") + QString::number(id));
    // 件数 is 1 although fillWaybill() does not set it, and 金额大写1 is empty because no amount was
    // typed. Both are written with the rest.
    const std::pair<const char*, const char*> columns[] = {
        {"寄件单位", "棠鹭贸易有限公司"}, {"寄件地址", "天河路1号"}, {"寄件国家", "中国"}, {"始发站", "广州"},
        {"寄件省", "广东省"}, {"寄件市县", "广州市"}, {"寄件镇区", "天河区"}, {"寄件联系人", "王五"},
        {"寄件电话", "020-11112222"}, {"寄方手机", "13811112222"}, {"寄方邮编", "510000"}, {"寄件日期", "2026-12-14"},
        {"寄件时间", "15"}, {"收件单位", "样例科技有限公司"}, {"收件地址", "文三路2号"}, {"目的站", "杭州"},
        {"收件国家", "中国"}, {"收件省", "浙江省"}, {"收件市县", "杭州市"}, {"收件联系人", "李四"},
        {"收件电话", "0571-87654321"}, {"收方手机", "13900001111"}, {"收方邮编", "310000"}, {"收件镇区", "西湖区"},
        {"物品内容", "合同文件"}, {"件数", "1"}, {"重量", "1.5"}, {"总费用", "23"}, {"模板种类", "通用"},
        {"快递帐号", "0200000001"}, {"其他选项", "物品,寄付"}, {"快递单号", "SF1001"}, {"备注", "工作日派送"},
        {"体积", "0.02"}, {"包装费", "3"}, {"金额大写1", ""}, {"自定义1", "自定义值1"}, {"自定义2", "自定义值2"},
        {"自定义3", "自定义值3"}, {"自定义4", "自定义值4"}, {"自定义5", "自定义值5"},
    };
    for (const auto& [column, value] : columns)
        EXPECT_EQ(waybillColumn(id, QString::fromUtf8(column)), QString::fromUtf8(value)) << column;
    // The free fields are hidden on 通用 and saved all the same.
    EXPECT_FALSE(kdd->fieldShown(QStringLiteral("zdDef3")));

    // A second click: nothing changed.
    prompts->records.clear();
    click(kdd->btSaveCheck);
    // With no edit since the last save, the form only says so and does not write.
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("没有改动,无需保存~")});

    // An edit updates the same row.
    prompts->records.clear();
    retype(ctl(QStringLiteral("zdPJBH")), QStringLiteral("SF1002"));
    click(kdd->btSaveCheck);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("快递单修改保存成功（要修改成新快递单请先点击【复制】按钮）！ ")});
    // The count stays at 1, so the edit changed the existing row and did not insert another.
    EXPECT_EQ(waybillRows(), 1);
    EXPECT_EQ(waybillColumn(id, QStringLiteral("快递单号")), QStringLiteral("SF1002"));

    // A copy saves as a second row.
    click(kdd->btSaveAs);
    EXPECT_EQ(kdd->windowTitle(), QStringLiteral("已复制保存过的单据为一张新单~"));
    // Copying only resets the id to -1 and leaves the fields; the row is inserted by the next
    // save.
    EXPECT_EQ(kdd->FCheckID, -1);
    click(kdd->btSaveCheck);
    EXPECT_EQ(waybillRows(), 2);
    EXPECT_NE(kdd->FCheckID, id);
    EXPECT_EQ(waybillColumn(kdd->FCheckID, QStringLiteral("收件单位")), QStringLiteral("样例科技有限公司"));
}

TEST_F(KddRecordTest, ThePlaceholderIsSavedAsAnEmptyReceiverAndANewWaybillKeepsTheSender)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    ASSERT_EQ(text(QStringLiteral("zdSKR")), kPlaceholder);
    // The handler is called directly, so its own check is tested whatever state the button is in.
    // A waybill without a row gets only the message.
    kdd->btSaveAsClick();
    EXPECT_TRUE(prompts->saw(QStringLiteral("未保存单据不需要复制即为一张新单！")));
    retype(ctl(QStringLiteral("zdPJBH")), QStringLiteral("SF2001"));
    click(kdd->btSaveCheck);
    ASSERT_EQ(waybillRows(), 1);
    // The hint text in the receiver box must not reach the table as if it were a name.
    EXPECT_EQ(waybillColumn(kdd->FCheckID, QStringLiteral("收件单位")), QString());

    enterReceiver();
    typeChinese(ctl(QStringLiteral("zdWPNR")), QStringLiteral("样品"));
    click(kdd->btNewCheck);
    EXPECT_EQ(kdd->windowTitle(), QStringLiteral("新快递单-ID=-1"));
    EXPECT_EQ(kdd->FCheckID, -1);
    // Nothing is saved under the new waybill yet, so there is nothing to copy.
    EXPECT_FALSE(kdd->btSaveAs->isEnabled());
    for (const char* name : {"zdSKR", "zdSKRLXR", "zdSkrDZ", "zdskrDH", "zdPJBH", "cbDestSite", "zdWPNR", "edtAmount"})
        EXPECT_TRUE(text(QString::fromLatin1(name)).isEmpty()) << name;
    // Receiver, goods and number are cleared for the next parcel, but the sender stays because it
    // is usually the same.
    EXPECT_EQ(text(QStringLiteral("zdHKR")), QStringLiteral("棠鹭贸易有限公司"));
}

TEST_F(KddRecordTest, AReopenedWaybillShowsEveryFieldAndIsAHistoryWaybill)
{
    ASSERT_TRUE(openKdd());
    fillWaybill();
    chooseFormat(QStringLiteral("00000.00  限万位到分"));
    typeAmount(QStringLiteral("116.5"));
    click(kdd->btSaveCheck);
    const int id = kdd->FCheckID;
    // Keeps each box's text by control name, to be compared after reopening.
    QHash<QString, QString> before;
    for (const WaybillRules::Column& c : WaybillRules::reopenedColumns())
        before.insert(c.control, text(c.control));

    click(kdd->btNewCheck);
    // The form is filled with different values first: another amount, an emptied free field,
    // another date and a flipped tick. Anything that reopening fails to overwrite then shows up as
    // a difference.
    typeAmount(QStringLiteral("200"));
    kdd->setFieldText(QStringLiteral("zdDef4"), QString());
    ctl<QDateEdit>(QStringLiteral("SelDate"))->setDate(QDate(2026, 1, 2));
    click(kdd->FDefChecks[1]);
    prompts->records.clear();

    kdd->BrowseOldCheck(QStringLiteral("通用"), QString::number(id));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();
    // DEFCHECK stands for a group of ticks and not a single box, so it is skipped here and checked
    // through getItemCheckTitle().
    for (const WaybillRules::Column& c : WaybillRules::reopenedColumns())
        if (c.control != QStringLiteral("DEFCHECK"))
            EXPECT_EQ(text(c.control), before.value(c.control)) << c.column.toStdString();
    EXPECT_EQ(kdd->getItemCheckTitle(), QStringLiteral("物品,寄付"));
    // The date is split over three boxes: 2026, 12 and 14 join to 20261214, replacing the 2
    // January chosen above.
    EXPECT_EQ(text(QStringLiteral("zdNian")) + text(QStringLiteral("zdYue")) + text(QStringLiteral("zdRi")), QStringLiteral("20261214"));
    EXPECT_EQ(kdd->windowTitle(), QStringLiteral("历史快递单查看（流水号为：") + QString::number(id) + QStringLiteral(")"));
    EXPECT_TRUE(kdd->FSaved);
    EXPECT_TRUE(kdd->FFromHistory);
    EXPECT_TRUE(kdd->btSaveAs->isEnabled());

    // Entering the amount box shows the stored rendering, not the figures of the waybill before.
    click(ctl(QStringLiteral("zdJEDX1")));
    // The chosen format has five whole digits and two decimals, so 116.5 becomes 00116.50 and is
    // written digit by digit as 零零壹壹陆伍零. The 200 typed in between must not come back.
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("零零壹壹陆伍零"));
    leaveAmount();
    // Leaving the box without typing must not format the amount again or raise a message.
    EXPECT_EQ(text(QStringLiteral("zdJEDX1")), QStringLiteral("零零壹壹陆伍零"));
    EXPECT_TRUE(prompts->texts().isEmpty());

    click(kdd->btSaveCheck);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("历史单据不能保存，请点击【复制】后,再保存为新单据！")});
    // A reopened waybill is refused until it is copied, so the stored row cannot be overwritten
    // from the history.
    EXPECT_EQ(waybillRows(), 1);
}

TEST_F(KddRecordTest, ClosingAsksOnceAPartyBoxWasTyped)
{
    // Nothing typed: nothing to lose.
    ASSERT_TRUE(openKdd());
    kdd->btCloseClick();
    settle();
    // The form pointer is null once the form has closed, so openKdd() below starts with a new one.
    EXPECT_FALSE(fmCheckKDD);
    EXPECT_TRUE(prompts->records.isEmpty());

    // A receiver name alone is typed work too.
    ASSERT_TRUE(openKdd());
    typeChinese(ctl(QStringLiteral("zdSKR")), QStringLiteral("只有名称的收件人"));
    ASSERT_FALSE(kdd->FSaved);
    // The answer is queued before closing because the question appears inside btCloseClick().
    prompts->buttons.enqueue(QMessageBox::No);
    kdd->btCloseClick();
    settle();
    EXPECT_FALSE(fmCheckKDD);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("是否保存该快递单？")});
    // Cleared so that the size of 1 below proves the question is asked once only.
    prompts->records.clear();

    ASSERT_TRUE(openKdd());
    enterReceiver();
    prompts->buttons.enqueue(QMessageBox::No);
    kdd->btCloseClick();
    settle();
    EXPECT_FALSE(fmCheckKDD);
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].text, QStringLiteral("是否保存该快递单？"));
    EXPECT_EQ(prompts->records[0].caption, QStringLiteral("关闭快递单"));
    // Answering No closes the form and writes nothing, neither here nor in the case before.
    EXPECT_EQ(waybillRows(), 0);
}

} // namespace
