// The history forms of the cheque, the deposit slip, the wire transfer, the cash payment slip and the overseas
// remittance application, and the main window's history commands.
#include "history/HistoryForm.h"
#include "history/SearchDIVA.h"

#include "core/AppCore.h"
#include "platform/PromptService.h"
#include "widgets/Prompts.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

HistoryMember zpMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_ZP"_s;
    m.caption = u"支票查询"_s;
    m.billName = u"支票"_s;
    m.table = u"DataZPTable"_s;
    m.dblOpenKey = u"ZPView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_zp"_s;
    m.payerBox = u"filterOutBankAcct"_s;
    m.payerLabel = u"出票帐号："_s;
    m.payerColumn = u"出票人账号"_s;
    m.payerPickTitle = u"选择支票账户"_s;
    m.payerIsAccount = true;
    m.startPickerUnticks = true;
    m.rowColours = true;
    m.voidCaption = u"作废选中(&F)"_s;
    m.voidPopup = u"【作废】选中"_s;
    m.refreshPopup = u"【刷新】"_s;
    m.columnsPopup = u"【显示隐藏数据列】"_s;
    return m;
}

HistoryMember jzdMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_JZD"_s;
    m.caption = u"进账单查询"_s;
    m.billName = u"进账单"_s;
    m.table = u"DataJZDTable"_s;
    m.dblOpenKey = u"JZDView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_jzd"_s;
    m.payerLabel = u"出票单位："_s;
    m.payerPickTitle = u"选择出票单位"_s;
    m.columnsPopup = u"【隐藏/显示数据列】"_s;
    return m;
}

HistoryMember dhdMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_DHD"_s;
    m.caption = u"电汇单查询"_s;
    m.billName = u"电汇单"_s;
    m.table = u"DataDHDTable"_s;
    m.dblOpenKey = u"DHDView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_dhd"_s;
    m.payerLabel = u"汇款/申请单位："_s;
    m.payerPickTitle = u"选择汇款或申请单位"_s;
    m.allForgets = HistoryMember::AllForgets::Never;
    m.startPickerUnticks = true;
    m.rowColours = true;
    m.voidCaption = u"作废选中"_s;
    m.voidPopup = u"【作废】选中"_s;
    m.refreshPopup = u"【刷新】"_s;
    m.columnsPopup = u"【显示/隐藏数据列】"_s;
    return m;
}

HistoryMember jkdMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_JKD"_s;
    m.caption = u"现金缴款单查询"_s;
    m.billName = u"缴款单"_s;
    m.table = u"DataJKDTable"_s;
    m.dblOpenKey = u"JKDView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_JKD"_s;
    m.numberBox = u"cb_CDXYBH"_s;
    m.payerBox.clear();
    m.allForgets = HistoryMember::AllForgets::Never;
    m.columnsPopup = u"【显示/隐藏数据列】"_s;
    return m;
}

HistoryMember jwhMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_JWH"_s;
    m.caption = u"境外汇款申请书查询"_s;
    m.billName = u"境外汇款申请书"_s;
    m.table = u"DataJWHTable"_s;
    m.dblOpenKey = u"JWHView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_JWH"_s;
    m.payerLabel = u"汇款/申请单位："_s;
    m.payerColumn = u"汇款人名称"_s;
    m.payerPickTitle = u"选择汇款或申请单位"_s;
    m.payeeColumn = u"收款人名称"_s;
    m.allForgets = HistoryMember::AllForgets::Never;
    m.startPickerUnticks = true;
    m.rowColours = true;
    m.voidCaption = u"作废选中"_s;
    m.columnsPopup = u"【显示/隐藏数据列】"_s;
    return m;
}

} // namespace

TfmSearch_ZP::TfmSearch_ZP() : THistoryForm(zpMember())
{
    m_orderDirection = u"ASC"_s;
    FormCreate();
}

void TfmSearch_ZP::buildOrder(HistoryQuery& query)
{
    // Nothing until a title is clicked; then every build turns the order round, the first to newest first.
    if (orderColumnClicked().isEmpty())
        return;
    m_orderDirection = m_orderDirection == "DESC"_L1 ? u"ASC"_s : u"DESC"_s;
    query.setOrder(AppCore::instance().database(), orderColumnClicked(), m_orderDirection);
}

void TfmSearch_ZP::queryFailed(const QString& error, const QString& sql)
{
    Q_UNUSED(sql);
    alert(u"数据库错误,Error="_s + error, u"失败"_s);
}

TfmSearch_JZD::TfmSearch_JZD() : THistoryForm(jzdMember())
{
    FormCreate();
}

TfmSearch_DHD::TfmSearch_DHD() : THistoryForm(dhdMember())
{
    FormCreate();
}

TfmSearch_JKD::TfmSearch_JKD() : THistoryForm(jkdMember())
{
    FormCreate();
}

TfmSearch_JWH::TfmSearch_JWH() : THistoryForm(jwhMember())
{
    FormCreate();
}

QList<HistoryCommand> historyCommands()
{
    return {
        {u"mZPSearch"_s, [] { THistoryForm::showModal(fmSearch_ZP); }},
        {u"mJZDSearch"_s, [] { THistoryForm::showModal(fmSearch_JZD); }},
        {u"mDHDSearch"_s,
         [] {
             QApplication::setOverrideCursor(Qt::WaitCursor);
             THistoryForm::showModal(fmSearch_DHD);
             QApplication::restoreOverrideCursor();
         }},
        {u"mJKDSearch"_s, [] { THistoryForm::showModal(fmSearch_JKD); }},
        {u"mJWHSearch"_s, [] { THistoryForm::showModal(fmSearch_JWH); }},
        {u"mDIVASearch"_s, [] { THistoryForm::showModal(fmSearch_DIVA); }},
    };
}

void openDueView()
{
    if (!fmSearch_DIVA)
        fmSearch_DIVA = new TfmSearch_DIVA;
    fmSearch_DIVA->btTimeOutingClick();
    fmSearch_DIVA->runModal();
}
