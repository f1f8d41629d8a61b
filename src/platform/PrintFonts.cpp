#include "platform/PrintFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace {

// Each Windows face with the installed face of the same metrics (every ASCII glyph half an em, as the
// wrap widths and cell pitches of the templates assume) and a PDF text layer that maps back to the
// characters; Noto CJK draws what the stand-in lacks.
struct StandIn {
    const char* windows;
    const char* installed;
    const char* fallback;
    bool halfWidthLatin; // GDI reports half the em as its average character width
};

const StandIn kStandIns[] = {
    {"宋体", "AR PL UMing CN", "Noto Serif CJK SC", true},
    {"新宋体", "AR PL UMing CN", "Noto Serif CJK SC", true},
    {"SimSun", "AR PL UMing CN", "Noto Serif CJK SC", true},
    {"NSimSun", "AR PL UMing CN", "Noto Serif CJK SC", true},
    {"黑体", "WenQuanYi Zen Hei Mono", "Noto Sans CJK SC", true},
    {"SimHei", "WenQuanYi Zen Hei Mono", "Noto Sans CJK SC", true},
    {"楷体", "AR PL UKai CN", "Noto Serif CJK SC", true},
    {"KaiTi", "AR PL UKai CN", "Noto Serif CJK SC", true},
    {"微软雅黑", "WenQuanYi Zen Hei", "Noto Sans CJK SC", false},
    {"Microsoft YaHei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", false},
};

const StandIn* standIn(const QString& windowsName)
{
    for (const StandIn& s : kStandIns) {
        if (windowsName.compare(QString::fromUtf8(s.windows), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace

QStringList windowsFontNames()
{
    QStringList out;
    for (const StandIn& s : kStandIns)
        out << QString::fromUtf8(s.windows);
    return out;
}

QString standInFamily(const QString& windowsName)
{
    const StandIn* s = standIn(windowsName);
    return s ? QString::fromUtf8(s->installed) : QString();
}

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const StandIn& s : kStandIns)
        QFont::insertSubstitutions(QString::fromUtf8(s.windows),
                                   QStringList{QString::fromUtf8(s.installed), QString::fromUtf8(s.fallback)});
}

double windowsAverageCharWidthEm(const QString& windowsName)
{
    // GDI reports half the em for these faces. Qt's average of a CJK face counts its ideographs and would
    // move every calibrated item almost one em to the right.
    const StandIn* s = standIn(windowsName);
    return s && s->halfWidthLatin ? 0.5 : 0;
}

QFont windowsScreenFont(const QFont& desktop)
{
    installFontSubstitutions();
    QFont font = desktop;
    font.setFamilies({standInFamily(QStringLiteral("宋体"))});
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont windowsBold(QFont font)
{
    font.setBold(false);
    const QString regular = QFontInfo(font).styleName();
    font.setBold(true);
    // A style named outright is matched before the weight; the engine then thickens the regular face.
    if (!regular.isEmpty())
        font.setStyleName(regular);
    return font;
}

QFont printQFont(const PrintFont& font)
{
    installFontSubstitutions();
    QFont f(font.name);
    if (font.pointSize > 0)
        f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // GDI's TextOut neither kerns nor substitutes glyphs. Shaping would also swap the digits after a Latin
    // letter for CJK-font variants the PDF's text layer cannot map back ("NO001" read as "NO").
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

int printerAverageCharWidth(const PrintFont& font, int dpi)
{
    if (font.pointSize <= 0 || dpi <= 0)
        return 0;
    // The em height as GDI makes it for a point size: MulDiv(size, dpi, 72).
    const int em = (font.pointSize * dpi + 36) / 72;
    const double share = windowsAverageCharWidthEm(font.name);
    if (share > 0)
        return qRound(em * share);
    QFont f = printQFont(font);
    f.setPixelSize(qMax(1, em));
    return QFontMetrics(f).averageCharWidth();
}
