// Printing for real: the built-in PDF printer, measured with pdftotext, and a CUPS queue made with cups-pdf.
#include "support/CupsPdf.h"
#include "support/PdfBoxes.h"
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/PrintEngine.h"
#include "platform/PrintFonts.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

namespace {

TEST(PrinterCanvas, WindowsFontsKeepTheirGdiAverageWidth)
{
    QPrinterCanvas canvas(kPdfPrinterName);
    // This stops the test at once on failure, because the widths in the table are worked out for
    // 600 dpi: a 12 pt em is 12 * 600 / 72 = 100 pixels.
    ASSERT_EQ(canvas.dpiY(), 600);
    // Half of an odd em rounds up: 75 / 2 = 37.5 gives 38, and 83 / 2 = 41.5 gives 42.
    struct Case {
        const char* font;
        int size, width;
    } cases[] = {
        {"宋体", 12, 50}, // half of a 100-pixel em
        {"宋体", 9, 38},  // em 75
        {"SIMSUN", 12, 50},
        {"黑体", 10, 42}, // em 83
    };
    for (const Case& c : cases) {
        canvas.setFont(PrintFont{QString::fromUtf8(c.font), c.size});
        EXPECT_EQ(canvas.averageCharWidth(), c.width) << c.font << " " << c.size;
    }
    // Other fonts are measured.
    canvas.setFont(PrintFont{QStringLiteral("DejaVu Sans"), 12});
    // The measured width depends on the font installed, so only its sign can be checked.
    EXPECT_GT(canvas.averageCharWidth(), 0);
}

// The templates' wrap widths and cell pitches assume the Windows faces' half-width Latin: each stand-in, as
// the program resolves it, advances every printable ASCII character half as far as 汉.
TEST(PrintFonts, StandInsHaveHalfWidthLatin)
{
    int checked = 0;
    for (const QString& name : windowsFontNames()) {
        // Names without a fixed average width promise no half-width Latin and are left out of the
        // check.
        if (windowsAverageCharWidthEm(name) <= 0)
            continue;
        QFont f = printQFont(PrintFont{name, 12});
        // With an em of 1000 pixels the tolerance of 10 below is one percent of the em, and
        // rounding to whole pixels hardly matters.
        f.setPixelSize(1000);
        EXPECT_EQ(QFontInfo(f).family(), standInFamily(name)) << name.toStdString();
        const QFontMetricsF m(f);
        const double han = m.horizontalAdvance(QString::fromUtf8("汉"));
        EXPECT_NEAR(han, 1000, 10) << name.toStdString();
        // The range runs from the space, 0x20, to the tilde, 0x7E; 0x7F is a control character and
        // has no width to compare.
        for (char16_t c = 0x20; c < 0x7F; ++c)
            EXPECT_NEAR(m.horizontalAdvance(QString(QChar(c))), han / 2, 10) << name.toStdString() << " '" << char(c) << "'";
        ++checked;
    }
    // Without this count the test would pass even if the loop had skipped every name.
    EXPECT_EQ(checked, 8);
}

// Prints items stored in ckControl through the application's print engine. A test adds its items,
// selects the PDF canvas, queues a file name for the save prompt, then calls begin(), print() and
// end() in that order; the PDF is read only after end().
class PrintPdfTest : public RunFolderTest {
protected:
    // addItem() stores items under this check type and print() looks them up by it, so both must
    // use the same value.
    static constexpr int kType = 900;

