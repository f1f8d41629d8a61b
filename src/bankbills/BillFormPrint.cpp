// The frame's print job: preparation, the printer document and the loop over the kind's printed items.
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/FileFolders.h"
#include "core/MainCommands.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "platform/PrintCanvas.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormLayout.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QSqlQuery>
#include <QToolButton>

#include <stdexcept>
#include <utility>

namespace {

const QString kPrinterError = QStringLiteral("打印出错，请检查打印机是否可用！");

} // namespace

void TBillForm::tellPrintFailure(const PrintCanvas& canvas)
{
    const QString why = canvas.lastError();
    if (why.isEmpty())
        return;
    if (canvas.printerName() == kPdfPrinterName)
        inform(QStringLiteral("PDF 文件没有写成：") + why + QStringLiteral("。原有的文件没有改动。"), QStringLiteral("提示"));
    else
        inform(kPrinterError + QLatin1Char('\n') + why, QStringLiteral("提示"));
}

bool TBillForm::printerStillReady()
{
    AppCore& core = AppCore::instance();
    if (!core.printGoAhead)
        return false;
    PrintCanvas& canvas = core.printCanvas();
    const QString why = canvas.problem();
    if (why.isEmpty())
        return true;
    // Nothing goes to another printer: the document is dropped and the job ends here.
    canvas.abort();
    core.printEngine().endJob();
    core.printGoAhead = false;
    inform(kPrinterError + QLatin1Char('\n') + why, QStringLiteral("提示"));
    return false;
}

QString TBillForm::noTemplateMessage() const
{
    return QStringLiteral("请选择") + m_kind.kind + QStringLiteral("模板的类型!");
}

