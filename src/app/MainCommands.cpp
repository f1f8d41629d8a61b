// The main window's commands, its service panel and its web links.
#include "app/About.h"
#include "app/MainMDI.h"

#include "bankbills/BillForm.h"
#include "bankbills/CheckDEF.h"
#include "bankbills/CheckDHD.h"
#include "bankbills/CheckDIVA.h"
#include "bankbills/CheckJKD.h"
#include "bankbills/CheckJWH.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "waybills/CheckKDD.h"
#include "waybills/Import.h"
#include "waybills/MutiPrint.h"
#include "history/MutiPrintDIVA.h"
#include "waybills/SearchKDD.h"
#include "history/HistoryForm.h"
#include "core/DueReminder.h"
#include "core/Functions.h"
#include "core/WebLinks.h"
#include "core/WebService.h"
#include "platform/Launcher.h"
#include "platform/PrintCanvas.h"
#include "platform/PrinterPage.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/WebView.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

std::function<QWidget*(QWidget*)>& Tfm_Main::browserFactory()
{
    // A link to another host leaves the panel for the desktop's browser; a frame from elsewhere is refused.
    static std::function<QWidget*(QWidget*)> factory = [](QWidget* parent) {
        return WebView::createView(parent, [](const QUrl& url, bool isMainFrame) {
            return isMainFrame ? WebLinks::keepInServicePanel(url) : WebLinks::isServicePage(url);
        });
    };
    return factory;
}

void Tfm_Main::buildServicePanel()
{
    panalAd = new QFrame(this);
    panalAd->setObjectName(QStringLiteral("panalAd"));
    panalAd->setFrameShape(QFrame::StyledPanel);
    panalAd->setFixedWidth(130);
    auto* layout = new QVBoxLayout(panalAd);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* header = new QHBoxLayout;
    // The two links are plain labels that take a click, as the Windows program's are: a rich-text label would
    // lay out a document in the desktop's font at start, for a panel that is hidden.
    lbHide = linkLabel(QStringLiteral("lbHide"), QStringLiteral("[隐藏]"), true);
    header->addWidget(lbHide);
    auto* title = new QLabel(QStringLiteral("在线服务中心"), panalAd);
    title->setObjectName(QStringLiteral("lbTitle"));
    header->addWidget(title, 1);
    layout->addLayout(header);
    ImageTGLInfo = new QLabel(panalAd);
    ImageTGLInfo->setObjectName(QStringLiteral("ImageTGLInfo"));
    ImageTGLInfo->setAlignment(Qt::AlignCenter);
    ImageTGLInfo->setText(QStringLiteral("棠鹭票据打印\n在线服务"));
    ImageTGLInfo->hide();
    layout->addWidget(ImageTGLInfo, 1);
    LabelX = linkLabel(QStringLiteral("LabelX"), QStringLiteral("软件:"), false);
    LabelX->hide();
    layout->addWidget(LabelX);
}

QLabel* Tfm_Main::linkLabel(const QString& name, const QString& caption, bool underlined)
{
    auto* label = new QLabel(caption, panalAd);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(blue);
    if (underlined) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
    }
    label->installEventFilter(this);
    return label;
}

void Tfm_Main::linkClicked(QLabel* link)
{
    if (link == lbHide)
        lbHideClick();
    else if (link == LabelX)
        openSitePage(QStringLiteral("?") + WebLinks::productQuery(ProgramVersion), false);
}

