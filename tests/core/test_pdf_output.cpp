// A PDF file is replaced only by a whole new one: a full disk keeps the old file and says so, and the
// parts a killed job left go at the next print or start, while a running job's part stays.
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"
#include "support/SmallDisk.h"

#include "core/AppCore.h"
#include "core/FileFolders.h"
#include "platform/PdfOutput.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <sys/file.h>

namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Empty when pdfinfo reads the file as a whole PDF, else its complaint.
QString pdfinfoComplaint(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(int(ResourceWatch::kHangGuardMs)))
        return QStringLiteral("pdfinfo hung");
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError()).trimmed();
}

class PdfOutputTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    // Prints pages of text into the file; false with the canvas's words when the job did not go through.
    bool printPages(const QString& file, int pages, QString* error = nullptr)
    {
        QPrinterCanvas canvas(kPdfPrinterName);
        prompts->files.enqueue(file);
        if (!canvas.begin())
            return false;
        canvas.setFont(PrintFont{QStringLiteral("宋体"), 12});
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                canvas.newPage();
            for (int line = 0; line < 40; ++line)
                canvas.textOut(300, 200 + line * 120,
                               QStringLiteral("第%1页 第%2行 收款人 ABCDEFGHIJ 0123456789").arg(page).arg(line));
        }
        const bool ok = canvas.end();
        if (error)
            *error = canvas.lastError();
        return ok;
    }
};

TEST_F(PdfOutputTest, AFullDiskKeepsTheOldFileRemovesThePartAndSaysSo)
{
    SmallDisk disk(dir->path() + QStringLiteral("/small"), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString folder = disk.folder();
    const QString file = folder + QStringLiteral("/bills.pdf");
    ASSERT_TRUE(printPages(file, 3));
    const QByteArray before = contentOf(file);
    ASSERT_EQ(pdfinfoComplaint(file), QString());

    for (const qint64 left : {qint64(0), qint64(12 * 1024)}) {
        SCOPED_TRACE(left);
        disk.fillUpTo(left);
        QString error;
        EXPECT_FALSE(printPages(file, 12, &error));
        EXPECT_EQ(error, QStringLiteral("磁盘已满"));
        EXPECT_EQ(contentOf(file), before) << "the chosen file is kept as it was";
        EXPECT_EQ(pdfinfoComplaint(file), QString());
        EXPECT_EQ(filesIn(folder), (QStringList{SmallDisk::kFiller, QStringLiteral("bills.pdf")}))
            << "no part is left";
        disk.empty();
    }
    // With room again the job goes through and replaces the file whole.
    ASSERT_TRUE(printPages(file, 2));
    EXPECT_NE(contentOf(file), before);
    EXPECT_EQ(pdfinfoComplaint(file), QString());
}

TEST_F(PdfOutputTest, AKilledJobsPartGoesAtTheNextPrintOrStartAndARunningOnesStays)
{
    const QString folder = dir->path() + QStringLiteral("/pdfs");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/batch.pdf");
    writeFile(file, "an older file of that name");
    // Not ours, or not a PDF: left alone whatever its name.
    writeFile(folder + QStringLiteral("/.batch.pdf.notes"), "%PDF-1.4 someone else's");
    writeFile(folder + QStringLiteral("/.batch.pdf.abcDEF"), "plain text, not a PDF");
    writeFile(folder + QStringLiteral("/.other.txt.abcDEF"), "");
    const QStringList untouched = filesIn(folder);

    const auto killAJob = [&] {
        QProcess child;
        child.start(QStringLiteral(SLIPWRIGHT_TEST_PDF_JOB), {file, QStringLiteral("400")});
        ASSERT_TRUE(child.waitForStarted());
        QStringList parts;
        QDeadlineTimer guard(ResourceWatch::kHangGuardMs);
        while (parts.isEmpty() && child.state() == QProcess::Running && !guard.hasExpired()) {
            for (const QString& f : filesIn(folder))
                if (!untouched.contains(f) && QFileInfo(folder + "/" + f).size() > 0)
                    parts << f;
            if (parts.isEmpty())
                QThread::msleep(2);
        }
        ASSERT_EQ(parts.size(), 1) << "the job wrote no part";
        // While the job runs, its part is not taken away.
        EXPECT_EQ(PdfOutput::removeStaleParts(folder), 0);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(int(ResourceWatch::kHangGuardMs)));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the job ended before it was killed";
        EXPECT_EQ(filesIn(folder).size(), untouched.size() + 1);
    };

    // At the start: the folder used last for PDFs is cleaned.
    killAJob();
    AppCore::instance().setINIConfigByname(QStringLiteral("LastPdfFolder"), folder);
    EXPECT_EQ(FileFolders::removeStalePdfParts(), 1);
    EXPECT_EQ(filesIn(folder), untouched);
    EXPECT_EQ(contentOf(file), QByteArray("an older file of that name"));

    // At the next print to that file.
    killAJob();
    ASSERT_TRUE(printPages(file, 1));
    EXPECT_EQ(filesIn(folder), untouched);
    EXPECT_EQ(pdfinfoComplaint(file), QString());

    // A part this process holds open and locked, as a running job does, stays.
    QTemporaryFile held(PdfOutput::partTemplate(file));
    ASSERT_TRUE(held.open());
    held.write("%PDF-1.4");
    held.flush();
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(PdfOutput::removeStaleParts(folder, QStringLiteral("batch.pdf")), 0);
    EXPECT_TRUE(QFile::exists(held.fileName()));
}

TEST(PdfOutput, OnlyAWholePdfPassesTheCheck)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(whole);
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("whole"));
    }
    ASSERT_EQ(PdfOutput::wholePdfProblem(whole), QString());
    const QByteArray bytes = contentOf(whole);
    ASSERT_GT(bytes.size(), 4096);
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"a block lost in the middle", bytes.left(200) + bytes.mid(1200)},
        {"the end mark missing", bytes.left(bytes.lastIndexOf("%%EOF"))},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        writeFile(file, c.content);
        EXPECT_NE(PdfOutput::wholePdfProblem(file), QString()) << c.name;
    }
}

} // namespace
