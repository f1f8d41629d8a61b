/*
 * Declares the fields of a wire transfer on the common bill frame and maps them to and from the
 * columns of its history row. The column list is shared with the custom form, while loading a row
 * back is done here field by field. The deposit slip command reads both parties from the form and
 * has the slip filled from them.
 */
#include "bankbills/CheckDHD.h"

#include "bankbills/CheckJZD.h"
#include "bankbills/DepositHandOver.h"

#include "bankbills/BillControls.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

using namespace Qt::StringLiterals;

QPointer<TfmCheckDHD> fmCheckDHD;

TfmCheckDHD::TfmCheckDHD()
    : TBillForm({u"电汇单"_s, u"fmCheckDHD"_s, u"DataDHDTable"_s, u"mDHDSearch"_s})
{
}

TfmCheckDHD* TfmCheckDHD::open()
{
    return TBillForm::open(fmCheckDHD);
}

void TfmCheckDHD::declareFields()
{
    declareDrawer({});
    declarePayee({});
    declareAmount({});
    declareIssueDate(true);
    declareUse(true);
    declarePaymentCode();
    declareBillNumber(true);
    declareRemark();
    declareFreeFields(true);
    setToolButtonShown(bt2CheckJZD, true);
    onCommand(bt2CheckJZD, [this] { bt2CheckJZDClick(); });
}

std::vector<BillColumn> TfmCheckDHD::transferColumns(const TBillForm& form)
{
    // The column names must match those read in loadKindColumns, or a reopened bill comes back
    // with empty boxes. Taking the form as a parameter lets the custom form use the same list, so
    // it needs the same field names.
    return {{u"用途"_s, form.fieldText(u"zdYT"_s)},
            {u"收款人全称"_s, form.payeeName()},
            {u"收款人开户行"_s, form.fieldText(u"zdInBank"_s)},
            {u"收款人账号"_s, form.fieldText(u"zdInBankAcct"_s)},
            {u"收款人省"_s, form.fieldText(u"zdInProv"_s)},
            {u"收款人市县"_s, form.fieldText(u"zdInCity"_s)},
            {u"出票人全称"_s, form.fieldText(u"zdOutComp"_s)},
            {u"出票人账号"_s, form.fieldText(u"zdOutBankAcct"_s)},
            {u"出票人开户行"_s, form.fieldText(u"zdOutBank"_s)},
            {u"出票人省"_s, form.fieldText(u"zdOutProv"_s)},
            {u"出票人市县"_s, form.fieldText(u"zdOutCity"_s)}};
}

std::vector<BillColumn> TfmCheckDHD::kindColumns()
{
    return transferColumns(*this);
}

void TfmCheckDHD::loadKindColumns(const QSqlRecord& row)
{
    // A column that is missing or null in the row reads as empty text, so the loading goes on and
    // clears that box.
    const auto value = [&row](const QString& name) { return row.value(name).toString(); };
    setFieldText(u"zdYT"_s, value(u"用途"_s));
    setInComp(value(u"收款人全称"_s));
    setInBank(value(u"收款人开户行"_s));
    setInBankAcct(value(u"收款人账号"_s));
    setFieldText(u"zdInProv"_s, value(u"收款人省"_s));
    setFieldText(u"zdInCity"_s, value(u"收款人市县"_s));
    setOutComp(value(u"出票人全称"_s));
    setOutBankAcct(value(u"出票人账号"_s));
    setFieldText(u"zdOutProv"_s, value(u"出票人省"_s));
    setFieldText(u"zdOutCity"_s, value(u"出票人市县"_s));
    setOutBank(value(u"出票人开户行"_s));
}

bool TfmCheckDHD::bt2CheckJZDClick()
{
    // Both sides go over as they show; the payee placeholder goes over as it shows, and the slip counts it
    // as no payee.
    DepositHandOver h = DepositHandOver::of(*this);
    // With the placeholder in the payee box no record may go over, so the side is set to plain
    // text.
    if (h.payeeShown.name == kPayeePlaceholder)
        h.payeeSide = DepositHandOver::Side::Text;
    // The lambda holds h by reference, so it is valid only until this method returns.
    return TfmCheckJZD::receiveBill([&h](TfmCheckJZD& slip) { h.fill(slip); });
}