void Tfm_Main::buildCommands()
{
    static const char* const bills[][2] = {
        {"m_new_zp", "1"}, {"m_new_jzd", "1"}, {"m_new_dhd", "0"}, {"m_new_JKD", "0"},
        {"m_new_diva", "1"}, {"m_new_JWH", "1"}, {"m_new_Def", "1"}, {"m_new_kdd", "1"},
    };
    for (const auto& b : bills) {
        const QString name = QString::fromLatin1(b[0]);
        m_oneAtATime.insert(name, b[1][0] == '1');
        setCommand(name, [this, name] { openBillForm(name); });
    }
    registerBillForm(QStringLiteral("m_new_diva"), [] { return TfmCheckDIVA::open(); });
    registerBillForm(QStringLiteral("m_new_jzd"), [] { return TfmCheckJZD::open(); });
    registerBillForm(QStringLiteral("m_new_zp"), [] { return TfmCheckZP::open(); });
    registerBillForm(QStringLiteral("m_new_dhd"), [] { return TfmCheckDHD::open(); }, false);
    registerBillForm(QStringLiteral("m_new_JKD"), [] { return TfmCheckJKD::open(); });
    registerBillForm(QStringLiteral("m_new_JWH"), [] { return TfmCheckJWH::open(); });
    registerBillForm(QStringLiteral("m_new_Def"), [] { return TfmCheckDef::open(); });
    registerBillForm(QStringLiteral("m_new_kdd"), [] { return TfmCheckKDD::open(); });
    TfmCheckDIVA::openBatchList() = [] { TfrmMutiPrintDIVA::showList(); };
    TfmCheckDIVA::closeBatchList() = [] {
        if (frmMutiPrintDIVA)
            frmMutiPrintDIVA->close();
    };
    closeWaybillBatchList = [] {
        if (frmMutiPrint)
            frmMutiPrint->close();
    };
    for (const HistoryCommand& c : historyCommands())
        setCommand(c.name, c.run);
    setCommand(QStringLiteral("mKDDSearch"), [] { THistoryForm::showModal(fmSearch_KDD); });
    DueReminder::openDueView() = [] { ::openDueView(); };
    for (const char* item : {"PersonalInfoManage", "tbSelfComp", "tbCustomerComp"}) {
        const QString name = QString::fromLatin1(item);
        setCommand(name, [this, name] { PersonalInfoManageClick(action(name)); });
    }
    // What the address book asks of this window; looked up when asked, so no window is held.
    PartyPickers::billFormsOpen = [] {
        const Tfm_Main* main = Tfm_Main::instance();
        return main && !main->mdiArea()->subWindowList().isEmpty();
    };
    PartyPickers::closeAllBillForms = [] {
        if (Tfm_Main* main = Tfm_Main::instance())
            main->runCommand(QStringLiteral("m_CloseALL"));
    };
    PartyPickers::overseasRemittanceShown = [] {
        const Tfm_Main* main = Tfm_Main::instance();
        const QAction* item = main ? main->action(QStringLiteral("m_new_JWH")) : nullptr;
        return item && item->isEnabled() && item->isVisible();
    };
    PartyPickers::importContacts = [] { TfrmImport::openForAddressBook(); };
    setCommand(QStringLiteral("nDesign"), [this] { nDesignClick(); });
    buildTemplateCommands();
    reinitOpenBillForms = [] { TBillForm::reinitOpenForms(); };
    setCommand(QStringLiteral("nTempManage"), [this] { nTempManageClick(); });
    setCommand(QStringLiteral("ToolButton2"), [this] { nTempManageClick(); });
    buildSystemCommands();
    setCommand(QStringLiteral("BaseSet"), [this] { BaseSetClick(); });
    setCommand(QStringLiteral("ToolButton9"), [this] { BaseSetClick(); });
    setCommand(QStringLiteral("mTemplateProperty"), [this] { mTemplatePropertyClick(); });
    setCommand(QStringLiteral("PrinterConfig"), [this] { PrinterConfigClick(); });
    setCommand(QStringLiteral("ToolButton5"), [this] { PrinterConfigClick(); });
    setCommand(QStringLiteral("nHiddenOrShowBar"), [this] { nHiddenOrShowBarClick(); });
    setCommand(QStringLiteral("CallCounter"), [this] { CallCounterClick(); });
    setCommand(QStringLiteral("mLockDeskTop"), [this] { mLockDeskTopClick(); });
    setCommand(QStringLiteral("mResetTemps"), [this] { mResetTempsClick(); });
    setCommand(QStringLiteral("N1"), [] { prompts().inform(QStringLiteral("正在建设!")); });
    setCommand(QStringLiteral("N10"), [this] { N10Click(); });
    setCommand(QStringLiteral("AboutSystem"), [this] { AboutSystemClick(); });
    setCommand(QStringLiteral("nEnterFolder"), [this] { BrowseURL(core().runPath()); });
    struct Link {
        const char* command;
        const char* path;
        bool showPanel;
    };
    static const Link links[] = {
        {"SystemHelp", "/help.asp?rail=cdhp&", true},   {"updates", "/update/up.asp?a=1&", true},
        {"N7", "/help/postcode.asp?", false},             {"N8", "/kdd/help/paperset.htm?", false},
    };
    for (const Link& l : links) {
        const QString path = QString::fromLatin1(l.path);
        const bool show = l.showPanel;
        setCommand(QString::fromLatin1(l.command), [this, path, show] {
            openSitePage(path + WebLinks::productQuery(ProgramVersion), show);
        });
    }
}

void Tfm_Main::PersonalInfoManageClick(QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("tbSelfComp"))
        PartyPickers::PersonalInfoManageClick(PartyPickers::BookOpening::OwnUnits);
    else if (name == QLatin1String("tbCustomerComp"))
        PartyPickers::PersonalInfoManageClick(PartyPickers::BookOpening::Counterparties);
    else
        PartyPickers::PersonalInfoManageClick(PartyPickers::BookOpening::All);
}

