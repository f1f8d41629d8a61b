#include "support/PdfBoxes.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr double kPtToMm = 25.4 / 72.0;
}

QList<PdfPage> readPdfBoxes(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfPage> pages;
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
                       "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">"
                       "([^<]*)</word>"));
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({m.captured(1).toDouble() * kPtToMm, m.captured(2).toDouble() * kPtToMm, {}});
        } else if (!pages.isEmpty()) {
            PdfWord w;
            w.x = m.captured(3).toDouble() * kPtToMm;
            w.y = m.captured(4).toDouble() * kPtToMm;
            w.right = m.captured(5).toDouble() * kPtToMm;
            w.bottom = m.captured(6).toDouble() * kPtToMm;
            w.text = m.captured(7);
            pages.last().words.append(w);
        }
    }
    return pages;
}

std::string wordsOf(const PdfPage& page)
{
    QStringList out;
    for (const PdfWord& w : page.words)
        out << QStringLiteral("%1@(%2,%3)").arg(w.text).arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2);
    return out.join(QLatin1Char(' ')).toStdString();
}

const PdfWord* findWord(const PdfPage& page, const QString& text)
{
    for (const PdfWord& w : page.words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}
