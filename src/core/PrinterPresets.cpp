/*
 * Reads printer presets from one ini section and the values fitted for the chosen model from
 * another, finds a preset's picture on disk and prints a page of lines at known offsets. fitted
 * and writeFitted share their keys: the printers entry names the current model, and its values sit
 * under that name plus a suffix, so the two must change together.
 */
#include "core/PrinterPresets.h"

#include "core/Functions.h"
#include "core/IniFile.h"
#include "core/ItemLayout.h"
#include "core/PrintEngine.h"
#include "platform/PrintCanvas.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PrinterPresets {

namespace {
const QString kKnown = u"PrinterWeKnow"_s;
const QString kUse = u"printeruse"_s;
const QString kPrinters = u"printers"_s;
} // namespace

QStringList names(const IniFile& ini)
{
    if (!ini.valueExists(kKnown, kPrinters))
        return {kNoPresets};
    // Empty parts are kept: an entry that is present but empty gives one empty name, not
    // kNoPresets.
    return ini.readString(kKnown, kPrinters).split(QLatin1Char(','), Qt::KeepEmptyParts);
}

Preset preset(const IniFile& ini, const QString& model)
{
    const QString key = u"default."_s + model;
    Preset p;
    p.x = ini.readString(kKnown, key + u".x"_s);
    p.y = ini.readString(kKnown, key + u".y"_s);
    p.board = ini.readString(kKnown, key + u".board"_s);
    p.direction = ini.readString(kKnown, key + u".d"_s);
    p.img = ini.readString(kKnown, key + u".img"_s);
    return p;
}

std::optional<Fitted> fitted(const IniFile& ini)
{
    const QString model = ini.readString(kUse, kPrinters);
    if (model.isEmpty())
        return std::nullopt;
    Fitted f;
    f.model = model;
    f.board = ini.readString(kUse, model + u".board"_s);
    f.direction = ini.readString(kUse, model + u".d"_s);
    // x and y each end in one of three ways: an empty text leaves the value unset, a number sets
    // it, and other text leaves it unset and is noted in invalid with its key.
    for (const auto& [suffix, target] : {std::pair{u".x"_s, &f.x}, std::pair{u".y"_s, &f.y}}) {
        const QString key = model + suffix;
        const QString value = ini.readString(kUse, key);
        if (value.isEmpty())
            continue;
        *target = textToInt(value);
        if (!*target)
            f.invalid << key + u"="_s + value;
    }
    return f;
}

void writeFitted(IniFile& ini, const QString& model, const QString& printer, int x, int y, const QString& direction,
                 const QString& board)
{
    // This entry switches the current model; values written earlier for another model stay under
    // that model's name.
    ini.writeString(kUse, kPrinters, model);
    ini.writeString(kUse, model + u".PrinterName"_s, printer);
    ini.writeString(kUse, model + u".x"_s, QString::number(x));
    ini.writeString(kUse, model + u".y"_s, QString::number(y));
    ini.writeString(kUse, model + u".d"_s, direction);
    ini.writeString(kUse, model + u".board"_s, board);
    ini.flush();
}

std::optional<QString> directionCode(const QString& direction)
{
    if (direction == u"横向"_s)
        return u"1"_s;
    if (direction == u"纵向"_s)
        return u"0"_s;
    return std::nullopt;
}

// Walks down from runPath one part at a time, taking an exact name before one that differs only in
// case, so img/A.BMP also finds Img/a.bmp. A leading slash, a "." or ".." part or a part not found
// gives a null string; the last part must be a file, those before it folders.
QString picturePath(const QString& runPath, const QString& img)
{
    QString relative = img;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return QString();
    QString at = QDir(runPath).absolutePath();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == u"."_s || part == u".."_s)
            return QString();
        const bool last = i == parts.size() - 1;
        QString found;
        const QStringList entries =
            QDir(at).entryList((last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (e == part)
                found = e;
        }
        for (int k = 0; found.isEmpty() && k < entries.size(); ++k) {
            if (entries.at(k).compare(part, Qt::CaseInsensitive) == 0)
                found = entries.at(k);
        }
        if (found.isEmpty())
            return QString();
        at += QLatin1Char('/') + found;
    }
    return at;
}

QList<TestLine> testPageLines()
{
    static const int points[][2] = {{-70, -10}, {0, 0}, {10, 50}, {20, 100}, {50, 150}, {100, 200}, {100, 1000}, {100, 1200}};
    QList<TestLine> out;
    for (const auto& p : points) {
        // The points are in millimetres and TenthMm counts tenths, so -70 becomes -700.
        out.append({TenthMm(10 * p[0]), TenthMm(10 * p[1]),
                    u"这里是向右偏移:"_s + QString::number(p[0]) + u"mm向下偏移："_s + QString::number(p[1]) +
                        u"mm的起始位"_s});
    }
    return out;
}

// Positions go through tenthsToDevice directly, without the character width and top offset that
// deviceX and deviceY apply. A line the canvas refuses does not stop the page; once begun, the
// result is that of end().
bool printTestPage(PrintCanvas& canvas)
{
    if (!canvas.begin())
        return false;
    // Lines past the paper fall off it.
    for (const TestLine& line : testPageLines())
        canvas.textOut(tenthsToDevice(line.x, canvas.dpiX()).value, tenthsToDevice(line.y, canvas.dpiY()).value, line.text);
    return canvas.end();
}

} // namespace PrinterPresets