    void SetUp() override
    {
        // The base class goes first because the tests rely on its run folder and prompts. A skip
        // raised in SetUp also keeps the test body from running, here and in derived fixtures.
        RunFolderTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    // Positions and steps are in tenths of a millimetre: x 250 is 25.0 mm. A fitParam of "50"
    // spaces single characters 5 mm apart, and lineStep sets the distance between the lines of a
    // split text.
    void addItem(const QString& name, int x, int y, const QString& fitParam = QString(), int lineStep = 40)
    {
        QSqlQuery q(AppCore::instance().database());
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on and then
        // fails where it prints the item.
        ASSERT_TRUE(Db::exec(q,
                             "insert into ckControl (CheckTypeID, CtlName, CtlX, CtlY, CtlFontName, CtlFontSize, "
                             "BreakFontSize, CtlFontColor, CtlLH, BreakNum, FitParam) "
                             "values (?, ?, ?, ?, '宋体', 12, 12, '', ?, '', ?)",
                             {kType, name, x, y, lineStep, fitParam}))
            << q.lastError().text().toStdString();
    }

    QPrinterCanvas& pdfCanvas()
    {
        // The printer must be selected before the canvas is fetched. The result is the
        // application's own canvas, the one the print engine draws on, so begin() and end() on it
        // enclose what print() draws.
        AppCore::instance().setCurrentPrinter(kPdfPrinterName);
        auto* canvas = dynamic_cast<QPrinterCanvas*>(&AppCore::instance().printCanvas());
        EXPECT_NE(canvas, nullptr);
        EXPECT_TRUE(canvas->isPdf());
        return *canvas;
    }

    bool print(const QString& name, const QString& text, int dx = 30, int dy = -20)
    {
        // The default offsets move an item 3 mm right and 2 mm up. The last argument is the mark
        // at which a text is split into lines.
        return AppCore::instance().printEngine().printCheckItem(kType, TenthMm(dx), TenthMm(dy), name, text, QStringLiteral("##"));
    }
};

TEST_F(PrintPdfTest, ItemsLandWithinATenthOfAMillimetre)
{
    addItem("zdA", 250, 300);
    addItem("zdB", 1000, 600, "50");
    addItem("zdC", 400, 900, QString(), 60);
    QPrinterCanvas& canvas = pdfCanvas();
    EXPECT_EQ(canvas.dpiX(), 600);
    EXPECT_EQ(canvas.physicalOffsetY(), 0);
    const QString file = dir->path() + "/bill";
    // begin() asks for a file name and takes the next one queued here. This name has no extension,
    // and the job is expected to add ".pdf".
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    EXPECT_EQ(prompts->records.last().kind, "save");
    EXPECT_EQ(prompts->records.last().caption, kPdfPrinterName);
    // Every item follows a 宋体 12 output: twice its average width, 2 x 50 px at 600 dpi.
    canvas.setFont(PrintFont{QStringLiteral("宋体"), 12});
    // 100 pixels at 600 dpi are 4.233 mm. The shift applies to x alone.
    const double shift = 100 * 25.4 / 600;
    ASSERT_TRUE(print("zdA", "ABCD"));
    ASSERT_TRUE(print("zdB", "789"));
    ASSERT_TRUE(print("zdC", "LINEA##LINEB"));
    ASSERT_TRUE(canvas.end());
    ASSERT_TRUE(QFile::exists(file + ".pdf"));

    const QList<PdfPage> pages = readPdfBoxes(file + ".pdf");
    ASSERT_EQ(pages.size(), 1);
    // Each place is the stored position plus the print offset, in millimetres. For zdA, x is 25 +
    // 3 = 28 and y is 30 - 2 = 28. For zdB the digits start at 100 + 3 = 103 and step by 5. For
    // zdC the second line lies 6 mm below the first, at 88 + 6 = 94.
    struct Expect {
        QString text;
        double x, y;
    } expects[] = {
        {"ABCD", 28.0, 28.0},
        {"7", 103.0, 58.0},
        {"8", 108.0, 58.0},
        {"9", 113.0, 58.0},
        {"LINEA", 43.0, 88.0},
        {"LINEB", 43.0, 94.0},
    };
    for (const Expect& e : expects) {
        const PdfWord* w = findWord(pages[0], e.text);
        ASSERT_NE(w, nullptr) << e.text.toStdString() << " in " << wordsOf(pages[0]);
        EXPECT_NEAR(w->x, e.x + shift, 0.1) << e.text.toStdString();
        EXPECT_NEAR(w->y, e.y, 0.1) << e.text.toStdString();
    }
}

// The PDF's text layer names the characters printed, not look-alike radicals: a search for 银行 finds them.
TEST_F(PrintPdfTest, TheTextLayerReadsBackTheCharactersInEveryStandIn)
{
    const QStringList faces{"宋体", "黑体", "楷体", "微软雅黑"};
    // Many of these characters have a twin among the Unicode radicals that looks the same, so a
    // font's glyph can be mapped back to the wrong code point. The spaces split the text into runs
    // that are counted separately.
    const QString words = QString::fromUtf8("工商银行 行工支大月日角文人民 示");
    QSqlQuery q(AppCore::instance().database());
    for (int i = 0; i < faces.size(); ++i)
        ASSERT_TRUE(Db::exec(q,
                             "insert into ckControl (CheckTypeID, CtlName, CtlX, CtlY, CtlFontName, CtlFontSize, "
                             "BreakFontSize, CtlFontColor, CtlLH, BreakNum, FitParam) "
                             "values (?, ?, 100, ?, ?, 12, 12, '', 40, '', '')",
                             {kType, QStringLiteral("zd%1").arg(i), 100 + 100 * i, faces[i]}));
    QPrinterCanvas& canvas = pdfCanvas();
    const QString file = dir->path() + "/layer.pdf";
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    for (int i = 0; i < faces.size(); ++i)
        ASSERT_TRUE(print(QStringLiteral("zd%1").arg(i), words));
    ASSERT_TRUE(canvas.end());
    QProcess reader;
    // The final "-" sends the text to standard output, and the encoding is fixed so that the
    // locale cannot change the result.
    reader.start("pdftotext", {"-enc", "UTF-8", file, "-"});
    ASSERT_TRUE(reader.waitForFinished(120000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // Each face prints the text once, so each run must be found once per face.
    EXPECT_EQ(text.count(QString::fromUtf8("工商银行")), faces.size()) << text.toStdString();
    EXPECT_EQ(text.count(QString::fromUtf8("行工支大月日角文人民")), faces.size()) << text.toStdString();
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
}

// Bill numbers mix letters and digits; the PDF's text must read back as printed.
TEST_F(PrintPdfTest, LettersAndDigitsInOneTextReadBackAsPrinted)
{
    // The texts cover digits after, before and between letters, and both next to Chinese
    // characters. Each must come back as one unbroken word.
    const QStringList texts{"NO001", "AB123X", "001NO", "甲001", "2026年NO.7"};
    for (int i = 0; i < texts.size(); ++i)
        addItem(QStringLiteral("zd%1").arg(i), 250, 200 + 100 * i);
    QPrinterCanvas& canvas = pdfCanvas();
    const QString file = dir->path() + "/mixed.pdf";
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    canvas.setFont(PrintFont{QStringLiteral("宋体"), 12});
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(print(QStringLiteral("zd%1").arg(i), texts[i]));
    ASSERT_TRUE(canvas.end());
    const QList<PdfPage> pages = readPdfBoxes(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString& t : texts)
        EXPECT_NE(findWord(pages[0], t), nullptr) << t.toStdString() << " in " << wordsOf(pages[0]);
}

TEST_F(PrintPdfTest, TopOffsetIsTakenOffButNotTheLeftOne)
{
    addItem("zdA", 250, 300);
    QPrinterCanvas& canvas = pdfCanvas();
    const QString file = dir->path() + "/offset.pdf";
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    // The job lays its page out at begin (none for the PDF printer); a border given after it stands for a
    // driver's. Half an inch down and a quarter inch in: whole points, so Qt keeps them exact.
    EXPECT_EQ(canvas.physicalOffsetY(), 0);
    canvas.printer()->setPageMargins(QMarginsF(6.35, 12.7, 0, 0), QPageLayout::Millimeter);
    // 12.7 mm is half an inch, which is 300 pixels at 600 dpi.
    EXPECT_EQ(canvas.physicalOffsetY(), 300);
    canvas.setFont(PrintFont{QStringLiteral("宋体"), 12});
    ASSERT_TRUE(print("zdA", "ABCD"));
    ASSERT_TRUE(canvas.end());
    const QList<PdfPage> pages = readPdfBoxes(file);
    ASSERT_EQ(pages.size(), 1);
    const PdfWord* w = findWord(pages[0], "ABCD");
    ASSERT_NE(w, nullptr);
    // The engine subtracts the top border, so y stays at 28.0; left in, it would be 28.0 + 12.7 =
    // 40.7.
    EXPECT_NEAR(w->y, 28.0, 0.1);
    // The left border stays in x: 6.35 + 28.0 + 4.233 = 38.583 mm.
    EXPECT_NEAR(w->x, 6.35 + 28.0 + 100 * 25.4 / 600, 0.1);
}

TEST_F(PrintPdfTest, CopiesAndOrientation)
{
    addItem("zdA", 250, 300);
    QPrinterCanvas& canvas = pdfCanvas();
    canvas.setCopies(3);
    canvas.setOrientation(QPageLayout::Landscape);
    const QString file = dir->path() + "/copies.pdf";
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    ASSERT_TRUE(print("zdA", "ABCD"));
    ASSERT_TRUE(canvas.end());
    const QList<PdfPage> pages = readPdfBoxes(file);
    // Copies end up in the file as repeated pages, so three copies of a one-page job give three
    // pages.
    ASSERT_EQ(pages.size(), 3);
    for (const PdfPage& page : pages) {
        EXPECT_GT(page.width, page.height);
        EXPECT_NE(findWord(page, "ABCD"), nullptr);
    }
}

// The PDF printer makes pages of the bill's paper: the sheet turned a quarter for a landscape feed, so the
// page is the bill either way and lies over the stationery one to one.
TEST_F(PrintPdfTest, PagesAreTheBillsPaperInEitherFeed)
{
    addItem(QStringLiteral("zdA"), 250, 300);
    QPrinterCanvas& canvas = pdfCanvas();
    // Both feeds use the same canvas, so the second pass also shows that a finished job leaves
    // nothing behind that disturbs the next one's page.
    for (const QPageLayout::Orientation feed : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        canvas.setOrientation(feed);
        canvas.setPaperSize(QSizeF(175, 95));
        const QString file = dir->path() + QStringLiteral("/feed%1.pdf").arg(int(feed));
        prompts->files.enqueue(file);
        ASSERT_TRUE(canvas.begin());
        ASSERT_TRUE(print(QStringLiteral("zdA"), QStringLiteral("ABCD")));
        ASSERT_TRUE(canvas.end());
        const QList<PdfPage> pages = readPdfBoxes(file);
        ASSERT_EQ(pages.size(), 1);
        // Whole points: 175 mm is 496 pt, 95 mm 269 pt.
        EXPECT_NEAR(pages[0].width, 175, 0.2) << int(feed);
        // 269 pt are 94.9 mm, already 0.1 mm short of the bill, hence a tolerance wider than the
        // one for text positions.
        EXPECT_NEAR(pages[0].height, 95, 0.2) << int(feed);
        const PdfWord* w = findWord(pages[0], QStringLiteral("ABCD"));
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->y, 28.0, 0.1);
    }
}

TEST_F(PrintPdfTest, CancelledFileNameOrAbortWritesNothing)
{
    addItem("zdA", 250, 300);
    QPrinterCanvas& canvas = pdfCanvas();
    // No file name is queued, which counts as cancelling the save prompt. begin() then starts no
    // job, and the print() below must fail with a message to the user.
    EXPECT_FALSE(canvas.begin());
    EXPECT_FALSE(canvas.isPrinting());
    EXPECT_FALSE(print("zdA", "ABCD"));
    EXPECT_TRUE(prompts->saw(QString::fromUtf8("打印zdA出现错误！")));

    const QString file = dir->path() + "/aborted.pdf";
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    ASSERT_TRUE(print("zdA", "ABCD"));
    // An item has been drawn by now, so abort() has real output to discard and not just an empty
    // job.
    canvas.abort();
    EXPECT_FALSE(canvas.isPrinting());
    EXPECT_FALSE(QFile::exists(file));
}

// What pdfinfo says of a file: empty when it reads it as a whole PDF, else its complaint.
QString pdfinfoComplaint(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(int(ResourceWatch::kHangGuardMs)))
        return QStringLiteral("pdfinfo hung");
    // Anything on standard error counts as a complaint, even when the exit code is 0, so a file
    // that pdfinfo reads only after a warning is not accepted.
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // A failure without a message still needs a text, because an empty result means success.
    if (p.exitCode() != 0)
        return err.isEmpty() ? QStringLiteral("pdfinfo failed") : err;
    return err;
}

// Hidden files are included so that a temporary file whose name starts with a dot is seen too.
// Sorting by name gives the list a fixed order for comparison.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST_F(PrintPdfTest, AJobWritesBesideTheChosenFileAndReplacesItWhole)
{
    addItem("zdA", 250, 300);
    QPrinterCanvas& canvas = pdfCanvas();
    const QString folder = dir->path() + "/out";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/bill.pdf";
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
    }
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    ASSERT_TRUE(print("zdA", "ABCD"));
    ASSERT_TRUE(canvas.end());
    // The canvas reports the name the user chose, not the temporary one it wrote under.
    EXPECT_EQ(canvas.outputFileName(), file);
    EXPECT_EQ(pdfinfoComplaint(file), QString());
    EXPECT_EQ(filesIn(folder), QStringList{"bill.pdf"}) << "nothing is left under a temporary name";
    // The file gets the rights of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can be read only by setting it, so the two calls above read it and put it back.
    // With a mask of 022 others must be able to read the file, with 077 they must not; a temporary
    // file's private rights carried over would fail under 022.
    EXPECT_EQ(bool(QFile::permissions(file) & QFileDevice::ReadOther), !(mask & S_IROTH));