void Tfm_Main::registerBillForm(const QString& command, std::function<QWidget*()> factory, bool oneAtATime)
{
    m_billForms.insert(command, std::move(factory));
    m_oneAtATime.insert(command, oneAtATime);
}

void Tfm_Main::openBillForm(const QString& command)
{
    // The one-at-a-time rule answers first, whichever form the command names.
    if (m_oneAtATime.value(command, true) && !m_mdi->subWindowList().isEmpty()) {
        prompts().messageBox(QStringLiteral("请先关闭打开的单据！"), QStringLiteral("提示"), PromptIcon::Information,
                             QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const auto factory = m_billForms.value(command);
    if (!factory)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* form = factory();
    if (form)
        form->show();
    QApplication::restoreOverrideCursor();
}

void Tfm_Main::registerTemplateForm(const QString& command, std::function<void(int)> open)
{
    m_templateForms.insert(command, std::move(open));
}

void Tfm_Main::nDesignClick()
{
    // A form that names its template through the item's tag wins over the active bill form.
    const int given = action(QStringLiteral("nDesign"))->data().toInt();
    if (given > 0) {
        core().currentTemplateId = given;
    } else if (QMdiSubWindow* active = m_mdi->activeSubWindow()) {
        const int tag = active->widget() ? active->widget()->property("tag").toInt() : 0;
        if (tag > 0)
            core().currentTemplateId = tag;
    }
    const auto open = m_templateForms.value(QStringLiteral("nDesign"));
    if (!open)
        return;
    open(core().currentTemplateId);
    if (reinitOpenBillForms)
        reinitOpenBillForms();
}

void Tfm_Main::nTempManageClick()
{
    if (const auto open = m_templateForms.value(QStringLiteral("nTempManage")))
        open(core().currentTemplateId);
}

void Tfm_Main::BaseSetClick()
{
    if (const auto open = m_templateForms.value(QStringLiteral("BaseSet")))
        open(core().currentTemplateId);
}

void Tfm_Main::mTemplatePropertyClick()
{
    // Another form hands over its template id through the item's tag.
    const int tag = action(QStringLiteral("mTemplateProperty"))->data().toInt();
    if (const auto open = m_templateForms.value(QStringLiteral("mTemplateProperty")))
        open(tag > 0 ? tag : core().currentTemplateId);
}

void Tfm_Main::PrinterConfigClick()
{
    if (core().printerList().isEmpty()) {
        prompts().messageBox(QStringLiteral("没有检测到任何打印机驱动，无法设置,如果是新添加的打印机，请重新打开软件！"),
                             QString(), PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    QPrinter printer;
    const QString name = core().currentPrinter();
    // A current printer that has gone is named before the dialog opens on another one, so a printer the
    // user did not pick never becomes current without a word.
    if (const QString why = printerProblem(name); !why.isEmpty())
        prompts().messageBox(QStringLiteral("打印出错，请检查打印机是否可用！\n") + why, QStringLiteral("提示"),
                             PromptIcon::Warning, QMessageBox::Ok, QMessageBox::Ok);
    if (name == kPdfPrinterName)
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(name);
    if (!printer.isValid()) {
        prompts().messageBox(QStringLiteral("打开打印机设置对话框出错，请确认打印机是否可用！"), QStringLiteral("提示"),
                             PromptIcon::Warning, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The dialog starts from what the jobs print with: the printer's own paper, and the feed of the canvas.
    PrintCanvas& canvas = core().printCanvas();
    printer.setPageSize(PrinterPage::paperOf(name));
    printer.setPageOrientation(canvas.orientation());
    core().printGoAhead = prompts().printerSetup(&printer);
    if (!core().printGoAhead)
        return;
    // What the dialog set belongs to the printer chosen in it, and is what its jobs print on next.
    const QString chosen = printer.outputFormat() == QPrinter::PdfFormat ? kPdfPrinterName : printer.printerName();
    PrinterPage::setChosenPaper(chosen, printer.pageLayout().pageSize());
    core().setCurrentPrinter(chosen);
    PrintCanvas& next = core().printCanvas();
    next.setOrientation(printer.pageLayout().orientation());
    if (auto* used = dynamic_cast<QPrinterCanvas*>(&next))
        used->printer()->setPageSize(printer.pageLayout().pageSize());
}

void Tfm_Main::nHiddenOrShowBarClick()
{
    ToolBarMain->setVisible(ToolBarMain->isHidden());
    IniFile& ini = OpenUserIniFile();
    ini.writeString(QStringLiteral("FM_MAIN"), QStringLiteral("TOOLBARMAIN"),
                    ToolBarMain->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
    ini.flush();
}

void Tfm_Main::CallCounterClick()
{
    if (!launcher().startCalculator())
        prompts().messageBox(QStringLiteral("系统计算器调用失败！"), QStringLiteral("错误"), PromptIcon::Critical,
                             QMessageBox::Ok, QMessageBox::Ok);
}

void Tfm_Main::mLockDeskTopClick()
{
    launcher().lockScreen();
}

void Tfm_Main::mResetTempsClick()
{
    const LayoutCache::ResetResult result = LayoutCache().resetTemps();
    if (!result.ok) {
        // Nothing was cleared (the clean-up is one transaction): no success to report, no form to close.
        prompts().inform(QStringLiteral("清除软件缓存失败！") + result.error, QString(), PromptIcon::None);
        return;
    }
    if (m_mdi->subWindowList().isEmpty()) {
        prompts().inform(QStringLiteral("缓存清除成功！"), QString(), PromptIcon::None);
        return;
    }
    prompts().inform(QStringLiteral("缓存清除需要关闭开单界面重新打开！"), QString(), PromptIcon::None);
    m_CloseALLClick();
}

void Tfm_Main::getProductInfoUrlParam(QString& text) const
{
    text = WebLinks::productQuery(ProgramVersion);
}

void Tfm_Main::BrowseURL(const QString& address)
{
    browseLink(address);
}

void Tfm_Main::showServicePanel()
{
    if (!WebLinks::siteAddress().isEmpty())
        panalAd->show();
}

void Tfm_Main::openSitePage(const QString& pathAndQuery, bool showPanelFirst)
{
    if (showPanelFirst)
        showServicePanel();
    const QUrl url = WebLinks::siteUrl(pathAndQuery);
    // Without a site address there is nothing to open: said, so a click or F1 is never met by silence.
    if (url.isEmpty()) {
        prompts().messageBox(QStringLiteral("没有设置软件网站的地址，无法打开这个页面。"), QStringLiteral("提示"),
                             PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    BrowseURL(url.toString());
}

void Tfm_Main::lbHideClick()
{
    try {
        setConfigByname(QStringLiteral("HideADPanelDate"), QString::number(hideDateSum()));
    } catch (const std::exception&) {
    }
    panalAd->hide();
}

void Tfm_Main::N10Click()
{
    // Without a site there is no service page: the panel stays hidden.
    if (WebLinks::siteAddress().isEmpty())
        return;
    panalAd->setVisible(panalAd->isHidden());
    // A shown panel stores a sum no date can give, so it also shows at the next start.
    const int value = panalAd->isHidden() ? hideDateSum() : hideDateSum() - 1000;
    try {
        setConfigByname(QStringLiteral("HideADPanelDate"), QString::number(value));
    } catch (const std::exception&) {
    }
}

void Tfm_Main::AboutSystemClick()
{
    // The box frees itself when it closes, possibly inside the modal run.
    QPointer<Tfm_About> about = new Tfm_About(this);
    prompts().execModal(about);
    if (about && !about->isHidden())
        about->close();
}

void Tfm_Main::runServiceCheck()
{
    if (m_loader)
        return;
    if (WebLinks::siteAddress().isEmpty()) {
        panalAd->hide();
        return;
    }
    m_loader = new THTTPThread(this);
    connect(m_loader, &THTTPThread::finished, this, &Tfm_Main::serviceCheckFinished);
    m_loader->run();
}

bool Tfm_Main::serviceCheckRunning() const
{
    return m_loader && m_loader->isRunning();
}

void Tfm_Main::serviceCheckFinished(bool markerFound)
{
    try {
        if (markerFound) {
            QUrl page;
            page.setScheme(QUrl(WebLinks::siteAddress()).scheme());
            page.setHost(WebLinks::serviceHost());
            page.setPath(QStringLiteral("/agent/ServiceTGL.asp"));
            page.setQuery(WebLinks::productQuery(ProgramVersion));
            if (!WebBrowser1) {
                WebBrowser1 = browserFactory()(panalAd);
                WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
                static_cast<QVBoxLayout*>(panalAd->layout())->insertWidget(1, WebBrowser1, 1);
            }
            WebView::showPage(WebBrowser1, page);
            m_servicePage = page;
            ImageTGLInfo->hide();
            WebBrowser1->show();
        } else {
            if (WebBrowser1)
                WebBrowser1->hide();
            if (const QString why = m_loader->unavailable(); !why.isEmpty()) {
                ImageTGLInfo->setWordWrap(true);
                ImageTGLInfo->setText(why);
                ImageTGLInfo->show();
            }
        }
        if (screenSize().width() < 1000)
            panalAd->hide();
    } catch (const std::exception& e) {
        prompts().inform(QStringLiteral("异常") + QString::fromUtf8(e.what()));
    }
}
