// Bill numbers from the history lists as a user handles them: blank numbers registered on the cheque and the
// wire-transfer lists, one row's number changed, and drafts numbered from a start number.
#include "HistoryFixture.h"

#include "history/BillNumberPanel.h"
#include "sysdata/PersonManage.h"

#include <QMenu>
#include <QSpinBox>

namespace {

using namespace historytest;

// Lists the numbers in the order the rows were written, whatever order a grid shows them in.
QStringList numbersOf(const QString& table)
{
    QStringList out;
    QSqlQuery q(AppCore::instance().database());
    q.exec(u"select [票据编号] from "_s + table + u" order by [流水号]"_s);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

class NumberPanelTest : public HistoryTest {
protected:
    // Opens the panel and fills the range; the own unit is picked through the address book.
    void fillPanel(TNumberedHistoryForm* f, const QString& from, const QString& to, int length = 8,
                   const QString& prefix = QString())
    {
        // The ASSERT ends only this helper when the panel fails to open. An empty prefix leaves
        // the prefix box untouched.
        click(f->btRecordNOs);
        ASSERT_TRUE(f->panelImport->isVisible());
        typeText(f->panelImport->edtBH1, from);
        typeText(f->panelImport->edtBH2, to);
        f->panelImport->CtlLen->setValue(length);
        if (!prefix.isEmpty())
            typeText(f->panelImport->edtQianZhui, prefix);
    }
    void pickOwnUnit(TNumberedHistoryForm* f)
    {
        // Stands in for the user in the address book: it notes the window title, sets the chosen
        // person directly and accepts. The handler is removed after the click so that it cannot
        // answer a later dialog.
        prompts->onModal = [this](QDialog* d) {
            auto* picker = qobject_cast<Tfm_PersonManage*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            pickerTitle = picker->windowTitle();
            picker->SelectedPerson = TPerson::findByName(u"棠鹭贸易有限公司"_s);
            return int(QDialog::Accepted);
        };
        click(f->panelImport->Button5);
        prompts->onModal = nullptr;
    }
    // Picks a row of the grid as the current one, nothing else selected.
    static void makeCurrent(THistoryForm* f, int row)
    {
        // Making an index current also selects it in an item view. The second clearing goes
        // through the selection model, which drops the selection but keeps the current index, so
        // the row is current and unselected.
        f->DBGrid1->clearSelection();
        f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(row, 1));
        f->DBGrid1->selectionModel()->clearSelection();
    }
    QString pickerTitle;
};

// Follows a whole registration on the cheque list: range, prefix, unit and template go into the
// panel, and each of them is then looked up in the written rows. The blanks around 7 and before AB
// are typed on purpose and must not reach a number.
TEST_F(NumberPanelTest, TheChequeRegistersARangeWithItsUnitAndTemplate)
{
    addRow(u"DataZPTable"_s, {{u"票据编号"_s, u"A1"_s}, {u"收款人全称"_s, u"旧"_s}});
    auto* f = openForm<TfmSearch_ZP>();
    EXPECT_FALSE(f->panelImport->isVisible());
    fillPanel(f, u" 7 "_s, u"9"_s, 8, u" AB"_s);
    // Leaving the prefix box trims it.
    f->panelImport->edtBH1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->panelImport->edtQianZhui->text(), u"AB"_s);
    pickOwnUnit(f);
    EXPECT_EQ(pickerTitle, u"选取支票账户"_s);
    EXPECT_EQ(f->panelImport->cbCompany->text(), u"棠鹭贸易有限公司"_s);
    EXPECT_EQ(f->panelImport->cbKHH->text(), u"示例银行城东支行"_s);
    EXPECT_EQ(f->panelImport->cbZH->text(), u"6200001234567890"_s);
    // The template list fills on its first entry with the enabled cheque variants.
    f->panelImport->cbTemplateName->setFocus();
    QApplication::processEvents();
    ASSERT_GT(f->panelImport->cbTemplateName->count(), 0);
    const QString variant = f->panelImport->cbTemplateName->itemText(0);
    f->panelImport->cbTemplateName->setCurrentIndex(0);

