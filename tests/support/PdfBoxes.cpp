#include "support/PdfBoxes.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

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

double largestShift(const PdfPage& a, const PdfPage& b, std::string* why)
{
    if (a.words.size() != b.words.size()) {
        if (why)
            *why = "the pages hold " + std::to_string(a.words.size()) + " and " + std::to_string(b.words.size()) +
                   " words:\n" + wordsOf(a) + "\n" + wordsOf(b);
        return std::numeric_limits<double>::infinity();
    }
    double worst = 0;
    for (qsizetype i = 0; i < a.words.size(); ++i) {
        const PdfWord& p = a.words[i];
        const PdfWord& q = b.words[i];
        if (p.text != q.text) {
            if (why)
                *why = "word " + std::to_string(i) + " reads " + p.text.toStdString() + " and " + q.text.toStdString();
            return std::numeric_limits<double>::infinity();
        }
        const double d = std::max({std::abs(p.x - q.x), std::abs(p.y - q.y), std::abs(p.right - q.right),
                                   std::abs(p.bottom - q.bottom)});
        if (d > worst) {
            worst = d;
            if (why)
                *why = p.text.toStdString() + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " and " +
                       std::to_string(q.x) + "," + std::to_string(q.y);
        }
    }
    return worst;
}

double largestShiftFromAlone(const QList<PdfPage>& batch, const std::function<QString(int bill)>& printAlone,
                             std::string* why)
{
    double worst = 0;
    for (int i = 0; i < int(batch.size()); ++i) {
        const QList<PdfPage> alone = readPdfBoxes(printAlone(i));
        std::string where;
        const double d = alone.size() == 1 ? largestShift(batch[i], alone.first(), &where)
                                           : std::numeric_limits<double>::infinity();
        if (alone.size() != 1)
            where = "printed alone, it has " + std::to_string(alone.size()) + " pages";
        if (d > worst || (i == 0 && why)) {
            worst = std::max(worst, d);
            if (why)
                *why = "bill " + std::to_string(i) + ": " + where;
        }
    }
    return worst;
}
