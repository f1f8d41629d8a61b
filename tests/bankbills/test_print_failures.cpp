// A print job on a real printer that goes away, on "PDF 文件" chosen in any way, and the PDF file dialog:
// no job ends without paper or a message, and no job goes to a printer the user did not pick.
#include "BillFixture.h"

#include "support/TempQueue.h"

#include "platform/Services.h"

#include "bankbills/BillBatchJob.h"
#include "core/BatchSequencer.h"
#include "core/TemplateRepository.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QMessageBox>
#include <QStandardPaths>

using namespace billtest;

namespace {

const QString kPrinterError = QStringLiteral("打印出错，请检查打印机是否可用！");

class PrintFailureTest : public BillFormTest {
public:
    void SetUp() override
    {
        BillFormTest::SetUp();
        // The real printers, asked afresh each time, so that a queue removed is gone from the list too.
        Services s = services();
        s.printerQueues = [] { return QPrinterInfo::availablePrinterNames(); };
        s.defaultPrinterQueue = [] { return kPdfPrinterName; };
        installServices(s);
        AppCore::instance().setPrintCanvas(nullptr);
        AppCore::instance().fillPrinterList();
    }
    // A bill with a payee, ready to print.
    TfmCheckTest* openFilled()
    {
        form = open();
        if (form)
            typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
        return form;
    }
    // The form open with that printer current.
    TfmCheckTest* openOn(const QString& printer)
    {
        AppCore::instance().fillPrinterList();
        AppCore::instance().setCurrentPrinter(printer);
        return openFilled();
    }
    // One message: the printer error, naming the printer.
    void expectToldGone(const QString& printer) const
    {
        const QStringList told = prompts->texts();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(kPrinterError)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(printer)) << told[0].toStdString();
    }
    int saveDialogs() const
    {
        int n = 0;
        for (const PromptRecord& r : prompts->records)
            n += r.kind == QLatin1String("save");
        return n;
    }
    QString lastSaveProposal() const
    {
        for (auto it = prompts->records.crbegin(); it != prompts->records.crend(); ++it)
            if (it->kind == QLatin1String("save"))
                return it->text;
        return QString();
    }
};

// pdfinfo's page size of the first page, in points.
QSizeF pdfPageSize(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(60000))
        return {};
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

TEST_F(PrintFailureTest, APrinterRemovedBeforeTheJobIsNamedAndStaysCurrent)
{
    TempQueue queue;
    if (!queue.made())
        GTEST_SKIP() << "no test queue: " << queue.why().toStdString();
    ASSERT_TRUE(openOn(queue.name()));
    ASSERT_EQ(AppCore::instance().printCanvas().problem(), QString());
    ASSERT_TRUE(queue.remove());

    prompts->records.clear();
    click(form->btPrint1);
    expectToldGone(queue.name());
    EXPECT_FALSE(form->lastJobPrinted());
    // Nothing went to another printer: no PDF file was asked for, the job's printer is still the one chosen.
    EXPECT_EQ(saveDialogs(), 0);
    EXPECT_EQ(AppCore::instance().currentPrinter(), queue.name());
    EXPECT_EQ(AppCore::instance().printCanvas().printerName(), queue.name());

    // Print and save saves nothing after that job.
    const int before = rows();
    prompts->records.clear();
    click(form->btPrintAndSave);
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(prompts->texts().value(0).startsWith(kPrinterError));

    // The printer set-up says so before it opens; cancelled, the current printer stays.
    prompts->records.clear();
    prompts->printerSetups.enqueue(false);
    main->PrinterConfigClick();
    EXPECT_TRUE(prompts->texts().value(0).startsWith(kPrinterError)) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(AppCore::instance().currentPrinter(), queue.name());
}

