// formgen: draws the blank-form pictures of the shipped templates and the system pictures, and writes the
// templates' CKTypeTable and ckControl rows as SQL, all from the layouts in BillLayouts.cpp.
// Usage: formgen IMAGE_DIR OUTPUT.sql NAMEDICT.sql (the item rows, for the print order)
#include "BlankForm.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace formgen;

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kTextPad = 0.8;    // left margin of text inside its box, mm
constexpr double kRightPad = 0.5;   // the last glyph ends at least this far inside the box, mm
constexpr double kEdge = 0.1;       // glyph boxes keep this far from the top and bottom of the box, mm
constexpr double kLineGap = 0.3;    // between the glyph boxes of two wrapped lines, mm
constexpr int kCanvasFontPt = 9;    // the printer canvas's font before its first output
constexpr int kSmallestPt = 6;      // the engine prints no wrapped line smaller
constexpr double kTickSquare = 3.2; // the square a tick prints on, mm; also the tick's pitch
const QString kSerif = QStringLiteral("AR PL UMing CN"); // what 宋体 prints with

QString sqlText(const QString& s)
{
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

long tenths(double mm) { return std::lround(mm * 10.0); }
long pixels(double mm, double scale) { return std::lround(mm * scale); }
double em(int pt) { return pt * kMmPerPoint; }

int gbkBytes(const QString& s)
{
    int n = 0;
    for (QChar c : s)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

// Glyph boxes of the printing font, in ems: advances and the height of a line (ascent + descent), as
// a PDF reader measures them.
class Metrics {
public:
    Metrics()
    {
        QFont f(kSerif);
        f.setPixelSize(kPx);
        f.setKerning(false);
        m_height = (QFontMetricsF(f).ascent() + QFontMetricsF(f).descent()) / kPx;
    }
    double width(const QString& s, bool bold, int pt) const
    {
        QFont f(kSerif);
        f.setPixelSize(kPx);
        f.setBold(bold);
        f.setKerning(false);
        return QFontMetricsF(f).horizontalAdvance(s) / kPx * em(pt);
    }
    double height(int pt) const { return m_height * em(pt); }
    // The ink of a text in millimetres from the top-left corner the engine prints it at.
    QRectF ink(const QString& s, bool bold, int pt) const
    {
        QFont f(kSerif);
        f.setPixelSize(kPx);
        f.setBold(bold);
        f.setKerning(false);
        const QFontMetricsF fm(f);
        const QRectF r = fm.tightBoundingRect(s).translated(0, fm.ascent());
        const double k = em(pt) / kPx;
        return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
    }
    // The widest a GBK byte of any text prints, in ems: a printable ASCII character, or half a Chinese one.
    double byteEm(bool bold) const
    {
        double widest = width(QStringLiteral("汉"), bold, 1) / 2;
        for (char c = 0x21; c < 0x7f; ++c)
            widest = std::max(widest, width(QString(QLatin1Char(c)), bold, 1));
        return widest / em(1);
    }

private:
    static constexpr int kPx = 1000;
    double m_height = 1.0;
};

// The printed form of one item, in tenths of a millimetre, and its entry box in pixels.
struct Row {
    long ctlX = 0, ctlY = 0, ctlW = 0, ctlH = 0, ctlLH = 0;
    long srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int fontSize = 0, breakFontSize = 0;
    QString fitParam, breakNum;
    // Font sizes the item can leave on the canvas, and the one it leaves printing its longest value.
    std::vector<int> leaves;
    int leavesFilled = 0;
};

// Where the engine's x term comes from: the engine puts every text twice the average character width of
// the canvas's font to the right of its x, and GDI reports half an em for 宋体, so the term is one em of
// the font the item before left. `terms` are the sizes that font can have, `filled` the one it has when
// every item prints its longest value.
struct Before {
    std::vector<int> terms;
    int filled = kCanvasFontPt;
    double minEm() const
    {
        double m = 1e9;
        for (int pt : terms)
            m = std::min(m, em(pt));
        return m;
    }
    double maxEm() const
    {
        double m = 0;
        for (int pt : terms)
            m = std::max(m, em(pt));
        return m;
    }
};

QString where(const Template& t, const Item& it)
{
    return t.kind + QLatin1Char('/') + t.variant + QLatin1Char('/') + it.name;
}

void boxes(Row& r, const Item& it, double scale)
{
    r.ctlW = tenths(it.w);
    r.ctlH = tenths(it.h);
    r.srcX = pixels(it.x, scale);
    r.srcY = pixels(it.y, scale);
    r.srcW = pixels(it.w, scale);
    r.srcH = pixels(it.h, scale);
}

// Lays one printed item out so that, after the engine's term, its longest value prints inside its box:
// text kTextPad inside the box's left edge, a digit centred in its cell, a tick centred on its square.
// Empty error text on success.
QString layOut(const Item& it, const Before& before, const Metrics& m, Row& r, double scale)
{
    boxes(r, it, scale);
    const double tF = em(before.filled), tMin = before.minEm(), tMax = before.maxEm();
    const QString& s = it.sample;
    int pt = it.pt;
    r.fontSize = pt;
    r.leaves = {pt};
    r.leavesFilled = pt;
    r.ctlLH = tenths(m.height(pt) + kLineGap);
    auto inside = [&](double start, double width) {
        return start >= it.x - 1e-6 && start + width <= it.x + it.w + 1e-6;
    };
    auto vertical = [&](double top, double height) {
        return top >= it.y + kEdge - 1e-6 && top + height <= it.y + it.h - kEdge + 1e-6;
    };
    if (it.tick) {
        // A tick prints through the spaced output, which measures the item's own font whatever came before:
        // its ink centred on the square.
        const QRectF ink = m.ink(s, it.bold, pt);
        const double x = it.x + 1.6 - (ink.left() + ink.right()) / 2 - em(pt);
        const double y = it.y + 0.9 + 1.6 - (ink.top() + ink.bottom()) / 2;
        if (!vertical(y, m.height(pt)))
            return QStringLiteral("is too tall for its box");
        r.fitParam = QString::number(tenths(kTickSquare));
        r.ctlX = tenths(x);
        r.ctlY = tenths(y);
        return QString();
    }
    if (it.centre) {
        // A digit (or the capital numeral of its kind) in the middle of its cell.
        const QString glyph = s == QStringLiteral("￥") ? QStringLiteral("8") : s;
        const double w = m.width(glyph, it.bold, pt);
        const double centre = it.x + it.w / 2;
        const double y = it.y + (it.h - m.height(pt)) / 2;
        if (!vertical(y, m.height(pt)))
            return QStringLiteral("is too tall for its box");
        // Centred after the filled term, moved as little as keeps it inside after every other term. The
        // currency sign moves 1 mm left of where a digit would start.
        const bool sign = !it.name.startsWith(QStringLiteral("ZDDX"));
        const double wSign = m.width(QStringLiteral("￥"), it.bold, pt);
        double lo = -1e9, hi = 1e9;
        for (int t : before.terms) {
            lo = std::max(lo, it.x - em(t));
            hi = std::min(hi, it.x + it.w - w - em(t));
            if (sign) {
                lo = std::max(lo, it.x + 1.0 - em(t));
                hi = std::min(hi, it.x + it.w + 1.0 - wSign - em(t));
            }
        }
        if (lo > hi + 1e-6)
            return QStringLiteral("cannot stay in its cell after every item that can come before it");
        const double x = std::clamp(centre - w / 2 - tF, lo, hi);
        r.ctlX = tenths(x);
        r.ctlY = tenths(y);
        return QString();
    }
    if (s.isEmpty())
        return QStringLiteral("has neither a limit nor a longest value");
    if (it.pitch > 0) {
        // Spaced output measures the item's own font, whatever came before: one cell a character.
        const int characters = it.limit > 0 ? it.limit : int(s.size());
        const double w = m.width(QStringLiteral("8"), it.bold, pt);
        const double x = it.x + (it.pitch - w) / 2 - em(pt);
        const double y = it.y + (it.h - m.height(pt)) / 2;
        if (!vertical(y, m.height(pt)) || !inside(x + em(pt), (characters - 1) * it.pitch + w))
            return QStringLiteral("does not fit its cells");
        r.fitParam = QString::number(tenths(it.pitch));
        r.ctlX = tenths(x);
        r.ctlY = tenths(y);
        return QString();
    }
    // Text. A typed item holds any text of its limit: every byte as wide as the widest one, and a wrapped
    // line one byte longer when a Chinese character straddles the wrap. A written one holds its value.
    const bool typed = it.limit > 0;
    const int bytes = typed ? it.limit : gbkBytes(s);
    const double perByte = typed ? m.byteEm(it.bold) : m.width(s, it.bold, 1) / em(1) / bytes; // ems
    const int straddle = typed ? 1 : 0;
    const auto lineWidth = [&](int n, int size) { return n * perByte * em(size); };
    const double right = it.x + it.w - kRightPad;
    // Wrapped: BreakNum double-byte characters a line. A value of at most that many prints on one line at
    // the item's size with the term of the item before; longer ones print every line at the break size,
    // the first after that term, the others after the break font's own.
    // The largest size the longest text prints at wins: on one line at that size, or wrapped at that break
    // size below the largest single-line size that still holds a full line.
    for (int size = pt; size >= kSmallestPt; --size) {
        {
            const double x1 = std::max(it.x + kTextPad - tF, it.x - tMin);
            const double y1 = it.y + (it.h - m.height(size)) / 2;
            if (x1 + tMax + lineWidth(bytes, size) <= right && vertical(y1, m.height(size))) {
                r.fontSize = size;
                r.leaves = {size};
                r.leavesFilled = size;
                r.ctlLH = tenths(m.height(size) + kLineGap);
                r.ctlX = tenths(x1);
                r.ctlY = tenths(y1);
                return QString();
            }
        }
        const int b = size;
        for (int single = pt; single >= b; --single) {
            const double lowTerm = std::min(tMin, em(b));
            const double x = std::max(it.x + kTextPad - std::min(tF, em(b)), it.x - lowTerm);
            const double singleRoom = right - (x + tMax);
            const double wrappedRoom = right - (x + std::max(tMax, em(b)));
            // 2n bytes on one line at the item's size, 2n + straddle at the break size.
            const int n = int(std::floor(std::min(singleRoom / lineWidth(2, single),
                                                  (wrappedRoom / lineWidth(1, b) - straddle) / 2)));
            if (n < 1 || 2 * n >= bytes)
                continue;
            const int lines = (bytes + 2 * n - 1) / (2 * n);
            const double step = tenths(m.height(b) + kLineGap) / 10.0;
            const double block = (lines - 1) * step + m.height(b);
            double y = it.y + (it.h - block) / 2;
            // A short value prints on one line, at the full size, where the first line goes.
            y = std::min(y, it.y + it.h - kEdge - m.height(single));
            if (!vertical(y, block) || !vertical(y, m.height(single)))
                continue;
            r.fontSize = single;
            r.breakFontSize = b;
            r.breakNum = QString::number(n);
            r.ctlLH = tenths(step);
            r.ctlX = tenths(x);
            r.ctlY = tenths(y);
            r.leaves = {single, b};
            r.leavesFilled = lines > 1 ? b : single;
            return QString();
        }
    }
    return QStringLiteral("cannot hold %1 bytes in %2 x %3 mm").arg(bytes).arg(it.w).arg(it.h);
}

// Entry-only controls (the date picker, the picker shapes) never print.
Row entryOnly(const Item& it, double scale)
{
    Row r;
    boxes(r, it, scale);
    r.ctlX = tenths(it.x + kTextPad);
    r.ctlY = tenths(it.y);
    r.fontSize = it.pt;
    r.ctlLH = tenths(it.pt * kMmPerPoint * 1.25);
    return r;
}

struct DictItem {
    QString name;
    bool printed = false;
    int showOrd = 0;
};

// The printed items of every kind in print order, read from the NameDict rows the build ships.
QHash<QString, std::vector<DictItem>> readItemDictionary(const QString& path)
{
    QHash<QString, std::vector<DictItem>> kinds;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kinds;
    static const QRegularExpression row(QStringLiteral(
        "\\('([^']*)',\\s*'([^']*)',\\s*'(?:[^']|'')*',\\s*'([^']*)',\\s*'(?:[^']|'')*',\\s*(\\d+),\\s*(\\d+)"));
    for (auto it = row.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
        const QRegularExpressionMatch mt = it.next();
        const QString type = mt.captured(3).toUpper();
        DictItem d;
        d.name = mt.captured(2).toUpper();
        d.printed = mt.captured(4).toInt() == 1 &&
                    (type.isEmpty() || type == QStringLiteral("TEXT") || type == QStringLiteral("CHECKBOX"));
        d.showOrd = mt.captured(5).toInt();
        kinds[mt.captured(1)].push_back(d);
    }
    for (auto& items : kinds)
        std::stable_sort(items.begin(), items.end(),
                         [](const DictItem& a, const DictItem& b) { return a.showOrd < b.showOrd; });
    return kinds;
}

// Every item's row, printed items laid out in the print loop's order so that each knows the font the
// item before leaves. The first item follows the canvas's own font, or the last item of a bill printed
// before it.
bool layOutTemplate(const Template& t, const std::vector<DictItem>& order, const Metrics& m,
                    QHash<QString, Row>& rows, QString& error)
{
    QHash<QString, const Item*> byName;
    for (const Item& it : t.items)
        byName.insert(it.name, &it);
    std::vector<const Item*> printed;
    for (const DictItem& d : order) {
        if (d.printed && byName.contains(d.name))
            printed.push_back(byName.value(d.name));
    }
    std::vector<int> lastLeaves;
    for (int pass = 0; pass < 2; ++pass) {
        Before before;
        before.terms = {kCanvasFontPt};
        before.terms.insert(before.terms.end(), lastLeaves.begin(), lastLeaves.end());
        before.filled = kCanvasFontPt;
        std::vector<int> cellEntry; // what comes before a row of digit cells: the cells left may be empty
        bool inCells = false;
        // Any item before a text may be empty and print nothing: the text follows whatever printed last.
        std::vector<int> anyBefore = before.terms;
        for (const Item* it : printed) {
            Before mine = before;
            if (it->centre && !it->tick) {
                if (!inCells)
                    cellEntry = before.terms;
                mine.terms.insert(mine.terms.end(), cellEntry.begin(), cellEntry.end());
            } else if (!it->tick) {
                mine.terms = anyBefore;
            }
            inCells = it->centre && !it->tick;
            Row r;
            const QString problem = layOut(*it, mine, m, r, t.scale);
            if (!problem.isEmpty()) {
                error = where(t, *it) + QLatin1Char(' ') + problem;
                return false;
            }
            rows.insert(it->name, r);
            if (pass == 1 && qEnvironmentVariableIsSet("FORMGEN_VERBOSE"))
                std::fprintf(stderr, "%s %d pt, wraps %s at %d pt\n", qPrintable(where(t, *it)), r.fontSize,
                             qPrintable(r.breakNum), r.breakFontSize);
            before.terms = r.leaves;
            before.filled = r.leavesFilled;
            for (int pt : r.leaves) {
                if (std::find(anyBefore.begin(), anyBefore.end(), pt) == anyBefore.end())
                    anyBefore.push_back(pt);
            }
        }
        lastLeaves = before.terms;
    }
    for (const Item& it : t.items) {
        if (!rows.contains(it.name))
            rows.insert(it.name, entryOnly(it, t.scale));
    }
    return true;
}

bool fail(const QString& what)
{
    std::fprintf(stderr, "formgen: %s\n", qPrintable(what));
    return false;
}

// Printed boxes of the pre-printed words: no item may print over them.
bool isWording(const Mark& mk)
{
    return mk.kind == Mark::Label || mk.kind == Mark::VLabel || mk.kind == Mark::Title;
}

bool overlaps(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh)
{
    const double w = std::min(ax + aw, bx + bw) - std::max(ax, bx);
    const double h = std::min(ay + ah, by + bh) - std::max(ay, by);
    return w > 0.05 && h > 0.05;
}

bool check(const Template& t, const QHash<QString, Row>& rows, const QSet<QString>& printedNames)
{
    QSet<QString> names;
    const long pw = tenths(t.paperW), ph = tenths(t.paperH);
    for (const Item& it : t.items) {
        const QString at = where(t, it);
        if (names.contains(it.name))
            return fail(at + QStringLiteral(" appears twice"));
        names.insert(it.name);
        const Row& r = rows[it.name];
        if (r.ctlX < 0 || r.ctlY < 0 || r.ctlX + r.ctlW > pw || r.ctlY + r.ctlH > ph || r.ctlW <= 0 || r.ctlH <= 0)
            return fail(at + QStringLiteral(" prints outside the paper"));
        if (it.x < 0 || it.y < 0 || it.x + it.w > t.paperW || it.y + it.h > t.paperH)
            return fail(at + QStringLiteral(" lies outside the paper"));
        if (r.srcX < 0 || r.srcY < 0 || r.srcX + r.srcW > t.screenWidth() || r.srcY + r.srcH > t.screenHeight())
            return fail(at + QStringLiteral(" lies outside the picture"));
        if (!printedNames.contains(it.name))
            continue;
        for (const Mark& mk : t.marks) {
            if (isWording(mk) && overlaps(it.x, it.y, it.w, it.h, mk.x, mk.y, mk.w, mk.h))
                return fail(at + QStringLiteral(" covers the printed words \"") + mk.text + QLatin1Char('"'));
        }
    }
    if (t.screenWidth() < 300 || t.screenWidth() > 1200 || t.screenHeight() < 200 || t.screenHeight() > 900)
        return fail(t.kind + QStringLiteral(": screen size out of range"));
    return true;
}

void writeTemplate(QTextStream& out, const Template& t, const QHash<QString, Row>& rows)
{
    const QString kind = sqlText(t.kind);
    const QString fullName = t.kind + QStringLiteral("（") + t.variant + QStringLiteral("）");
    out << "\n-- " << fullName << ": " << t.paperW << " x " << t.paperH << " mm, " << t.screenWidth() << " x "
        << t.screenHeight() << " pixels\n";
    out << "INSERT INTO CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, PreImgURL, IniFile, "
           "XMove, YMove, HVPrint, PWidth, PHeight, TWidth, THeight, Visiable, IsDefault, IsCommon, CheckBoxs, ShowOrd) "
           "VALUES\n("
        << t.id << ", " << kind << ", " << sqlText(t.variant) << ", " << sqlText(fullName) << ", "
        << sqlText(t.picture) << ", '', '', 0, 0, 0, " << tenths(t.paperW) << ", " << tenths(t.paperH) << ", "
        << t.screenWidth() << ", " << t.screenHeight() << ", '启用', " << (t.isDefault ? "'默认'" : "'0'") << ", "
        << (t.isCommon ? "'是'" : "'否'") << ", " << sqlText(t.checkBoxes) << ", " << t.id << ");\n";
    out << "INSERT INTO ckControl (CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, CtlW, CtlH, CtlLH, SrcX, SrcY, "
           "SrcW, SrcH, CtlFontName, CtlFontSize, BreakFontSize, CtlFontColor, Bold, Italic, UnderLine, FitParam, "
           "BreakNum, ShowOrd, NeedShow, NeedPrint, InitValue) VALUES\n";
    for (size_t i = 0; i < t.items.size(); ++i) {
        const Item& it = t.items[i];
        const Row& r = rows[it.name];
        const QString item = QStringLiteral("FROM NameDict WHERE CheckTypeName=") + kind +
                             QStringLiteral(" AND CtlName=") + sqlText(it.name);
        out << "(" << t.id << ", " << sqlText(it.name) << ", (SELECT CtlLabel " << item << "), (SELECT CtlType "
            << item << "), " << r.ctlX << ", " << r.ctlY << ", " << r.ctlW << ", " << r.ctlH << ", " << r.ctlLH
            << ", " << r.srcX << ", " << r.srcY << ", " << r.srcW << ", " << r.srcH << ", '宋体', " << r.fontSize
            << ", " << r.breakFontSize << ", '0', " << (it.bold ? 1 : 0) << ", 0, 0, " << sqlText(r.fitParam) << ", "
            << sqlText(r.breakNum) << ", (SELECT ShowOrd " << item << "), 1, 1, " << sqlText(it.init) << ")"
            << (i + 1 < t.items.size() ? ",\n" : ";\n");
    }
}

bool save(const QImage& img, const QString& path)
{
    if (!img.save(path, "JPG", 92))
        return fail(QStringLiteral("cannot write ") + path);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: formgen IMAGE_DIR OUTPUT.sql NAMEDICT.sql\n");
        return 2;
    }
    const QString imageDir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString sqlPath = QString::fromLocal8Bit(argv[2]);
    const QHash<QString, std::vector<DictItem>> dictionary = readItemDictionary(QString::fromLocal8Bit(argv[3]));
    if (dictionary.isEmpty()) {
        fail(QStringLiteral("no items in ") + QString::fromLocal8Bit(argv[3]));
        return 1;
    }
    QDir().mkpath(imageDir);

    const Metrics metrics;
    const std::vector<Template> templates = billTemplates();
    std::vector<QHash<QString, Row>> rows(templates.size());
    QSet<int> ids;
    for (size_t i = 0; i < templates.size(); ++i) {
        const Template& t = templates[i];
        const std::vector<DictItem> order = dictionary.value(t.kind);
        if (order.empty()) {
            fail(t.kind + QStringLiteral(": no items in the item dictionary"));
            return 1;
        }
        QSet<QString> printedNames;
        for (const DictItem& d : order) {
            if (d.printed)
                printedNames.insert(d.name);
        }
        QString error;
        if (!layOutTemplate(t, order, metrics, rows[i], error)) {
            fail(error);
            return 1;
        }
        if (!check(t, rows[i], printedNames) || ids.contains(t.id)) {
            fail(QStringLiteral("bad layout ") + t.kind);
            return 1;
        }
        ids.insert(t.id);
    }

    QString sql;
    QTextStream out(&sql);
    out << "-- The shipped templates, written by formgen from tools/formgen/BillLayouts.cpp; do not edit.\n";
    for (size_t i = 0; i < templates.size(); ++i) {
        const Template& t = templates[i];
        if (!save(drawBill(t), imageDir + t.picture))
            return 1;
        writeTemplate(out, t, rows[i]);
    }
    out.flush();

    bool ok = save(drawSplash(), imageDir + QStringLiteral("Sys_boot.jpg")) &&
              save(drawBackground(), imageDir + QStringLiteral("sys_bg.jpg")) &&
              save(drawFeed(false), imageDir + QStringLiteral("sys_exZX.jpg")) &&
              save(drawFeed(true), imageDir + QStringLiteral("sys_exHX.jpg")) &&
              save(drawPositionHelp(), imageDir + QStringLiteral("sys_PosExp.jpg"));
    for (const PrinterPicture& pr : printerPictures())
        ok = ok && save(drawPrinter(pr), imageDir + pr.file);
    if (!ok)
        return 1;

    // Written last and whole, so a failed run leaves no half file that the build would take as done.
    const QString tmp = sqlPath + QStringLiteral(".tmp");
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(sql.toUtf8()) < 0 || !f.flush()) {
        fail(QStringLiteral("cannot write ") + tmp);
        return 1;
    }
    f.close();
    QFile::remove(sqlPath);
    if (!QFile::rename(tmp, sqlPath)) {
        fail(QStringLiteral("cannot write ") + sqlPath);
        return 1;
    }
    return 0;
}
