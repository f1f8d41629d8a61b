// The history forms of the cheque, the deposit slip, the wire transfer, the cash payment slip and the overseas
// remittance application, and the main window's history commands.
#include "history/HistoryForm.h"
#include "history/BillNumberPanel.h"
#include "history/SearchDIVA.h"

#include "core/AppCore.h"
#include "platform/PromptService.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Forgets = HistoryMember::AllForgets;

const HistoryMemberRow kZP{.code = u"ZP", .caption = u"支票查询", .billName = u"支票", .newBillCommand = u"m_new_zp",
                           .payerLabel = u"出票帐号：", .payerPickTitle = u"选择支票账户", .startPickerUnticks = true,
                           .rowColours = true, .voidCaption = u"作废选中(&F)", .voidPopup = u"【作废】选中",
                           .openPopup = u"【打开查看】", .refreshPopup = u"【刷新】", .columnsPopup = u"【显示隐藏数据列】",
                           // The payer box takes the drawer's account.
                           .adjust = [](HistoryMember& m) {
                               m.payerBox = u"filterOutBankAcct"_s;
                               m.payerColumn = u"出票人账号"_s;
                               m.payerIsAccount = true;
                           }};
const HistoryMemberRow kJZD{.code = u"JZD", .caption = u"进账单查询", .billName = u"进账单",
                            .newBillCommand = u"m_new_jzd", .payerLabel = u"出票单位：",
                            .payerPickTitle = u"选择出票单位"};
const HistoryMemberRow kDHD{.code = u"DHD", .caption = u"电汇单查询", .billName = u"电汇单",
                            .newBillCommand = u"m_new_dhd", .payerLabel = u"汇款/申请单位：",
                            .payerPickTitle = u"选择汇款或申请单位", .allForgets = Forgets::Never,
                            .startPickerUnticks = true, .rowColours = true, .voidCaption = u"作废选中",
                            .voidPopup = u"【作废】选中", .openPopup = u"【打开】查看", .refreshPopup = u"【刷新】",
                            .columnsPopup = u"【显示/隐藏数据列】"};
const HistoryMemberRow kJKD{.code = u"JKD", .caption = u"现金缴款单查询", .billName = u"缴款单",
                            .newBillCommand = u"m_new_JKD", .numberBox = u"cb_CDXYBH", .allForgets = Forgets::Never,
                            .columnsPopup = u"【显示/隐藏数据列】",
                            // No payer box.
                            .adjust = [](HistoryMember& m) { m.payerBox.clear(); }};
const HistoryMemberRow kJWH{.code = u"JWH", .caption = u"境外汇款申请书查询", .billName = u"境外汇款申请书",
                            .newBillCommand = u"m_new_JWH", .payerLabel = u"汇款/申请单位：",
                            .payerPickTitle = u"选择汇款或申请单位", .allForgets = Forgets::Never,
                            .startPickerUnticks = true, .rowColours = true, .voidCaption = u"作废选中",
                            .columnsPopup = u"【显示/隐藏数据列】",
                            // The parties are named in the remittance's own columns.
                            .adjust = [](HistoryMember& m) {
                                m.payerColumn = u"汇款人名称"_s;
                                m.payeeColumn = u"收款人名称"_s;
                            }};

NumberPanelKind zpNumbers()
{
    NumberPanelKind k;
    k.table = u"DataZPTable"_s;
    k.templateKind = u"支票"_s;
    k.pickTitle = u"选取支票账户"_s;
    k.lengthNote = u"位，缺少前面补零! 前缀:"_s;
    k.trimsPrefix = true;
    return k;
}

NumberPanelKind dhdNumbers()
{
    NumberPanelKind k;
    k.table = u"DataDHDTable"_s;
    k.templateKind = u"电汇单"_s;
    k.pickTitle = u"选取单位账户"_s;
    k.lengthNote = u"位数字，缺少前面补零!! 前缀:"_s;
    k.companyShowsTooltip = true;
    return k;
}

} // namespace

TNumberedHistoryForm::TNumberedHistoryForm(HistoryMember member, const NumberPanelKind& kind,
                                           const QString& modifyActionName)
    : THistoryForm(std::move(member))
{
    panelImport = new TBillNumberPanel(kind, this);
    panelImport->refreshList = [this] { nRefreshClick(); };
    m_right->insertWidget(0, panelImport);
    btRecordNOs = new QPushButton(u"登记联号票据"_s, this);
    btRecordNOs->setObjectName(u"btRecordNOs"_s);
    btRecordNOs->setAutoDefault(false);
    addLeftCommand(btRecordNOs);
    connect(btRecordNOs, &QPushButton::clicked, this, [this] { btRecordNOsClick(); });
    // After "【作废】选中", before the refresh item.
    nModifyNO = new QAction(u"【修改编号】"_s, this);
    nModifyNO->setObjectName(modifyActionName);
    PopupMenu1->insertAction(nRefresh, nModifyNO);
    connect(nModifyNO, &QAction::triggered, this, [this] { modifyNumberClick(); });
}

void TNumberedHistoryForm::btRecordNOsClick()
{
    panelImport->btRecordNOsClick();
}

void TNumberedHistoryForm::modifyNumberClick()
{
    changeCurrentRowNumber(DBGrid1, member().table);
}

TfmSearch_ZP::TfmSearch_ZP() : TNumberedHistoryForm(kZP.member(), zpNumbers(), u"nModifyNO"_s)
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

TfmSearch_JZD::TfmSearch_JZD() : THistoryForm(kJZD.member())
{
    FormCreate();
}

TfmSearch_DHD::TfmSearch_DHD() : TNumberedHistoryForm(kDHD.member(), dhdNumbers(), u"N3"_s)
{
    FormCreate();
}

TfmSearch_JKD::TfmSearch_JKD() : THistoryForm(kJKD.member())
{
    FormCreate();
}

TfmSearch_JWH::TfmSearch_JWH() : THistoryForm(kJWH.member())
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