TEST_F(PrintFailureTest, APrinterRemovedBetweenTwoBillsEndsTheBatchThere)
{
    TempQueue queue;
    if (!queue.made())
        GTEST_SKIP() << "no test queue: " << queue.why().toStdString();
    ASSERT_TRUE(openOn(queue.name()));
    const QStringList payees{QStringLiteral("甲单位"), QStringLiteral("乙单位"), QStringLiteral("丙单位"),
                             QStringLiteral("丁单位")};
    QList<int> copied;
    prompts->records.clear();
    // The typed bill is not saved: the batch's save question first, answered 否.
    prompts->buttons.enqueue(QMessageBox::No);
    const QString shown = form->fieldText(QStringLiteral("zdInComp"));
    BatchSteps steps = billJobSteps(form, [&](int row) {
        copied << row;
        form->setInComp(payees.value(row));
        return true;
    });
    // The queue goes once the second bill is on the job's page.
    const auto play = steps.print;
    steps.print = [&](int row) {
        play(row);
        if (row == 1)
            EXPECT_TRUE(queue.remove());
    };
    const BatchResult result = BatchSequencer::run(int(payees.size()), steps);
    EXPECT_TRUE(result.begun);
    EXPECT_EQ(result.printed, 2);
    EXPECT_EQ(copied, (QList<int>{0, 1, 2, 3})) << "each row is copied once, by the pass";
    // Nothing reached the paper: the form is as it was.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), shown);
    ASSERT_FALSE(prompts->records.isEmpty());
    EXPECT_TRUE(prompts->records.takeFirst().text.startsWith(QStringLiteral("是否保存")));
    expectToldGone(queue.name());
    EXPECT_FALSE(form->lastJobPrinted());
    EXPECT_FALSE(AppCore::instance().printGoAhead);
    EXPECT_FALSE(AppCore::instance().printCanvas().isPrinting());
    EXPECT_EQ(saveDialogs(), 0);
    EXPECT_EQ(AppCore::instance().currentPrinter(), queue.name());
}

// However "PDF 文件" is chosen, its page is the bill's paper, and the print guard checks against that paper.
TEST_F(PrintFailureTest, ThePdfPrinterChosenInThePrePrintSetUpPrintsOnTheBillsPaper)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    const QString queue = QStringLiteral("SlipwrightPDF");
    if (!QPrinterInfo::availablePrinterNames().contains(queue))
        GTEST_SKIP() << "no CUPS queue SlipwrightPDF (scripts/test adds it when cupsd and cups-pdf are installed)";
    const std::optional<TemplateRecord> t = TemplateRepository().load(901);
    ASSERT_TRUE(t);
    const QSizeF paper(toMillimetres(t->paperWidth()), toMillimetres(t->paperHeight()));
    ASSERT_FALSE(paper.isEmpty());
    ASSERT_TRUE(openOn(queue));
    AppCore::instance().popPrinterSetup = true;
    prompts->onPrinterSetup = [](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
    };
    prompts->printerSetups.enqueue(true);
    const QString file = dir->path() + QStringLiteral("/setup.pdf");
    prompts->files.enqueue(file);
    prompts->records.clear();
    click(form->btPrint1);
    AppCore::instance().popPrinterSetup = false;
    ASSERT_TRUE(form->lastJobPrinted()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(AppCore::instance().currentPrinter(), kPdfPrinterName);
    EXPECT_EQ(AppCore::instance().printCanvas().paperArea(), QRectF(QPointF(0, 0), paper));
    const QSizeF pts = pdfPageSize(file);
    EXPECT_NEAR(pts.width(), paper.width() * 72 / 25.4, 1.0);
    EXPECT_NEAR(pts.height(), paper.height() * 72 / 25.4, 1.0);
}

TEST_F(PrintFailureTest, ThePdfDialogProposesTheBillInTheFolderUsedLastAcrossARestart)
{
    ASSERT_TRUE(openOn(kPdfPrinterName));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString date = today().toString(QStringLiteral("yyyy-MM-dd"));

    // Cancelled: the job ends with nothing written and no message.
    prompts->records.clear();
    click(form->btPrint1);
    EXPECT_EQ(saveDialogs(), 1);
    EXPECT_EQ(lastSaveProposal(), QDir(first).filePath(kKind + QLatin1Char('-') + date + QStringLiteral(".pdf")));
    EXPECT_FALSE(form->lastJobPrinted());
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    // A file chosen elsewhere: the next dialog starts there, with the bill's number when it has one.
    const QString folder = dir->path() + QStringLiteral("/bills");
    ASSERT_TRUE(QDir().mkpath(folder));
    prompts->files.enqueue(folder + QStringLiteral("/first.pdf"));
    click(form->btPrint1);
    ASSERT_TRUE(form->lastJobPrinted()) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/first.pdf")));
    form->setFieldText(QStringLiteral("zdPJBH"), QStringLiteral("No/7"));
    click(form->btPrint1);
    EXPECT_EQ(lastSaveProposal(), folder + QLatin1Char('/') + kKind + QStringLiteral("-No_7.pdf"));

    // Remembered across a restart.
    main.reset();
    delete TfmCheckTest::instance.data();
    AppCore::reset();
    applyServices();
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    main = std::make_unique<Tfm_Main>();
    main->show();
    ASSERT_TRUE(openFilled());
    prompts->records.clear();
    click(form->btPrint1);
    EXPECT_EQ(QFileInfo(lastSaveProposal()).absolutePath(), folder);
}

} // namespace