    // Earlier prompts are dropped, so the closing message has to be the only one the import
    // raises.
    prompts->records.clear();
    click(f->panelImport->btStartImport);
    EXPECT_EQ(prompts->texts(), QStringList{u"登记结束！"_s});
    EXPECT_FALSE(f->panelImport->isVisible());
    EXPECT_TRUE(f->panelImport->lbStatus->text().isEmpty());
    // The length of 8 counts the digits without the prefix: 7 is padded to 00000007 and becomes
    // AB00000007. The seeded A1 has the lowest 流水号 and stays first.
    EXPECT_EQ(numbersOf(u"DataZPTable"_s),
              (QStringList{u"A1"_s, u"AB00000007"_s, u"AB00000008"_s, u"AB00000009"_s}));
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec(u"select [票据状态], [模板种类], [出票人全称], [出票人账号], [付款行名称], [金额] "
                       "from DataZPTable where [票据编号] = 'AB00000008'"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"未用"_s);
    EXPECT_EQ(q.value(1).toString(), variant);
    EXPECT_EQ(q.value(2).toString(), u"棠鹭贸易有限公司"_s);
    EXPECT_EQ(q.value(3).toString(), u"6200001234567890"_s);
    EXPECT_EQ(q.value(4).toString(), u"示例银行城东支行"_s);
    EXPECT_EQ(q.value(5).toString(), u"0"_s);
    // The list was refreshed: the new rows show.
    EXPECT_EQ(f->Pjcount->text(), u"4"_s);
}

TEST_F(NumberPanelTest, RangesRefusedOrRegistered)
{
    // One range typed into the panel, with the single message expected and the rows it should
    // leave in the table.
    struct Case {
        QString from, to;
        int length;
        QString message;
        QStringList first; // the first numbers written, nothing when refused
        int written;
    };
    // The limit is inclusive: 1 to 100 is 100 numbers and passes, 1 to 101 is 101 and is refused.
    // -5 fails as not being digits, before the order of the two ends matters. With length 8 a
    // nine-digit number keeps its last eight digits, so 123456781 is written as 23456781.
    const QList<Case> cases{
        {u"1"_s, u"100"_s, 8, u"登记结束！"_s, {u"00000001"_s}, 100},
        {u"1"_s, u"101"_s, 8, u"一次不能导入超过100张！"_s, {}, 0},
        {u"5"_s, u"3"_s, 8, u"编号范围输入错误！"_s, {}, 0},
        {u"-5"_s, u"3"_s, 8, u"请输入合法的编号范围，只能是数字！"_s, {}, 0},
        {u"1x"_s, u"3"_s, 8, u"请输入合法的编号范围，只能是数字！"_s, {}, 0},
        {u"123456781"_s, u"123456782"_s, 8, u"登记结束！"_s, {u"23456781"_s, u"23456782"_s}, 2},
    };
    auto* f = openForm<TfmSearch_DHD>();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + u".."_s + c.to).toStdString());
        // Each case starts with an empty table, so the row count belongs to this range alone and
        // no number collides with one from the case before.
        exec(u"delete from DataDHDTable"_s);
        fillPanel(f, c.from, c.to, c.length);
        prompts->records.clear();
        click(f->panelImport->btStartImport);
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        EXPECT_EQ(tableRows(u"DataDHDTable"_s), c.written);
        const QStringList numbers = numbersOf(u"DataDHDTable"_s);
        // For a refused range both sides are empty lists; there the row count above does the
        // checking.
        EXPECT_EQ(numbers.mid(0, c.first.size()), c.first);
        // A refused range leaves the panel open for a correction.
        EXPECT_EQ(f->panelImport->isVisible(), c.written == 0);
        click(f->panelImport->btEndImport);
        EXPECT_FALSE(f->panelImport->isVisible());
    }
}