void TBillForm::PrintPrepare()
{
    AppCore& core = AppCore::instance();
    core.printGoAhead = false;
    // A job left without its end holds no template rows, cuts or answers into this one.
    core.printEngine().endJob();
    m_batchCuts.clear();
    m_approvedOutside.clear();
    m_approvedCuts.clear();
    m_overLimit.clear();
    if (cbFirstTypeName->currentText().isEmpty()) {
        cbFirstTypeName->show();
        inform(noTemplateMessage());
        return;
    }
    if (core.printerList().isEmpty()) {
        prompts().messageBox(QStringLiteral("你需要安装打印机才能打印！"), QString(), PromptIcon::Critical, QMessageBox::Ok,
                             QMessageBox::Ok);
        return;
    }
    {
        std::optional<TemplateRecord> record;
        try {
            record = TemplateRepository().load(FCheckTypeID);
        } catch (const DbError&) {
            inform(QStringLiteral("Err:数据库连接错误，无法取得整体打印偏移量！"), QStringLiteral("提示"));
            return;
        }
        if (!record) {
            inform(QStringLiteral("Err:\"") + cbFirstTypeName->currentText()
                       + QStringLiteral("\"没有进行初始化，无法取得整体打印偏移量！"),
                   QStringLiteral("提示"));
            return;
        }
        FXMove = record->xMove;
        FYMove = record->yMove;
    }
    try {
        QString feed;
        core.printEngine().getHXPaperIn(FCheckTypeID, feed);
        core.printCanvas().setOrientation(feed == QLatin1String("1") ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The PDF printer makes pages of the bill's paper; without the row it keeps the last size.
        try {
            if (const std::optional<TemplateRecord> t = TemplateRepository().load(FCheckTypeID))
                core.printCanvas().setPaperSize(QSizeF(toMillimetres(TenthMm(t->paperWidth())),
                                                       toMillimetres(TenthMm(t->paperHeight()))));
        } catch (const DbError&) {
        }
        core.printGoAhead = true;
        // The set-up dialog decides: OK goes ahead, Cancel stops the job.
        if (core.popPrinterSetup)
            MainCommands::run(QStringLiteral("PrinterConfig"));
        // The printer the job goes to (perhaps chosen just now) must still be there and take jobs.
        if (core.printGoAhead) {
            PrintCanvas& canvas = core.printCanvas();
            canvas.setDocumentName(FileFolders::pdfName(m_kind.kind, fieldText(QStringLiteral("zdPJBH")),
                                                        today().toString(QStringLiteral("yyyy-MM-dd"))));
            const QString why = canvas.problem();
            if (!why.isEmpty())
                throw std::runtime_error(why.toStdString());
        }
    } catch (const std::exception& e) {
        core.printGoAhead = false;
        inform(kPrinterError + (*e.what() ? QLatin1Char('\n') + QString::fromStdString(e.what()) : QString()),
               QStringLiteral("提示"));
        core.printCanvas().abort();
    }
}

void TBillForm::PrinterTransBegin(int copies)
{
    m_jobPrinted = false;
    m_overLimit.clear();
    AppCore& core = AppCore::instance();
    if (!core.printGoAhead)
        return;
    PrintCanvas& canvas = core.printCanvas();
    canvas.setCopies(printerCopies(copies));
    // A document that does not start (no file chosen for the PDF printer, a queue gone) prints nothing.
    if (!canvas.begin()) {
        core.printGoAhead = false;
        tellPrintFailure(canvas);
    } else
        core.printEngine().beginJob();
}

void TBillForm::NewCheckPage()
{
    AppCore& core = AppCore::instance();
    if (core.printGoAhead)
        core.printCanvas().newPage();
}

void TBillForm::emptyPlaceholder()
{
    if (fieldText(QStringLiteral("zdInComp")) == kPayeePlaceholder)
        setFieldText(QStringLiteral("zdInComp"), QString());
}

void TBillForm::handPrintState(PrintEngine& engine)
{
    engine.printCurrencyCode = getMoneyCode();
    engine.printCellsWidth =
        TenthMm(engine.getCellsWidth(FCheckTypeID, QStringLiteral("zdQY"), defaultCellsWidth(), QStringLiteral("zdBY")));
}

void TBillForm::SendCheckToPrinter(int)
{
    emptyPlaceholder();
    AppCore& core = AppCore::instance();
    if (!core.printGoAhead)
        return;
    printBill(core.printEngine());
}

void TBillForm::measureBill(PrintEngine& engine)
{
    emptyPlaceholder();
    printBill(engine);
}

void TBillForm::printBill(PrintEngine& engine)
{
    const QString bill = std::exchange(m_billName, QString());
    engine.beginBill(bill);
    handPrintState(engine);
    QList<BillPrintItem> items;
    try {
        items = BillPrintLoop::printableItems(m_kind.kind);
    } catch (const DbError& e) {
        inform(e.message());
        return;
    }
    const auto valueOf = [this, &bill](const QString& name) {
        // Shapes and the date picker are screen aids; what they show is printed by other items.
        QWidget* w = field(name);
        if (qobject_cast<TBillShape*>(w) || qobject_cast<QDateTimeEdit*>(w))
            return QString();
        const QString value = FormLayout::controlValue(panelImgBg, name);
        noteOverLimit(bill, name, value);
        return value;
    };
    // An item that cannot print was reported by the engine; the other items still print.
    const auto print = [this, &engine](const QString& name, const QString& value, const QString& separator) {
        engine.printCheckItem(FCheckTypeID, FXMove, FYMove, name, value, separator);
    };
    BillPrintLoop::run(items, valueOf, print, [this](const BillPrintItem& item) { return !printsItem(item); });
}

namespace {

// The findings the user has not answered yet.
QList<BoxOverflow> unasked(const QList<BoxOverflow>& found, const QList<BoxOverflow>& approved)
{
    QList<BoxOverflow> out;
    for (const BoxOverflow& o : found) {
        if (!approved.contains(o))
            out << o;
    }
    return out;
}

} // namespace

bool TBillForm::askBeforePaper(const QList<BoxOverflow>& outside, const QList<BoxOverflow>& cuts)
{
    return prompts().messageBox(overflowQuestion(outside, cuts), QStringLiteral("确认"), PromptIcon::Warning,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

// A value over its box's limit counts as outside its box wherever its text lands; Yes prints it whole,
// as the form shows it.
QList<BoxOverflow> TBillForm::withOverLimit(QList<BoxOverflow> outside)
{
    for (const BoxOverflow& o : std::exchange(m_overLimit, {}))
        if (!outside.contains(o))
            outside << o;
    return outside;
}

bool TBillForm::approveBatch(const QList<BoxOverflow>& measured)
{
    AppCore& core = AppCore::instance();
    const QList<BoxOverflow> outside = withOverLimit(measured);
    const QList<BoxOverflow> cuts = std::exchange(m_batchCuts, {});
    if (!core.printGoAhead)
        return false;
    if (outside.isEmpty() && cuts.isEmpty())
        return true;
    if (askBeforePaper(outside, cuts)) {
        m_approvedOutside = outside;
        m_approvedCuts = cuts;
        return true;
    }
    core.printGoAhead = false;
    m_jobPrinted = false;
    return false;
}

void TBillForm::PrinterTransEnd()
{
    AppCore& core = AppCore::instance();
    PrintEngine& engine = core.printEngine();
    engine.endJob();
    // What a batch's pass had asked about is not asked again; anything else the job found still is.
    const QList<BoxOverflow> cuts = unasked(std::exchange(m_batchCuts, {}), std::exchange(m_approvedCuts, {}));
    const QList<BoxOverflow> outside =
        unasked(withOverLimit(engine.overflows()), std::exchange(m_approvedOutside, {}));
    if (!core.printGoAhead)
        return;
    // Nothing has reached the paper yet: text that would land outside its box, and a batch row's values
    // cut to fit theirs, are named in one question first, and No drops the document.
    if ((!outside.isEmpty() || !cuts.isEmpty()) && !askBeforePaper(outside, cuts)) {
        core.printCanvas().abort();
        core.printGoAhead = false;
        m_jobPrinted = false;
        return;
    }
    m_jobPrinted = core.printCanvas().end();
    core.printGoAhead = false;
    if (!m_jobPrinted)
        tellPrintFailure(core.printCanvas());
}

void TBillForm::showsBatchRow()
{
    FBill.newBill();
    forgetSavedContent();
    setFormCaption(captionNote(CaptionMoment::New));
}

void TBillForm::btPrint1Click()
{
    btPrint1->setEnabled(false);
    m_jobPrinted = false;
    PrintPrepare();
    PrinterTransBegin(1);
    SendCheckToPrinter(FCheckTypeID);
    PrinterTransEnd();
    btPrint1->setEnabled(true);
}

void TBillForm::btMultiPrintFClick()
{
    QString answer;
    giveMeAnValue(QStringLiteral("输入重复打印的张数"), QStringLiteral("1"), QStringLiteral("integer"), answer);
    if (answer.isEmpty())
        return;
    bool ok = false;
    const int copies = answer.trimmed().toInt(&ok);
    if (!ok) {
        inform(QStringLiteral("输入错误的数字！"));
        return;
    }
    for (QToolButton* b : {btPrint1, btPrintAndSave, btMultiPrintF})
        b->setEnabled(false);
    m_jobPrinted = false;
    PrintPrepare();
    PrinterTransBegin(copies);
    SendCheckToPrinter(FCheckTypeID);
    PrinterTransEnd();
    for (QToolButton* b : {btPrint1, btPrintAndSave, btMultiPrintF})
        b->setEnabled(true);
}

void TBillForm::btPrintAndSaveClick()
{
    FShowSaveMsg = false;
    const bool hold = printAndSaveHoldsButton();
    if (hold)
        btPrintAndSave->setEnabled(false);
    btPrint1Click();
    // Only a bill that went to the printer is saved, and only a saved one is turned into a new one; after a
    // failed job or save the form stays as it was, so trying again saves it once.
    if (m_jobPrinted && btSaveCheckClick()) {
        if (auto* numbers = qobject_cast<QComboBox*>(field(QStringLiteral("zdPJBH")))) {
            numbers->clear();
            numbers->setEditText(QString());
        } else {
            setFieldText(QStringLiteral("zdPJBH"), QString());
        }
        btSaveAsClick();
        btSaveAs->setEnabled(false);
    }
    if (hold)
        btPrintAndSave->setEnabled(true);
    FShowSaveMsg = true;
}
