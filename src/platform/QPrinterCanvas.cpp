#include "platform/QPrinterCanvas.h"

#include "platform/PdfOutput.h"
#include "platform/PrintFonts.h"
#include "platform/PrinterPage.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QPrinterCanvas::QPrinterCanvas(const QString& printerName) : m_name(printerName)
{
    installFontSubstitutions();
    m_pdf = printerName == kPdfPrinterName;
    if (m_pdf) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        // The resolution of the desktop's print-to-PDF drivers; the whole sheet is printable.
        m_printer->setResolution(600);
        m_printer->setFullPage(false);
        m_available = true;
    } else {
        // QPrinter falls back to the default queue for an unknown name, so check the name first.
        const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        m_available = !info.isNull();
        m_printer = m_available ? std::make_unique<QPrinter>(info, QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    if (m_available)
        applyPage();
}

QPageLayout QPrinterCanvas::jobPageLayout() const
{
    return PrinterPage::jobLayout(m_name, orientation(), m_pdf ? m_paper : QSizeF());
}

void QPrinterCanvas::applyPage()
{
    // The device origin and the physical top offset follow the margins: a queue's are its driver's
    // unprintable border, not Qt's default 10 pt.
    const QPageLayout page = jobPageLayout();
    m_printer->setPageSize(page.pageSize());
    m_printer->setPageOrientation(page.orientation());
    m_printer->setPageMargins(page.margins(), page.units());
}

QPrinterCanvas::~QPrinterCanvas()
{
    abort();
}

int QPrinterCanvas::dpiX() const
{
    return m_printer->logicalDpiX();
}

int QPrinterCanvas::dpiY() const
{
    return m_printer->logicalDpiY();
}

int QPrinterCanvas::physicalOffsetY() const
{
    return qRound(m_printer->pageRect(QPrinter::DevicePixel).top() - m_printer->paperRect(QPrinter::DevicePixel).top());
}

QFont QPrinterCanvas::toQFont(const PrintFont& font)
{
    return printQFont(font);
}

int QPrinterCanvas::averageCharWidth() const
{
    const int dpi = dpiY();
    const QString key = QStringLiteral("%1|%2|%3%4%5|%6")
                            .arg(m_font.name)
                            .arg(m_font.pointSize)
                            .arg(int(m_font.bold))
                            .arg(int(m_font.italic))
                            .arg(int(m_font.underline))
                            .arg(dpi);
    const auto it = m_widths.constFind(key);
    if (it != m_widths.constEnd())
        return *it;
    const int width = printerAverageCharWidth(m_font, dpi);
    m_widths.insert(key, width);
    return width;
}

bool QPrinterCanvas::textOut(int x, int y, const QString& text)
{
    if (!m_printing)
        return false;
    Op op;
    op.x = x;
    op.y = y;
    op.text = text;
    op.font = m_font;
    op.color = m_color;
    m_ops.append(std::move(op));
    return true;
}

void QPrinterCanvas::setOrientation(QPageLayout::Orientation orientation)
{
    // A running document keeps its orientation.
    if (m_printing)
        return;
    m_printer->setPageOrientation(orientation);
    // The device values a job is measured with before it begins are those it prints with.
    if (m_available)
        applyPage();
}

void QPrinterCanvas::setPaperSize(const QSizeF& millimetres)
{
    m_paper = millimetres;
    if (m_available && !m_printing)
        applyPage();
}

QRectF QPrinterCanvas::paperArea() const
{
    // The PDF printer makes its pages of the bill's paper, all of it printable.
    if (m_pdf && !m_paper.isEmpty())
        return QRectF(QPointF(0, 0), m_paper);
    // A queue prints within its printable area; y counts from the paper's top edge.
    const QRectF page = m_printer->pageRect(QPrinter::Millimeter);
    const QRectF paper = m_printer->paperRect(QPrinter::Millimeter);
    return QRectF(0, page.top() - paper.top(), page.width(), page.height());
}

QPageLayout::Orientation QPrinterCanvas::orientation() const
{
    return m_printer->pageLayout().orientation();
}

bool QPrinterCanvas::begin()
{
    if (m_printing)
        return false;
    m_error.clear();
    if (!m_pdf) {
        // A queue removed since the canvas was made (unplugged, renamed) takes no job, and no other does instead.
        m_error = problem();
        if (m_error.isEmpty() && !m_available)
            m_error = QStringLiteral("打印机“%1”已不存在").arg(m_name);
        if (!m_error.isEmpty())
            return false;
    }
    if (m_pdf) {
        const QString folder = startFolder ? startFolder() : QString();
        const QString proposal = m_documentName.isEmpty() || folder.isEmpty()
                                     ? folder
                                     : QDir(folder).filePath(m_documentName + QStringLiteral(".pdf"));
        QString file = prompts().saveFileName(kPdfPrinterName, proposal, QStringLiteral("PDF 文件 (*.pdf)"));
        if (file.isEmpty())
            return false;
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        const QFileInfo folderInfo(QFileInfo(file).absolutePath());
        if (!folderInfo.isDir() || !folderInfo.isWritable()) {
            m_error = QStringLiteral("无法写入文件夹：") + QDir::toNativeSeparators(folderInfo.absoluteFilePath());
            return false;
        }
        m_file = QFileInfo(file).absoluteFilePath();
        m_printer->setOutputFileName(m_file);
        // What a job killed on the way left beside this file goes now.
        PdfOutput::removeStaleParts(folderInfo.absoluteFilePath(), QFileInfo(m_file).fileName());
        if (fileChosen)
            fileChosen(m_file);
    }
    applyPage();
    m_ops.clear();
    // Every job starts from a fresh canvas: the first item's x term must not read the last job's font.
    m_font = PrintFont();
    m_color = 0xFF000000;
    m_printing = true;
    return true;
}

QString QPrinterCanvas::problem() const
{
    return m_pdf ? QString() : printerProblem(m_name);
}

bool QPrinterCanvas::newPage()
{
    if (!m_printing)
        return false;
    Op op;
    op.newPage = true;
    m_ops.append(op);
    return true;
}

void QPrinterCanvas::drawDocument(QPainter& painter)
{
    PrintFont current;
    bool fontSet = false;
    int ascent = 0;
    for (const Op& op : std::as_const(m_ops)) {
        if (op.newPage) {
            m_printer->newPage();
            continue;
        }
        if (!fontSet || !(op.font == current)) {
            painter.setFont(toQFont(op.font));
            ascent = painter.fontMetrics().ascent();
            current = op.font;
            fontSet = true;
        }
        painter.setPen(QColor::fromRgb(op.color));
        // GDI anchors at the top of the character cell, Qt at the baseline.
        painter.drawText(QPoint(op.x, op.y + ascent), op.text);
    }
}

// Gives the finished file the chosen name in one step (replacing an older file of that name) with the
// rights a new file gets; the temporary name stays only on failure, and is then removed.
static mode_t currentUmask()
{
    // Read where the kernel shows it: setting the mask to learn it would change it for every thread meanwhile.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

static bool publishPdf(QTemporaryFile& part, const QString& target)
{
    const mode_t mask = currentUmask();
    QFile::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                | QFileDevice::WriteUser;
    if (!(mask & S_IRGRP))
        rights |= QFileDevice::ReadGroup;
    if (!(mask & S_IWGRP))
        rights |= QFileDevice::WriteGroup;
    if (!(mask & S_IROTH))
        rights |= QFileDevice::ReadOther;
    if (!(mask & S_IWOTH))
        rights |= QFileDevice::WriteOther;
    QFile::setPermissions(part.fileName(), rights);
    // The name moves with the part still open: its lock holds until the file is in place.
    if (::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

bool QPrinterCanvas::end()
{
    if (!m_printing)
        return false;
    m_printing = false;
    m_error.clear();
    if (!m_pdf) {
        m_error = problem();
        if (!m_error.isEmpty()) {
            m_ops.clear();
            return false;
        }
    }
    const int copies = qMax(1, m_copies);
    // CUPS prints the copies of a job itself; a PDF file holds each copy as pages of its own.
    const bool deviceCopies = !m_pdf && m_printer->supportsMultipleCopies();
    m_printer->setCopyCount(deviceCopies ? copies : 1);
    // A PDF is written beside the chosen file and takes its name only once whole, so a job that is
    // killed or fails never leaves a cut-off file under that name. The part stays open and locked while
    // the job runs, so another job's clean-up leaves it alone.
    std::optional<QTemporaryFile> part;
    if (m_pdf) {
        part.emplace(PdfOutput::partTemplate(m_file));
        const QString folder = QFileInfo(m_file).absolutePath();
        if (!part->open()) {
            m_error = PdfOutput::writeFailure(folder, errno);
            m_ops.clear();
            return false;
        }
        ::flock(part->handle(), LOCK_EX | LOCK_NB);
        m_printer->setOutputFileName(part->fileName());
    }
    QPainter painter;
    bool ok = painter.begin(m_printer.get());
    if (ok) {
        const int passes = deviceCopies ? 1 : copies;
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0)
                m_printer->newPage();
            drawDocument(painter);
        }
        ok = painter.end();
    }
    m_ops.clear();
    if (part) {
        m_printer->setOutputFileName(m_file);
        const QString folder = QFileInfo(m_file).absolutePath();
        // The PDF writer does not report a write that failed (a full disk): the part is read back first.
        int error = 0;
        if (ok && ::fsync(part->handle()) != 0)
            error = errno;
        if (!ok || error != 0 || !PdfOutput::wholePdfProblem(part->fileName()).isEmpty()) {
            m_error = PdfOutput::writeFailure(folder, error);
            return false;
        }
        if (!publishPdf(*part, m_file)) {
            m_error = PdfOutput::writeFailure(folder, errno);
            return false;
        }
        return true;
    }
    if (!ok)
        m_error = QStringLiteral("打印机“%1”没有接受打印任务").arg(m_name);
    return ok;
}

void QPrinterCanvas::abort()
{
    if (!m_printing)
        return;
    m_printing = false;
    m_ops.clear();
}
