#include "platform/PrintFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace {

const char* const kSerif[] = {"宋体", "新宋体", "SimSun", "NSimSun"};
const char* const kSans[] = {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"};
const char* const kKai = "楷体";

} // namespace

QStringList windowsFontNames()
{
    QStringList out;
    for (const char* f : kSerif)
        out << QString::fromUtf8(f);
    for (const char* f : kSans)
        out << QString::fromUtf8(f);
    out << QString::fromUtf8(kKai);
    return out;
}

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* f : kSerif)
        QFont::insertSubstitution(QString::fromUtf8(f), QStringLiteral("Noto Serif CJK SC"));
    for (const char* f : kSans)
        QFont::insertSubstitution(QString::fromUtf8(f), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitutions(QString::fromUtf8(kKai),
                               QStringList{QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")});
}

double windowsAverageCharWidthEm(const QString& windowsName)
{
    // These fonts have half-width Latin letters and GDI reports half the em as their average width.
    // The Noto stand-ins count their ideographs in the average and report nearly a whole em, which
    // would move every calibrated item by one em to the right.
    for (const char* f : {"宋体", "新宋体", "SimSun", "NSimSun", "黑体", "SimHei", "楷体"}) {
        if (windowsName.compare(QString::fromUtf8(f), Qt::CaseInsensitive) == 0)
            return 0.5;
    }
    return 0;
}

QFont windowsScreenFont(const QFont& desktop)
{
    installFontSubstitutions();
    QFont font = desktop;
    font.setFamilies({QFont::substitute(QString::fromUtf8(kSerif[0]))});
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