// A number already in the table must cost only itself. With 8 taken, the range 7 to 9 reports
// 00000008, still writes 7 and 9, and leaves the existing row's state as it was.
TEST_F(NumberPanelTest, TheWireTransferSkipsNumbersItHoldsAndGoesOn)
{
    addRow(u"DataDHDTable"_s, {{u"票据编号"_s, u"00000008"_s}, {u"票据状态"_s, u"已用"_s}});
    auto* f = openForm<TfmSearch_DHD>();
    click(f->btRecordNOs);
    // Until a unit is chosen the company box shows its hint, and the rows get no company.
    EXPECT_EQ(f->panelImport->cbCompany->text(), u"请点击选取.."_s);
    typeText(f->panelImport->edtBH1, u"7"_s);
    typeText(f->panelImport->edtBH2, u"9"_s);
    prompts->records.clear();
    click(f->panelImport->btStartImport);
    EXPECT_EQ(prompts->texts(), (QStringList{u"登记票据“00000008”失败！可能该票据号码已经登记过了！"_s, u"登记结束！"_s}));
    // The seeded row was written first, so it leads in 流水号 order, ahead of the two new ones.
    EXPECT_EQ(numbersOf(u"DataDHDTable"_s), (QStringList{u"00000008"_s, u"00000007"_s, u"00000009"_s}));
    // Both new rows hold an empty text, which shows that the hint in the company box was not
    // stored as a name.
    EXPECT_EQ(scalar(u"select count(*) from DataDHDTable where [出票人全称] = ''"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"select [票据状态] from DataDHDTable where [票据编号] = '00000008'"_s).toString(), u"已用"_s);
}

TEST_F(NumberPanelTest, ChangingOneNumberOfTheCurrentRow)
{
    for (const QString& table : {u"DataZPTable"_s, u"DataDHDTable"_s}) {
        SCOPED_TRACE(table.toStdString());
        addRow(table, {{u"票据编号"_s, u"Z1"_s}});
        addRow(table, {{u"票据编号"_s, u"Z2"_s}});
        // The two forms are different classes, so one branch is cast to the common base to give
        // the conditional expression a type.
        TNumberedHistoryForm* f = table == u"DataZPTable"_s ? static_cast<TNumberedHistoryForm*>(openForm<TfmSearch_ZP>())
                                                           : openForm<TfmSearch_DHD>();
        const QList<QAction*> items = f->PopupMenu1->actions();
        // The item has to sit directly above the refresh item.
        ASSERT_EQ(items.indexOf(f->nModifyNO), items.indexOf(f->nRefresh) - 1);
        makeCurrent(f, 0);
        // The number is read from the grid, because row 0 there need not be the first row written.
        const QString shownNumber = column(f, u"票据编号"_s).at(0);
        QString offered;
        // The prompt must offer the row's present number as its default, so that is noted before
        // the text is replaced. Capturing by reference is fine here, as trigger() runs the prompt
        // while these locals are alive.
        prompts->onModal = [&](QDialog* d) {
            auto* input = qobject_cast<TfrmInputValue*>(d);
            offered = input->edtValue->currentText();
            input->edtValue->setEditText(u"NEW-1"_s);
            input->btOKClick();
            return input->result();
        };
        prompts->records.clear();
        f->nModifyNO->trigger();
        EXPECT_EQ(offered, shownNumber);
        EXPECT_EQ(prompts->texts(), QStringList{u"成功修改票据编号."_s});
        EXPECT_TRUE(column(f, u"票据编号"_s).contains(u"NEW-1"_s));
        // Exactly one row may carry the new number; a count of 2 would mean the update reached
        // beyond the current row.
        EXPECT_EQ(numbersOf(table).count(u"NEW-1"_s), 1);
        // A cancelled prompt changes nothing.
        prompts->onModal = nullptr;
        prompts->records.clear();
        makeCurrent(f, 0);
        f->nModifyNO->trigger();
        EXPECT_TRUE(prompts->texts().isEmpty());
        EXPECT_EQ(numbersOf(table).count(u"NEW-1"_s), 1);
        EXPECT_EQ(tableRows(table), 2);
    }
}

