/*
 * Builds the cash payment slip on the shared bill form: it sets up the slip's fields, maps them to
 * history columns and takes a payee's bank details from the address book. The column list and the
 * loading method must name the same columns, because a value saved under one name is read back
 * under it. The amount and new-bill overrides let the base class act first and then adjust the
 * slip's own fields.
 */
#include "bankbills/CheckJKD.h"

#include "bankbills/BillCaption.h"
#include "bankbills/BillControls.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/EntryLimits.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

QPointer<TfmCheckJKD> fmCheckJKD;

std::optional<PayeeBank> payeeBankByName(const QString& name)
{
    const QString trimmed = trimText(name);
    if (trimmed.isEmpty())
        return std::nullopt;
    QSqlQuery q(AppCore::instance().database());
    // Sorting uses the stored, untrimmed name first, so the ID decides only between rows whose
    // stored names compare equal. A failed query ends like a missing row: the caller gets nothing
    // and cannot tell the two apart.
    if (!Db::exec(q,
                  u"select [开户银行], [开户行账号] from CKPersonalInfoTable where trim([全称]) = ? "
                  u"order by [全称], [ID]"_s,
                  {trimmed})
        || !q.next())
        return std::nullopt;
    return PayeeBank{q.value(0).toString(), q.value(1).toString()};
}

TfmCheckJKD::TfmCheckJKD()
    : TBillForm({u"缴款单"_s, u"fmCheckJKD"_s, u"DataJKDTable"_s, u"mJKDSearch"_s})
{
}

TfmCheckJKD* TfmCheckJKD::open()
{
    return TBillForm::open(fmCheckJKD);
}

void TfmCheckJKD::declareFields()
{
    declarePayee({false, false});
    QComboBox* payer = addCombo(u"zdInContactor"_s, u"缴款人"_s, EntryLimits::kPayer);
    onEnter(payer, [this] { fillDictionary(u"zdInContactor"_s, u"缴款人"_s); });
    declareUse(false);
    addEdit(u"zdMoney"_s, u"币种"_s, EntryLimits::kCurrencyName);
    declareBillNumber(false);
    declareIssueDate(false);
    declareAmount({false, false});
    declareRemark();
    declareFreeFields(true);
    mirrorAmountInput();
    // The slip has no drawer.
    cfgNoPrtOutter->hide();
    btRmember->setText(u"记住选项"_s);
    // renderAmount leaves the currency box alone while the amount is zero, so a currency chosen
    // before any amount is typed is written here.
    connect(cfgMoneyType, &QComboBox::activated, this, [this] { setFieldText(u"zdMoney"_s, FMoneyName); });
}

std::vector<BillColumn> TfmCheckJKD::kindColumns()
{
    return {{u"用途"_s, fieldText(u"zdYT"_s)},
            {u"收款人联系人"_s, fieldText(u"zdInContactor"_s)},
            {u"收款人全称"_s, payeeName()},
            {u"收款人开户行"_s, fieldText(u"zdInBank"_s)},
            {u"收款人账号"_s, fieldText(u"zdInBankAcct"_s)}};
}

void TfmCheckJKD::loadKindColumns(const QSqlRecord& row)
{
    // A column the row lacks yields an invalid value, which turns into an empty string and clears
    // its box.
    setFieldText(u"zdInContactor"_s, row.value(u"收款人联系人"_s).toString());
    setFieldText(u"zdYT"_s, row.value(u"用途"_s).toString());
    setInComp(row.value(u"收款人全称"_s).toString());
    setInBank(row.value(u"收款人开户行"_s).toString());
    setInBankAcct(row.value(u"收款人账号"_s).toString());
}

void TfmCheckJKD::renderAmount()
{
    TBillForm::renderAmount();
    if (amount().isZero())
        return;
    // Written after the base call, so this form of the figures, with the currency code in front,
    // is the one that stays.
    setFieldText(u"zdJEXX"_s, getMoneyCode() + amount().figuresWithSeparators());
    setFieldText(u"zdMoney"_s, FMoneyName);
}

QString TfmCheckJKD::saveMessage(bool inserted) const
{
    return inserted ? u"新缴款单保存成功!"_s : u"缴款单修改保存成功（要修改成新缴款单请先点击【复制】按钮）！"_s;
}

QString TfmCheckJKD::partyPickTitle(bool drawer) const
{
    return drawer ? TBillForm::partyPickTitle(drawer) : u"选取收款人帐户"_s;
}

// With no match the boxes keep their content, so a bank typed by hand survives; a matching row
// overwrites both, even with empty values.
void TfmCheckJKD::lookUpPayee(const QString& name)
{
    // Only the bank and the account come from the address book; no record is kept.
    if (const std::optional<PayeeBank> found = payeeBankByName(name)) {
        setInBank(found->bank);
        setInBankAcct(found->account);
    }
}

void TfmCheckJKD::setFormCaption(const QString& note)
{
    static const BillCaptionTexts texts{u"缴款单"_s, u"历史票据查看"_s, u"缴款单"_s};
    TBillForm::setFormCaption(texts, note);
}

void TfmCheckJKD::btNewClick()
{
    TBillForm::btNewClick();
    inputJEXX->clear();
    setJEXX(QString());
    setFieldText(u"zdYT"_s, QString());
}
