// The frame's bill record: new bill, save (insert or update), copy, the history rule and reopening.
#include "bankbills/BillForm.h"
#include "widgets/Prompts.h"
#include "bankbills/BillControls.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/GridHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

namespace {

// A NULL value and a column the row does not have both come out as an empty string, so callers
// need no separate check for either.
QString column(const QSqlRecord& row, const QString& name)
{
    return row.value(name).toString();
}

// Saving and loading share this bound, so zdDef1 to zdDef5 pair with the columns 自定义1 to 自定义5 in
// both directions.
constexpr int kFreeFields = 5;

} // namespace

// The flag comes from the store's answer, not from the form. The wording for an update also tells
// the user to press copy first if a separate new bill was wanted.
QString TBillForm::saveMessage(bool inserted) const
{
    const QString& k = m_kind.kind;
    return inserted ? QStringLiteral("新") + k + QStringLiteral("保存成功！ ")
                    : k + QStringLiteral("修改保存成功（要修改成新") + k + QStringLiteral("请先点击【复制】按钮）！ ");
}

void TBillForm::btNewClick()
{
    // An id of -1 means no stored row: savedStatus() and BrowseOldCheck() read the table only for
    // ids above 0.
    FCheckID = -1;
    setInComp(QString());
    setFieldText(QStringLiteral("zdRemark"), QString());
    // With this still set, the next save() would stop at the already-saved notice and write
    // nothing.
    FSaved = false;
    FFromHistory = false;
    setFormCaption(captionNote(CaptionMoment::New));
    if (auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate"))))
        picker->setDate(today());
    SelDateChange();
    btSaveAs->setEnabled(false);
}

bool TBillForm::btSaveCheckClick()
{
    const BillState::SaveClick click = FBill.saveClick();
    // A refused save (nothing changed, a history bill) leaves the stored bill as it is: no failure.
    if (click != BillState::SaveClick::Save) {
        inform(saveRefusal(click));
        return true;
    }
    const bool saved = save();
    btSaveAs->setEnabled(true);
    // Turned back on after the save, so a false value set beforehand silences the success message
    // for one click only.
    FShowSaveMsg = true;
    return saved;
}

// Gathers the columns shared by the bill kinds. Where a template lacks the number, remark, amount
// or date control, that column is left out of the list instead of being written as empty text.
std::vector<BillColumn> TBillForm::commonColumns()
{
    std::vector<BillColumn> out;
    out.push_back({QStringLiteral("模板种类"), cbFirstTypeName->currentText()});
    out.push_back({QStringLiteral("其他选项"), getItemCheckTitle()});
    if (field(QStringLiteral("zdPJBH")))
        out.push_back({QStringLiteral("票据编号"), fieldText(QStringLiteral("zdPJBH"))});
    // An empty status means the stored one must not be touched, so the column is left out.
    if (const QString status = savedStatus(); !status.isEmpty())
        out.push_back({QStringLiteral("票据状态"), status});
    if (field(QStringLiteral("zdRemark")))
        out.push_back({QStringLiteral("备注"), fieldText(QStringLiteral("zdRemark"))});
    out.push_back({QStringLiteral("币种"), cfgMoneyType->currentText()});
    if (field(QStringLiteral("zdJEXX")))
        out.push_back({QStringLiteral("金额"), storedAmount()});
    if (auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate"))))
        out.push_back({QStringLiteral("出票日期"), picker->date().toString(Qt::ISODate)});
    return out;
}

std::vector<BillColumn> TBillForm::freeFieldColumns()
{
    std::vector<BillColumn> out;
    // A hidden free field leaves its column as it was.
    for (int n = 1; n <= kFreeFields; ++n) {
        const QString name = QStringLiteral("zdDef%1").arg(n);
        if (fieldShown(name))
            out.push_back({QStringLiteral("自定义%1").arg(n), fieldText(name)});
    }
    return out;
}

std::vector<BillColumn> TBillForm::savedColumns()
{
    std::vector<BillColumn> columns = commonColumns();
    for (BillColumn& c : kindColumns())
        columns.push_back(std::move(c));
    for (BillColumn& c : freeFieldColumns())
        columns.push_back(std::move(c));
    return columns;
}

// Returns false only when refuseSave() objects or the database fails. Declining to save a history
// bill as new, or having nothing left to save, returns true, so true does not prove that a row was
// written.
bool TBillForm::save()
{
    if (FFromHistory) {
        if (prompts().messageBox(BillTexts::kSaveAsNewQuestion, BillTexts::kSaveCaption, PromptIcon::Information,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            != QMessageBox::Yes)
            return true;
        // From here the bill counts as unsaved: savedStatus() no longer looks at the old row, and
        // the write is not aimed at it.
        FCheckID = -1;
        auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate")));
        const QDate now = today();
        // Asked only when the bill's date differs from today. Answering No keeps the old date and
        // the save goes on.
        if (picker && picker->date() != now
            && prompts().messageBox(BillTexts::dateFixQuestion(now.toString(Qt::ISODate)), BillTexts::kSaveCaption,
                                    PromptIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                   == QMessageBox::Yes)
            picker->setDate(now);
        // A reopened bill may still carry the saved mark, which would end this save at the check
        // below.
        FSaved = false;
    }
    // A history bill saved as new is no longer the stored row a member may refuse (a voided cheque).
    if (refuseSave())
        return false;
    if (FSaved) {
        inform(BillTexts::kAlreadySaved);
        return true;
    }
    const std::vector<BillColumn> columns = savedColumns();
    BillStore::Written written;
    try {
        written = BillStore(m_kind.historyTable).write(FCheckID, columns);
    } catch (const DbError& e) {
        // Nothing is stored; the user learns that and why.
        prompts().messageBox(BillTexts::saveFailure(e.message(), e.code()), BillTexts::kSaveCaption,
                             PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // Keeping the returned id makes a later save of this bill address the same row. The lines from
    // here on run only after a successful write; after a failed one FFromHistory stays set, so the
    // next attempt asks the history question again.
    FCheckID = written.id;
    if (FShowSaveMsg)
        inform(saveMessage(written.inserted), QStringLiteral("提示"));
    FFromHistory = false;
    if (auto* numbers = qobject_cast<QComboBox*>(field(QStringLiteral("zdPJBH")))) {
        const QString number = numbers->currentText();
        if (!number.isEmpty()) {
            // The number is now used, so it leaves the drop-down list. Removing the item can
            // change the edit text, hence the number is put back as text afterwards.
            ComboBoxDeleteByText(numbers, number);
            numbers->setEditText(number);
        }
    }
    FBill.stored(written.id);
    markContentUnchanged();
    setFormCaption(captionNote(CaptionMoment::Saved));
    return true;
}

// Gives the text exactly as the field holds it; loadRow() normalises the stored amount on the way
// back.
QString TBillForm::storedAmount() const
{
    return fieldText(QStringLiteral("zdJEXX"));
}

// Answers with the used status only when the stored row is still marked unused. Any other stored
// status, a missing row or a failed read gives an empty string, and commonColumns() then leaves
// the status column alone.
QString TBillForm::savedStatus()
{
    if (FCheckID <= 0 || !m_registeredNumbers)
        return QString();
    try {
        if (const std::optional<QSqlRecord> row = BillStore(m_kind.historyTable).read(FCheckID))
            if (column(*row, QStringLiteral("票据状态")) == BillTexts::kUnused)
                return BillTexts::kUsed;
    } catch (const DbError&) {
    }
    return QString();
}

void TBillForm::zdPJBHSelect()
{
    // While a stored bill is loaded or a kept state restored, the number is set by code; a lookup
    // then would replace the fields being filled.
    if (FLoading)
        return;
    FSaved = false;
    const QString number = trimText(fieldText(QStringLiteral("zdPJBH")));
    try {
        QSqlQuery q(AppCore::instance().database());
        // Only a number still free is taken over; an issued bill on the same number stays as it is.
        if (!Db::exec(q, QStringLiteral("Select * From ") + m_kind.historyTable
                          + QStringLiteral(" where [票据编号]=? and [票据状态]=? order by [流水号]"),
                      {number, BillTexts::kUnused})
            || !q.next())
            return;
        const QSqlRecord row = q.record();
        setOutBank(column(row, registeredBankColumn()));
        setOutBankAcct(column(row, QStringLiteral("出票人账号")));
        // Taking over the registered row's id makes the save fill that row instead of adding a
        // second one with the same number. It is set before the template switch because the
        // caption built there shows it.
        FCheckID = row.value(QStringLiteral("流水号")).toInt();
        const QString variant = column(row, QStringLiteral("模板种类"));
        if (!variant.isEmpty() && variant != cbFirstTypeName->currentText()) {
            if (setCurrentCheckType(variant))
                cbFirstTypeNameChange();
        } else {
            setFormCaption();
        }
    } catch (const std::exception&) {
    }
}

void TBillForm::btSaveAsClick()
{
    // A refused copy changes no caption, and it is silent when unsavedCopyMessage() has nothing to
    // say.
    if (!FBill.copy()) {
        if (const QString message = unsavedCopyMessage(); !message.isEmpty())
            inform(message);
        return;
    }
    setFormCaption(captionNote(CaptionMoment::Copied));
}

// setFormCaption() puts the note in square brackets and drops the brackets when it is empty.
QString TBillForm::captionNote(CaptionMoment moment) const
{
    switch (moment) {
    case CaptionMoment::New: return QStringLiteral("新");
    case CaptionMoment::Saved: return QStringLiteral("已保存");
    case CaptionMoment::Copied: return QStringLiteral("已复制保存过的单据为一张新单");
    case CaptionMoment::Reopened: return QStringLiteral("新开");
    case CaptionMoment::ReopenedHistory: return QStringLiteral("历史");
    }
    return QString();
}

// Fills the controls from a stored row and hands the row's status back through the reference, for
// BrowseOldCheck() to pass on. The template must already be in place, since the tick items being
// set belong to it.
void TBillForm::loadRow(const QSqlRecord& row, QString& status)
{
    setItemCheckTitle(column(row, QStringLiteral("其他选项")));
    setFieldText(QStringLiteral("zdPJBH"), column(row, QStringLiteral("票据编号")));
    status = column(row, QStringLiteral("票据状态"));
    cfgMoneyType->setEditText(column(row, QStringLiteral("币种")));
    // The currency is settled before the amount is filled in below, so the amount is set under the
    // bill's own currency.
    if (cfgMoneyType->currentText() != FMoneyName) {
        setMoneyName(cfgMoneyType->currentText());
        inputJEXXExit();
    }
    if (inputJEXX) {
        // A kind may store the figures as shown, with the currency code and separators.
        inputJEXX->setText(normaliseAmountText(column(row, QStringLiteral("金额"))));
        setJEXX(inputJEXX->text());
    }
    loadKindColumns(row);
    setFieldText(QStringLiteral("zdRemark"), column(row, QStringLiteral("备注")));
    if (auto* picker = qobject_cast<QDateEdit*>(field(QStringLiteral("SelDate")))) {
        // Only the date part is parsed: "2024-03-05T00:00:00" is cut to "2024-03-05". An empty or
        // unreadable date leaves the picker as it was.
        const QDate d = QDate::fromString(column(row, QStringLiteral("出票日期")).left(10), Qt::ISODate);
        if (d.isValid())
            picker->setDate(d);
        SelDateCloseUp();
    }
    for (int n = 1; n <= kFreeFields; ++n)
        setFieldText(QStringLiteral("zdDef%1").arg(n), column(row, QStringLiteral("自定义%1").arg(n)));
}

// Reopens a stored bill in three steps: switch the template, load the row, then record the bill's
// state. The switch comes first because it clears the saved mark and rebuilds the tick items that
// loadRow() sets. Text that is not a number gives id 0, and no row is read.
void TBillForm::BrowseOldCheck(const QString& variant, const QString& idText)
{
    FCheckID = idText.toInt();
    if (variant != cbFirstTypeName->currentText()) {
        int id = 0;
        try {
            id = Lookups().loadCheckTypeIDByFirstAndLastName(
                m_kind.kind, variant.isEmpty() ? cbFirstTypeName->currentText() : variant);
        } catch (const DbError&) {
        }
        // Without a matching template, or after a failed lookup, the bill is shown on the current
        // one.
        if (id > 0) {
            setCurrentCheckType(variant);
            // No template has this id, so initFormType() cannot take its early return and loads
            // the layout again.
            FLoadedTypeID = -1;
            FCheckTypeID = id;
            cbFirstTypeNameChange();
        }
    }
    QString status;
    if (FCheckID > 0) {
        FLoading = true;
        try {
            if (const std::optional<QSqlRecord> row = BillStore(m_kind.historyTable).read(FCheckID)) {
                m_keepWhole = true;
                loadRow(*row, status);
            }
        } catch (const std::exception&) {
            inform(BillTexts::kReopenFailed);
        }
        // Both flags are cleared after the catch, so a failed load does not leave the form
        // ignoring number selections.
        m_keepWhole = false;
        FLoading = false;
    }
    // Runs after the fields are filled, as the status comes from the loaded row; it is still empty
    // if none was found.
    FBill.reopened(FCheckID, reopenedStatus(status));
    markContentUnchanged();
    setFormCaption(captionNote(FFromHistory ? CaptionMoment::ReopenedHistory : CaptionMoment::Reopened));
    btSaveAs->setEnabled(FSaved);
    // Inside the MDI area the surrounding sub-window has to be shown and activated; a form with
    // any other parent, or none, shows itself.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        show();
    }
    raise();
}
