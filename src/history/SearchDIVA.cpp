/*
 * Adds the due-date controls, two extra tree views and a status bar to THistoryForm, and answers
 * the hooks through which the base form builds queries, reports totals and confirms mass deletes.
 * An ordinary query picks up the due range and sort direction here, while the past-due and
 * due-within views bypass both and run their own SQL through showViewCount. All of these share the
 * status bar: panel 1 holds the row count and panel 2 the unit text. The highlight uses the day
 * count read at construction, but the due-within view asks DueReminder for its query at each
 * click.
 */
#include "history/SearchDIVA.h"
#include "history/BillNumberPanel.h"

#include "bankbills/BillRecord.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DueReminder.h"
#include "core/LayoutCache.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/Prompts.h"
#include "widgets/WrapRowLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPointer<TfmSearch_DIVA> fmSearch_DIVA;

namespace {

const QString kDue = u"到期日期"_s;
const QString kDaysEntry = u"承兑到期提醒天数"_s;

const HistoryMemberRow kDIVA{.code = u"DIVA", .caption = u"承兑汇票查询", .billName = u"承兑汇票",
                             .newBillCommand = u"m_new_diva", .payerLabel = u"出票单位：",
                             .payerPickTitle = u"选择付款单位", .numberBox = u"cb_CDXYBH",
                             .allForgets = HistoryMember::AllForgets::WhenClicked, .voidCaption = u"作废选中(&F)",
                             .columnsPopup = u"【显示/隐藏数据列】"};

// The reminder days as the reminder reads them: empty is 7; text that is no whole number gives 0.
int readReminderDays()
{
    QString text;
    LayoutCache().getDMValueByName(kDaysEntry, 0, text);
    text = text.trimmed();
    if (text.isEmpty())
        return 7;
    // Text such as "abc" or "7.5" fails toInt and gives 0, which leaves only drafts due today
    // highlighted. A negative number converts and is returned as it stands, and then no date falls
    // inside the highlight range.
    bool ok = false;
    const int days = text.toInt(&ok);
    return ok ? days : 0;
}

} // namespace

TfmSearch_DIVA::TfmSearch_DIVA() : THistoryForm(kDIVA.member())
{
    // No close button; the clear buttons read "清".
    btExit->hide();
    for (QPushButton* b : {btClearSKRen, btClearOutComp, btClearJe})
        b->setText(u"清"_s);
    ckNomatterRQ->setText(u"不限开票日期"_s);

    btClearNumber = new QPushButton(u"清"_s, GroupBox1);
    btClearNumber->setObjectName(u"btClearCDXYBH"_s);
    btClearNumber->setAutoDefault(false);
    connect(btClearNumber, &QPushButton::clicked, this, [this] {
        numberBox->clear();
        numberBox->setEditText(QString());
    });

    m_numberGroup->insertWidget(m_numberGroup->indexOf(numberBox) + 1, btClearNumber);
    auto* due = new WrapRowLayout;
    m_conditions->addLayout(due);
    auto* dueCaption = new QLabel(u"到期日期："_s, GroupBox1);
    DateTimeOut1 = new QDateEdit(GroupBox1);
    DateTimeOut1->setObjectName(u"DateTimeOut1"_s);
    DateTimeOut2 = new QDateEdit(GroupBox1);
    DateTimeOut2->setObjectName(u"DateTimeOut2"_s);
    for (QDateEdit* d : {DateTimeOut1, DateTimeOut2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setEnabled(false);
    }
    ckNomatterTimeOutDate = new QCheckBox(u"不限到期日期"_s, GroupBox1);
    ckNomatterTimeOutDate->setObjectName(u"ckNomatterTimeOutDate"_s);
    // Ticked before the toggled signal is connected, so the handler does not run during
    // construction; the date boxes were disabled above to match this state.
    ckNomatterTimeOutDate->setChecked(true);
    btTimeOutSet = new QPushButton(u"到期设置"_s, GroupBox1);
    btTimeOutSet->setObjectName(u"btTimeOutSet"_s);
    btTimeOutSet->setToolTip(u"设置是否提醒、到期提前提醒天数"_s);
    btTimeOutSet->setAutoDefault(false);
    due->addGroup({dueCaption, DateTimeOut1, new QLabel(u"至"_s, GroupBox1), DateTimeOut2, ckNomatterTimeOutDate});
    due->addWidget(btTimeOutSet);
    connect(ckNomatterTimeOutDate, &QCheckBox::toggled, this, [this] { ckNomatterTimeOutDateClick(); });
    // Outside m_settingDates, a new end date unticks the box, and the toggled signal then enables
    // and colours both date boxes. The start date has no such link.
    connect(DateTimeOut2, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDates)
            ckNomatterTimeOutDate->setChecked(false);
    });
    connect(btTimeOutSet, &QPushButton::clicked, this, [this] { btTimeOutSetClick(); });

    RadioOrder = queryChoice(u"RadioOrder"_s, u"排序方式"_s, rbAscending, u"顺序"_s, rbDescending, u"倒序"_s);
    due->addWidget(RadioOrder);
    due->addStretch(1);

    // Both buttons stay hidden and serve as triggers: memberTreeNode calls click() on them, which
    // works on a hidden button as long as it is enabled.
    btTimeOut = new QPushButton(this);
    btTimeOut->setObjectName(u"btTimeOut"_s);
    btTimeOut->hide();
    btTimeOuting = new QPushButton(this);
    btTimeOuting->setObjectName(u"btTimeOuting"_s);
    btTimeOuting->hide();
    connect(btTimeOut, &QPushButton::clicked, this, [this] { btTimeOutClick(); });
    connect(btTimeOuting, &QPushButton::clicked, this, [this] { btTimeOutingClick(); });
    // Right after "打开查看".
    nWriteNO = new QAction(u"登记票据编号"_s, this);
    nWriteNO->setObjectName(u"nWriteNO"_s);
    const QList<QAction*> items = PopupMenu1->actions();
    // If N5 is the last of three items, after is 3, no item stands there, and the null passed to
    // insertAction appends the new entry. If N5 is not in the menu, indexOf gives -1 and the entry
    // goes first.
    const qsizetype after = items.indexOf(N5) + 1;
    PopupMenu1->insertAction(after < items.size() ? items.at(after) : nullptr, nWriteNO);
    connect(nWriteNO, &QAction::triggered, this, [this] { nWriteNOClick(); });
    // memberTreeNode recognises these two nodes by their exact text, so a caption changed here
    // must be changed there too.
    addDateNode(u"快到期的"_s);
    addDateNode(u"已经到期的"_s);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    for (const QString& t : {u"共查询到:"_s, u"0"_s, u"条"_s, u"技巧提示：到期天数提醒设置，请点击到期日期后的按钮【到期设置】"_s}) {
        auto* panel = new QLabel(t, StatusBar1);
        m_panels << panel;
        // The label is already in the list when its size is tested, so the fourth one, the hint,
        // gets stretch 1 and takes the spare width.
        StatusBar1->addWidget(panel, m_panels.size() == 4 ? 1 : 0);
    }
    m_panels[1]->setAlignment(Qt::AlignCenter);
    static_cast<QVBoxLayout*>(layout())->addWidget(StatusBar1);

    setPickerDates(DateTimeOut1, DateTimeOut2, today(), today());
    m_days = readReminderDays();
    // Comes last because the overrides use the due-date controls without null checks and
    // cellColours reads m_days. A virtual call made from here reaches this class, which one made
    // in the base constructor would not.
    FormCreate();
}

