#include "platform/PrintFonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* f : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(f), QStringLiteral("Noto Serif CJK SC"));
    for (const char* f : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitution(QString::fromUtf8(f), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitutions(QStringLiteral("楷体"),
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
