// The waybill print job on the recording canvas, and its copies on the built-in PDF printer.
#include "KddFixture.h"

#include "platform/Printers.h"
#include "widgets/InputValue.h"

#include <QToolButton>
#include <QProcess>
#include <QStandardPaths>

using namespace kddtest;

namespace {

// Except for the PDF test, jobs go to a recording canvas, so a test can read each text with its
// position and the number of copies.
class KddPrintTest : public KddTest {
public:
    void answerCopies(const QString& typed)
    {
        prompts->onModal = [typed](QDialog* d) {
            auto* prompt = static_cast<TfrmInputValue*>(d);
            // The first key then replaces the value already in the box; otherwise "80" would be
            // added to it. Real key presses are used so that the box's own input handling takes
            // part.
            prompt->edtValue->lineEdit()->selectAll();
            for (const QChar c : typed)
                QTest::keyClick(prompt->edtValue, c.toLatin1());
            QTest::keyClick(prompt->edtValue, Qt::Key_Return);
            return prompt->result();
        };
    }
    // Compares whole texts, so looking for "1" does not pick up a longer number. The calls keep
    // their printing order.
    QList<CanvasCall> textsNamed(const QString& text) const
    {
        QList<CanvasCall> out;
        for (const CanvasCall& c : canvas->texts())
            if (c.text == text)
                out << c;
        return out;
    }
    // Types a receiver address of three lines.
    void typeAddress(const QStringList& lines)
    {
        // The list must not be empty, since first() is used without a check.
        auto* memo = ctl(QStringLiteral("zdSkrDZ"));
        typeChinese(memo, lines.first());
        for (int i = 1; i < lines.size(); ++i) {
            // Return has to be a key press to make a new line in the box. The Chinese text after
            // it is sent as an input method commit, because simulated keys cannot type it.
            QTest::keyClick(memo, Qt::Key_Return);
            QInputMethodEvent e;
            e.setCommitString(lines[i]);
            QApplication::sendEvent(memo, &e);
        }
    }
};

TEST_F(KddPrintTest, PrintsWhatTheFormShows)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    ASSERT_EQ(text(QStringLiteral("zdSKR")), kPlaceholder);
    typeAddress({QStringLiteral("第一行"), QStringLiteral("第二行"), QStringLiteral("第三行")});
    click(kdd->FDefChecks[0]);
    click(kdd->btPrint1);
    ASSERT_EQ(begins(), 1);
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();
    const QStringList out = printed();
    // The placeholder never prints, and the box is emptied.
    EXPECT_FALSE(out.contains(kPlaceholder));
    EXPECT_TRUE(text(QStringLiteral("zdSKR")).isEmpty());
    EXPECT_TRUE(out.contains(QStringLiteral("棠鹭贸易有限公司")));
    EXPECT_TRUE(out.contains(QStringLiteral("2026")));
    // Three address lines, one under the other.
    const QList<CanvasCall> first = textsNamed(QStringLiteral("第一行")), second = textsNamed(QStringLiteral("第二行")),
                            third = textsNamed(QStringLiteral("第三行"));
    // Each address line must be one separate text, printed once; the sizes are asserted first
    // because the [0] below needs an element.
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    ASSERT_EQ(third.size(), 1);
    EXPECT_EQ(first[0].x, second[0].x);
    EXPECT_LT(first[0].y, second[0].y);
    // The line spacing must be even; one unit of difference is allowed for rounding.
    EXPECT_NEAR(second[0].y - first[0].y, third[0].y - second[0].y, 1);
    // One tick item ticked: one tick printed.
    EXPECT_EQ(out.count(QStringLiteral("√")), 1);
}

