/*
 * Describes in one table how an acceptance-draft import maps sheet titles to MultiPrintDIVA
 * columns. The title matching and the import run both work from this list, and they refer to a
 * field by its position in it. The order therefore has to be the same for everyone who holds a
 * column mapping.
 */
#include "history/DivaImportFields.h"

#include "core/EntryLimits.h"

using namespace Qt::StringLiterals;

// The list is built on the first call and shared by reference afterwards, so references to its
// elements stay valid for the whole run.
const QList<DivaImportField>& divaImportFields()
{
    // The flag after the titles is displayed: it is true for the two account numbers and the bank
    // number, which are taken as the sheet shows them. Entries that stop at the flag leave
    // maxBytes at 0. The column name and the label can differ: 付款行名称 is labelled 付款行全称 and accepts
    // both as titles.
    static const QList<DivaImportField> fields{
        {u"票据编号"_s, u"cbCheckNO"_s, u"票据编号:"_s, {u"票据编号"_s, u"编号"_s}, false, EntryLimits::kBillNumber},
        {u"出票日期"_s, u"cbCheckDate"_s, u"出票日期:"_s, {u"出票日期"_s, u"开票日期"_s}, false},
        {u"汇票到期日"_s, u"cbTimeoutDate"_s, u"汇票到期日:"_s, {u"汇票到期日"_s, u"汇票到期日期"_s, u"到期日期"_s}, false, EntryLimits::kDueDate},
        {u"币种"_s, u"cbMoneyType"_s, u"币种:"_s, {u"币种"_s, u"货币名称"_s, u"货币"_s}, false},
        {u"金额"_s, u"cbAmount"_s, u"金额:"_s, {u"金额"_s, u"总金额"_s, u"承兑金额"_s}, false},
        {u"收款人全称"_s, u"cbInComp"_s, u"收款人全称:"_s,
         {u"收款人全称"_s, u"收款单位"_s, u"收款公司"_s, u"收款单位全称"_s}, false, EntryLimits::kPartyName},
        {u"收款人账号"_s, u"cbInBankAcct"_s, u"收款人账号:"_s,
         {u"收款人账号"_s, u"收款人帐号"_s, u"收款账号"_s, u"收款帐号"_s}, true, EntryLimits::kPartyAccount},
        {u"收款人开户行"_s, u"cbInBankName"_s, u"收款人开户行:"_s,
         {u"收款人开户行"_s, u"收款银行"_s, u"收款人银行"_s, u"收款人开户银行"_s}, false, EntryLimits::kPayeeBankBox},
        {u"自定义3"_s, u"cbDef3"_s, u"自定义3:"_s, {u"自定义3"_s, u"自定义三"_s}, false, EntryLimits::kFreeField},
        {u"自定义2"_s, u"cbDef2"_s, u"自定义2:"_s, {u"自定义2"_s, u"自定义二"_s}, false, EntryLimits::kFreeField},
        {u"自定义1"_s, u"cbDef1"_s, u"自定义1:"_s, {u"自定义1"_s, u"自定义一"_s}, false, EntryLimits::kFreeField},
        {u"出票人全称"_s, u"cbOutComp"_s, u"出票人全称:"_s, {u"出票人全称"_s, u"出票公司全称"_s, u"出票公司"_s}, false, EntryLimits::kPartyName},
        {u"付款行行号"_s, u"cbOutBankNO"_s, u"付款行行号:"_s, {u"出票银行行号"_s, u"付款行行号"_s}, true, EntryLimits::kDraftBankNumber},
        {u"付款行名称"_s, u"cbOutBankName"_s, u"付款行全称:"_s,
         {u"付款行全称"_s, u"付款行名称"_s, u"付款银行"_s, u"出票人银行"_s}, false, EntryLimits::kDraftBankBox},
        {u"付款行地址"_s, u"cbOutBankAddr"_s, u"付款行地址:"_s, {u"付款行地址"_s, u"出票人银行地址"_s}, false, EntryLimits::kDraftBankAddress},
        {u"出票人账号"_s, u"cbOutBankAcct"_s, u"出票人账号:"_s,
         {u"出票人账号"_s, u"出票人帐号"_s, u"出票账号"_s, u"付款账号"_s}, true, EntryLimits::kPartyAccount},
        {u"承兑协议号"_s, u"cbCDXYNO"_s, u"承兑协议号:"_s, {u"承兑协议编号"_s, u"承兑协议号"_s}, false, EntryLimits::kAgreementNumber},
        {u"批打分组"_s, u"cbGroups"_s, u"分组:"_s, {u"分组"_s, u"批打分组"_s}, false},
    };
    return fields;
}

QList<QStringList> divaAcceptedTitles()
{
    QList<QStringList> out;
    for (const auto& f : divaImportFields()) out << f.accepted;
    return out;
}