    // A job that cannot write leaves the chosen file as it was.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    prompts->files.enqueue(file);
    ASSERT_TRUE(canvas.begin());
    ASSERT_TRUE(print("zdA", "EFGH"));
    // Moving the folder away during the job leaves end() no place to put the finished file, so it
    // must return false. The earlier bill.pdf moves along with the folder and is compared byte for
    // byte.
    ASSERT_TRUE(QFile::rename(folder, folder + "-gone"));
    EXPECT_FALSE(canvas.end());
    QFile again(folder + "-gone/bill.pdf");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
}

TEST_F(PrintPdfTest, AKilledJobLeavesTheChosenFileUntouched)
{
    const QString folder = dir->path() + "/killed";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/bill.pdf";
    const QByteArray older = "an older file of that name";
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(older);
    }
    QProcess child;
    // The job runs in a process of its own because the kill gives it no chance to clean up, and
    // would end the tests if they ran the job themselves.
    child.start(QStringLiteral(SLIPWRIGHT_TEST_PDF_JOB), {file, QStringLiteral("400")});
    ASSERT_TRUE(child.waitForStarted(int(ResourceWatch::kHangGuardMs)));
    // Killed as soon as the job's file holds a part of the document.
    bool writing = false;
    QDeadlineTimer guard(ResourceWatch::kHangGuardMs);
    // The loop also ends when the child exits or the guard runs out, so neither can hang the test;
    // the ASSERT after it tells these cases from success.
    while (!writing && child.state() == QProcess::Running && !guard.hasExpired()) {
        for (const QString& f : filesIn(folder))
            writing = writing || (f != "bill.pdf" && QFileInfo(folder + "/" + f).size() > 0);
        if (!writing)
            QThread::msleep(2);
    }
    ASSERT_TRUE(writing) << "the job wrote nowhere but the chosen name: " << filesIn(folder).join(' ').toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(int(ResourceWatch::kHangGuardMs)));
    // A normal exit would mean the job had finished before the kill, and the check of the older
    // file would then prove nothing about an interrupted one.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the job ended before it was killed";
    QFile chosen(file);
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    EXPECT_EQ(chosen.readAll(), older);

    // Unkilled, the same job ends in a whole file under the chosen name.
    QFile::remove(file);
    // The older file is removed first, so the PDF checked below can only come from this run.
    child.start(QStringLiteral(SLIPWRIGHT_TEST_PDF_JOB), {file, QStringLiteral("2")});
    ASSERT_TRUE(child.waitForFinished(int(ResourceWatch::kHangGuardMs)));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(pdfinfoComplaint(file), QString());
}

