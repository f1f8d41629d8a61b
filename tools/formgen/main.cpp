// formgen: draws the blank-form pictures of the shipped templates and the system pictures, and writes the
// templates' CKTypeTable and ckControl rows as SQL, all from the layouts in BillLayouts.cpp.
// Usage: formgen IMAGE_DIR OUTPUT.sql
#include "FormLayout.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <cstdio>

using namespace formgen;

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kTextPad = 0.8; // left margin of text inside its box, mm

QString sqlText(const QString& s)
{
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

long tenths(double mm) { return std::lround(mm * 10.0); }
long pixels(double mm, double scale) { return std::lround(mm * scale); }

// The printed form of one item, in tenths of a millimetre, and its entry box in pixels.
struct Row {
    long ctlX, ctlY, ctlW, ctlH, ctlLH;
    long srcX, srcY, srcW, srcH;
    int fontSize, breakFontSize;
    QString fitParam, breakNum;
};

Row layOut(const Item& it, double scale)
{
    Row r{};
    const double textH = it.pt * kMmPerPoint;
    double x = it.x + kTextPad;
    double y = it.y + (it.h - textH) / 2;
    r.fontSize = it.pt;
    r.ctlLH = tenths(textH * 1.25);
    if (it.tick) {
        // The tick mark is one full-width character centred on the 3.2 mm square.
        x = it.x + (3.2 - textH) / 2;
        y = it.y + 0.9 + (3.2 - textH) / 2;
    } else if (it.centre) {
        x = it.x + (it.w - textH / 2) / 2; // a digit is half a character wide
    } else if (it.pitch > 0) {
        x = it.x + (it.pitch - textH / 2) / 2;
        r.fitParam = QString::number(tenths(it.pitch));
    }
    if (it.lines > 1) {
        // Wrapped lines start at the top; one line prints in the first line's place at the full size.
        const double step = it.h / it.lines;
        const int breakPt = std::min(it.pt, int(std::floor(step * 0.85 / kMmPerPoint)));
        const double breakH = breakPt * kMmPerPoint;
        y = it.y + (step - breakH) / 2;
        r.ctlLH = tenths(step);
        r.breakFontSize = breakPt;
        r.breakNum = QString::number(int(std::floor((it.w - 2 * kTextPad) / breakH)));
    }
    r.ctlX = tenths(x);
    r.ctlY = tenths(y);
    r.ctlW = tenths(it.x + it.w) - r.ctlX;
    r.ctlH = tenths(it.y + it.h) - r.ctlY;
    r.srcX = pixels(it.x, scale);
    r.srcY = pixels(it.y, scale);
    r.srcW = pixels(it.w, scale);
    r.srcH = pixels(it.h, scale);
    return r;
}

bool fail(const QString& what)
{
    std::fprintf(stderr, "formgen: %s\n", qPrintable(what));
    return false;
}

bool check(const Template& t)
{
    QSet<QString> names;
    const long pw = tenths(t.paperW), ph = tenths(t.paperH);
    for (const Item& it : t.items) {
        const QString where = t.kind + QLatin1Char('/') + t.variant + QLatin1Char('/') + it.name;
        if (names.contains(it.name))
            return fail(where + QStringLiteral(" appears twice"));
        names.insert(it.name);
        const Row r = layOut(it, t.scale);
        if (r.ctlX < 0 || r.ctlY < 0 || r.ctlX + r.ctlW > pw || r.ctlY + r.ctlH > ph || r.ctlW <= 0 || r.ctlH <= 0)
            return fail(where + QStringLiteral(" prints outside the paper"));
        if (r.srcX < 0 || r.srcY < 0 || r.srcX + r.srcW > t.screenWidth() || r.srcY + r.srcH > t.screenHeight())
            return fail(where + QStringLiteral(" lies outside the picture"));
    }
    if (t.screenWidth() < 300 || t.screenWidth() > 1200 || t.screenHeight() < 200 || t.screenHeight() > 900)
        return fail(t.kind + QStringLiteral(": screen size out of range"));
    return true;
}

void writeTemplate(QTextStream& out, const Template& t)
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
        const Row r = layOut(it, t.scale);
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: formgen IMAGE_DIR OUTPUT.sql\n");
        return 2;
    }
    const QString imageDir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString sqlPath = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(imageDir);

    const std::vector<Template> templates = billTemplates();
    QSet<int> ids;
    for (const Template& t : templates) {
        if (!check(t) || ids.contains(t.id)) {
            fail(QStringLiteral("bad layout ") + t.kind);
            return 1;
        }
        ids.insert(t.id);
    }

    QString sql;
    QTextStream out(&sql);
    out << "-- The shipped templates, written by formgen from tools/formgen/BillLayouts.cpp; do not edit.\n";
    for (const Template& t : templates) {
        if (!save(drawBill(t), imageDir + t.picture))
            return 1;
        writeTemplate(out, t);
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