TEST_F(KddPrintTest, HiddenSidesAndTheDatePrintNothingAfterATemplateSwitch)
{
    cloneGeneral(11, QStringLiteral("第二版"));
    // Gives the cloned template a ticked date option, so that the later click on cfgWantPrintRQ
    // turns it off.
    exec(QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (11, 'cfgWantPrintRQ', '1')"));
    ASSERT_TRUE(openKdd());
    enterSender();
    enterReceiver();
    click(kdd->ckPrintFJROnly);
    pick(kdd->cbFirstTypeName, QStringLiteral("第二版"));
    ASSERT_EQ(kdd->FCheckTypeID, 11);
    // The option was ticked under the first template and must survive the switch to template 11.
    ASSERT_TRUE(kdd->ckPrintFJROnly->isChecked());
    click(kdd->btPrint1);
    QStringList out = printed();
    for (const char* receiver : {"李四", "文三路2号", "浙江省", "杭州市", "0571-87654321", "13900001111", "310000"})
        EXPECT_FALSE(out.contains(QString::fromUtf8(receiver))) << receiver;
    // The sender's contact shows that the page is not simply blank.
    EXPECT_TRUE(out.contains(QStringLiteral("王五")));

    // The date option unticked: no date item prints.
    canvas->clear();
    // A second click unticks the option, so the receiver prints again while the date is left out.
    click(kdd->ckPrintFJROnly);
    click(kdd->cfgWantPrintRQ);
    click(kdd->btPrint1);
    out = printed();
    EXPECT_TRUE(out.contains(QStringLiteral("李四")));
    // Year, month and day are separate items, so each is looked for alone. The list compares whole
    // texts, so a phone number containing "12" does not count.
    for (const char* date : {"2026", "12", "14"})
        EXPECT_FALSE(out.contains(QString::fromLatin1(date))) << date;
}

TEST_F(KddPrintTest, NothingABankBillLeftShiftsAWaybillItem)
{
    ASSERT_TRUE(openKdd());
    // The amount is chosen to equal the currency code set below, the case in which a leftover code
    // could be taken for this item.
    retype(ctl(QStringLiteral("edtAmount")), QStringLiteral("1"));
    click(kdd->btPrint1);
    const QList<CanvasCall> clean = textsNamed(QStringLiteral("1"));
    ASSERT_EQ(clean.size(), 1);
    // A bank bill printed before with the code "1" and a cell pitch.
    PrintEngine& engine = AppCore::instance().printEngine();
    // The engine is shared through AppCore, so values from an earlier job are still there when the
    // waybill starts. The job must reset both, and the item must keep its x position.
    engine.printCurrencyCode = QStringLiteral("1");
    engine.printCellsWidth = TenthMm(36);
    canvas->clear();
    click(kdd->btPrint1);
    const QList<CanvasCall> after = textsNamed(QStringLiteral("1"));
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].x, clean[0].x);
    EXPECT_TRUE(engine.printCurrencyCode.isEmpty());
    EXPECT_EQ(engine.printCellsWidth.value, 0);
}

TEST_F(KddPrintTest, CopiesAreLimitedToFifty)
{
    ASSERT_TRUE(openKdd());
    // 80 is cut to 50, 50 is the highest value kept, and 0 is raised to 1.
    const std::pair<const char*, int> cases[] = {{"80", 50}, {"50", 50}, {"3", 3}, {"0", 1}, {"1", 1}};
    for (const auto& [typed, copies] : cases) {
        // begins() counts what the canvas has recorded, so it must be emptied for each case to
        // read 1.
        canvas->clear();
        answerCopies(QString::fromLatin1(typed));
        kdd->btMultiPrintF->click();
        ASSERT_EQ(begins(), 1) << typed;
        EXPECT_EQ(canvas->calls.first().copies, copies) << typed;
    }
}

TEST_F(KddPrintTest, EightyCopiesToThePdfPrinterAreFiftyPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    // Without a canvas of its own the job goes to the selected printer, here the PDF one.
    AppCore::instance().setPrintCanvas(nullptr);
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    ASSERT_TRUE(openKdd());
    enterReceiver();
    const QString file = dir->path() + QStringLiteral("/waybills.pdf");
    // The file name is queued beforehand because the question comes up while the job is running.
    prompts->files.enqueue(file);
    answerCopies(QStringLiteral("80"));
    kdd->btMultiPrintFClick();
    ASSERT_TRUE(kdd->lastJobPrinted());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    ASSERT_TRUE(info.waitForFinished(120000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps a count such as 500 from matching.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+50\\b")))) << out.toStdString();
    QProcess text;
    // Only page 50 is read and written to standard output, to show that the last copy carries the
    // waybill and is not an empty page.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("50"), QStringLiteral("-l"),
                                             QStringLiteral("50"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(120000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("李四")));
}

TEST_F(KddPrintTest, ACancelledPrinterDialogPrintsNothingAndSaysNothing)
{
    ASSERT_TRUE(openKdd());
    AppCore::instance().popPrinterSetup = true;
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    // The queued false is the user's Cancel in the printer dialog.
    prompts->printerSetups.enqueue(false);
    click(kdd->btPrint1);
    // The flag lives in the shared AppCore, so it is set back before the checks, where a failed
    // assertion could leave the test early.
    AppCore::instance().popPrinterSetup = false;
    EXPECT_EQ(begins(), 0);
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();
    // The dialog itself is the single record; it has no text, so texts() stays empty.
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].kind, QStringLiteral("printer"));
}

TEST_F(KddPrintTest, PrintAndSaveSavesThePrintedWaybillAndStartsACopy)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    retype(ctl(QStringLiteral("zdPJBH")), QStringLiteral("SF3001"));
    click(kdd->btPrintAndSave);
    EXPECT_EQ(begins(), 1);
    ASSERT_EQ(waybillRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select [快递单号] from DataKDDTable")).toString(), QStringLiteral("SF3001"));
    // The saved row keeps SF3001, while the form drops the number and the id but keeps the
    // receiver. The next save is therefore a new row with its own number.
    EXPECT_TRUE(text(QStringLiteral("zdPJBH")).isEmpty());
    EXPECT_EQ(kdd->FCheckID, -1);
    EXPECT_EQ(text(QStringLiteral("zdSKR")), QStringLiteral("样例科技有限公司"));
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();

    // A job that does not start saves nothing.
    canvas->beginResult = false;
    click(kdd->btPrintAndSave);
    EXPECT_EQ(waybillRows(), 1);
}

} // namespace