TEST_F(NumberPanelTest, PopupItemsReadAsEachKindHasThem)
{
    // Separators are skipped, so the lists below hold only what a user can read.
    const auto texts = [](TNumberedHistoryForm* f) {
        QStringList out;
        for (const QAction* a : f->PopupMenu1->actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    };
    // The two kinds word some items differently, such as 【打开查看】 and 【打开】查看. The comparison is
    // exact, so sharing one text between them fails here.
    EXPECT_EQ(texts(openForm<TfmSearch_ZP>()), (QStringList{u"【打开查看】"_s, u"【作废】选中"_s, u"【修改编号】"_s, u"【刷新】"_s,
                                                        u"【记住表格列宽】"_s, u"【显示隐藏数据列】"_s}));
    EXPECT_EQ(texts(openForm<TfmSearch_DHD>()), (QStringList{u"【打开】查看"_s, u"【作废】选中"_s, u"【修改编号】"_s, u"【刷新】"_s,
                                                         u"【记住表格列宽】"_s, u"【显示/隐藏数据列】"_s}));
}

TEST_F(NumberPanelTest, DraftsAreNumberedFromAStartOverTheSelectedRows)
{
    struct Case {
        QString start;
        QList<int> rows; // grid rows selected; empty: only the current row (the first)
        QStringList numbers; // by 流水号 afterwards
    };
    // Numbers are given from the top grid row down, while the expected list goes by 流水号. With
    // NO0098A the top row D3 gets 0098, D2 gets 0099 and D1 gets 0100, so the list reads
    // backwards. The digits keep their width and the trailing A stays. A start without digits,
    // ABC, changes nothing over two rows.
    const QList<Case> cases{
        {u"NO0098A"_s, {0, 1, 2}, {u"NO0100A"_s, u"NO0099A"_s, u"NO0098A"_s}},
        // Clicked bottom first: the numbers still go top to bottom.
        {u"CD-0009"_s, {2, 1}, {u"CD-0010"_s, u"CD-0009"_s, u"D3"_s}},
        {u"X7"_s, {}, {u"D1"_s, u"D2"_s, u"X7"_s}},
        {u"ABC"_s, {0, 1}, {u"D1"_s, u"D2"_s, u"D3"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        exec(u"delete from DataDIVATable"_s);
        // SQLite keeps its autoincrement counter after a delete; removing that entry lets the
        // numbering start afresh in each case.
        exec(u"delete from sqlite_sequence where name = 'DataDIVATable'"_s);
        for (const char16_t* n : {u"D1", u"D2", u"D3"})
            addRow(u"DataDIVATable"_s, {{u"票据编号"_s, QString::fromUtf16(n)}});
        auto* f = openForm<TfmSearch_DIVA>();
        // The grid lists the newest first: row 0 is D3.
        ASSERT_EQ(column(f, u"票据编号"_s), (QStringList{u"D3"_s, u"D2"_s, u"D1"_s}));
        const QList<QAction*> items = f->PopupMenu1->actions();
        ASSERT_EQ(items.indexOf(f->nWriteNO), items.indexOf(f->N5) + 1);
        // A Ctrl click toggles a row, so the selection must be empty first; a row still selected
        // would be switched off by its click.
        makeCurrent(f, 0);
        for (int r : c.rows)
            clickRow(f, r, Qt::ControlModifier);
        QString title;
        prompts->onModal = [&](QDialog* d) {
            auto* input = qobject_cast<TfrmInputValue*>(d);
            title = input->lbTitle->text();
            input->edtValue->setEditText(c.start);
            input->btOKClick();
            return input->result();
        };
        f->nWriteNO->trigger();
        prompts->onModal = nullptr;
        // Several selected rows are asked for a start number, one row for a number to fill in; the
        // title tells the two prompts apart.
        EXPECT_TRUE(title.contains(c.rows.size() > 1 ? u"[起始号]"_s : u"补录"_s)) << title.toStdString();
        EXPECT_EQ(numbersOf(u"DataDIVATable"_s), c.numbers);
        // The form is taken off the list as it is deleted, so the next case opens a new one on its
        // own rows.
        delete forms.takeLast().data();
    }
}

TEST_F(NumberPanelTest, ACancelledNumberPromptChangesNoDraft)
{
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"D1"_s}});
    addRow(u"DataDIVATable"_s, {{u"票据编号"_s, u"D2"_s}});
    auto* f = openForm<TfmSearch_DIVA>();
    clickRow(f, 0);
    clickRow(f, 1, Qt::ControlModifier);
    // No handler is set for the prompt here, and two selected rows must keep their numbers.
    f->nWriteNO->trigger();
    EXPECT_EQ(numbersOf(u"DataDIVATable"_s), (QStringList{u"D1"_s, u"D2"_s}));
}

} // namespace