TEST_F(PrintPdfTest, UnknownQueueNeverPrints)
{
    AppCore::instance().setCurrentPrinter(QStringLiteral("No Such Queue 42"));
    auto* canvas = dynamic_cast<QPrinterCanvas*>(&AppCore::instance().printCanvas());
    // An unknown name still yields a canvas; it reports itself unavailable and refuses to begin.
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->isAvailable());
    EXPECT_FALSE(canvas->begin());
}

class CupsPrintTest : public PrintPdfTest {};

TEST_F(CupsPrintTest, PageReachesTheCupsPdfQueue)
{
    const QString queue = QStringLiteral("SlipwrightPDF");
    if (!QPrinterInfo::availablePrinterNames().contains(queue))
        GTEST_SKIP() << "no CUPS queue SlipwrightPDF (scripts/test adds it when cupsd and cups-pdf are installed)";
    addItem("zdA", 250, 300);
    AppCore::instance().setCurrentPrinter(queue);
    auto* canvas = dynamic_cast<QPrinterCanvas*>(&AppCore::instance().printCanvas());
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->isAvailable());
    EXPECT_FALSE(canvas->isPdf());
    // Process id and time make the title unique, so the search by title below cannot pick up the
    // output of an earlier run.
    const QString title = QStringLiteral("slipwright%1x%2").arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    // The title must be set before begin(), which starts the job that carries it.
    canvas->printer()->setDocName(title);
    ASSERT_TRUE(canvas->begin());
    ASSERT_TRUE(print("zdA", "CUPSOK"));
    ASSERT_TRUE(canvas->end());

    const QString pdf = waitForCupsPdf(title);
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote no file for job " << title.toStdString();
    // cups-pdf may still be writing it.
    QList<PdfPage> pages;
    const QDeadlineTimer written(ResourceWatch::kHangGuardMs);
    // A file still being written can read as no pages or as a page without words, so reading is
    // repeated until a word appears or the guard runs out.
    while ((pages.isEmpty() || pages[0].words.isEmpty()) && !written.hasExpired()) {
        QThread::msleep(100);
        pages = readPdfBoxes(pdf);
    }
    ASSERT_EQ(pages.size(), 1);
    // Ghostscript in cups-pdf re-encodes the font without a text mapping, so the item shows as one word
    // of stand-in characters, not its letters.
    EXPECT_EQ(pages[0].words.size(), 1) << wordsOf(pages[0]);
    // This is reached only when the ASSERTs above hold; after a failed one the PDF stays on disk.
    QFile::remove(pdf);
}

} // namespace