QString TfmSearch_DIVA::statusText(int panel) const
{
    // value() gives null for an index outside the list, so an unknown panel reads as empty text;
    // setStatus ignores one in the same way.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

void TfmSearch_DIVA::setStatus(int panel, const QString& text)
{
    if (QLabel* l = m_panels.value(panel))
        l->setText(text);
}

void TfmSearch_DIVA::ckNomatterTimeOutDateClick()
{
    const bool any = ckNomatterTimeOutDate->isChecked();
    DateTimeOut1->setEnabled(!any);
    DateTimeOut2->setEnabled(!any);
    setBoxColour(DateTimeOut1, any ? Qt::white : Qt::yellow);
    setBoxColour(DateTimeOut2, any ? Qt::white : Qt::yellow);
    if (!any)
        DateTimeOut1->setFocus();
}

void TfmSearch_DIVA::addMemberConditions(HistoryQuery& query, bool& refused)
{
    // A query that is already refused is not checked again, so no second message appears. This
    // method sets refused but does not reset it.
    if (!refused && !ckNomatterTimeOutDate->isChecked()) {
        const QDate from = DateTimeOut1->date(), to = DateTimeOut2->date();
        // Equal dates pass as a range; only an end before the start is refused, and then no due
        // condition is added.
        if (to < from) {
            prompts().messageBox(u"日期选择有误:\""_s + from.toString(u"yyyy-MM-dd"_s) + u'>'
                                     + to.toString(u"yyyy-MM-dd"_s) + u'"',
                                 u"日期输入"_s, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
            refused = true;
        } else {
            query.addDayRange(kDue, from, to);
        }
        setBoxColour(DateTimeOut1, Qt::yellow);
        setBoxColour(DateTimeOut2, Qt::yellow);
        return;
    }
    setBoxColour(DateTimeOut1, Qt::white);
    setBoxColour(DateTimeOut2, Qt::white);
}

void TfmSearch_DIVA::buildOrder(HistoryQuery& query)
{
    // Set before the base call so that the direction is in place when the base builds the order.
    m_orderDirection = rbAscending->isChecked() ? u"ASC"_s : u"DESC"_s;
    THistoryForm::buildOrder(query);
}

void TfmSearch_DIVA::showTotals(const HistoryQuery::Totals& totals)
{
    setStatus(1, QString::number(totals.count));
}

void TfmSearch_DIVA::queryBuilt()
{
    // Puts back the plain unit after the due-within view has added its day count to it.
    setStatus(2, u"条"_s);
}

bool TfmSearch_DIVA::memberTreeNode(const QString& text)
{
    if (text == u"快到期的"_s) {
        // click() runs the view before it returns. True tells the caller that the node was handled
        // here; other texts fall through to false.
        btTimeOuting->click();
        return true;
    }
    if (text == u"已经到期的"_s) {
        btTimeOut->click();
        return true;
    }
    return false;
}

void TfmSearch_DIVA::datePresetChosen()
{
    // A date preset drops the due range and the typed number, so that neither narrows its result.
    ckNomatterTimeOutDate->setChecked(true);
    numberBox->setEditText(QString());
}

void TfmSearch_DIVA::showViewCount(const QString& sql, const QVariantList& values)
{
    // When showView reports failure, the count of the previous listing stays in the status bar.
    if (showView(sql, values))
        setStatus(1, QString::number(listedCount()));
}

void TfmSearch_DIVA::btTimeOutClick()
{
    // A draft without a due date is not past due.
    showViewCount(u"select * from DataDIVATable where date(cdate([到期日期])) < ? order by [到期日期] desc"_s,
                  {today().toString(Qt::ISODate)});
}

void TfmSearch_DIVA::btTimeOutingClick()
{
    // An error is tested before the empty SQL, because empty SQL without an error means that
    // reminders are switched off. Both cases leave the listed rows alone and restore the plain
    // unit.
    const DueQuery due = DueReminder::TimeOutAlertSQLBuild(today());
    if (!due.error.isEmpty()) {
        alert(due.error, u"到期提醒"_s);
        setStatus(2, u"条"_s);
        return;
    }
    if (due.sql.isEmpty()) {
        alert(u"系统未开启到期提醒功能，如果需要提醒请进入【系统管理】-【字典管理】打开~"_s, u"提示"_s);
        setStatus(2, u"条"_s);
        return;
    }
    showViewCount(due.sql, {});
    setStatus(2, u"条(%1天内到期)"_s.arg(due.days));
}

void TfmSearch_DIVA::btTimeOutSetClick()
{
    // A day count changed there does not alter m_days in this form; the highlight follows it once
    // the form is created again.
    Lookups().gotoDictManage(u"all"_s, kDaysEntry);
}

bool TfmSearch_DIVA::typedCodeMatches(const QString& warning, const QString& title, const QString& refusal)
{
    // The code to type is shown in both the warning and the prompt, so this step stops a slip of
    // the hand and does not check who is asking. The comparison is exact: an empty answer or an
    // added space cancels.
    alert(warning + kClearCode, u"确认"_s);
    QString answer;
    giveMeAnValue(title + kClearCode, QString(), QString(), answer);
    if (answer != kClearCode) {
        alert(refusal, u"确认"_s);
        return false;
    }
    return true;
}

bool TfmSearch_DIVA::confirmClearAll()
{
    return typedCodeMatches(u"清空需谨慎，请确认是否要继续清空？如果继续，请输入该口令："_s,
                            u"为防止误操作，请输入清空确认口令："_s, u"口令不正确，清空操作取消！"_s);
}

bool TfmSearch_DIVA::confirmDeleteList()
{
    // Declining this first question ends the deletion without a further message; the code is asked
    // for only after a yes.
    if (!alert(u"【删除列出】操作将删除当前所有查询到的历史开票数据，确定要【删除列出】吗？"_s, u"确认"_s, true))
        return false;
    return typedCodeMatches(u"删除需谨慎，请确认是否要继续删除列出条目？如果继续，请输入该口令："_s,
                            u"为防止误操作，请输入【删除列出】确认口令："_s, u"口令不正确，删除操作取消！"_s);
}

CellColours TfmSearch_DIVA::cellColours(int row, int column, bool selected) const
{
    const int statusColumn = DBGrid1->fieldIndex(u"票据状态"_s);
    // Without a status column the text is empty, and an unselected row stays white.
    const QString status = statusColumn >= 0 ? DBGrid1->value(row, statusColumn).toString() : QString();
    CellColours c{QColor(Qt::white), QColor(Qt::black)};
    if (selected)
        c.background = QColor(198, 216, 244);
    else if (status == BillTexts::kVoid)
        c.background = QColor(252, 199, 205);
    else if (status == BillTexts::kUsed)
        c.background = QColor(251, 247, 174);
    // Runs after the row colours so that yellow replaces them in the due cell alone. An unselected
    // void draft is left out, but a selected row qualifies whatever its status.
    if ((selected || status == BillTexts::kUsed) && DBGrid1->fieldName(column).compare(kDue, Qt::CaseInsensitive) == 0) {
        const QDate d = QDate::fromString(Db::jetCDate(DBGrid1->value(row, column).toString()).left(10), Qt::ISODate);
        // Both ends count: with m_days at 7 and today the 10th, due dates from the 10th to the
        // 17th turn yellow, while the 9th and the 18th do not. Text that gives no valid date keeps
        // the row colour.
        const QDate now = today();
        if (d.isValid() && now <= d && d <= now.addDays(m_days))
            c.background = QColor(255, 255, 0);
    }
    return c;
}

void TfmSearch_DIVA::nWriteNOClick()
{
    writeNumbersIntoSelectedRows(DBGrid1, member().table);
}
