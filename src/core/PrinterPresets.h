#pragma once
// The printer presets of Config.ini [PrinterWeKnow] and the fitted model of [printeruse]: known models with
// a recommended whole-print shift, feed direction, paper-guide note and picture.
#include "core/Lengths.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile;
class PrintCanvas;

namespace PrinterPresets {

inline const QString kNoPresets = QStringLiteral("没有预选打印机配置");

struct Preset {
    QString x, y, board, direction, img;
};

// The preset names, split at every "," as they stand (empty pieces kept); the one item "没有预选打印机配置"
// when the key is missing.
QStringList names(const IniFile& ini);
Preset preset(const IniFile& ini, const QString& model);

// The fitted model as stored; a shift that is no whole number is named in invalid ("key=value").
struct Fitted {
    QString model, board, direction;
    std::optional<int> x, y;
    QStringList invalid;
};
std::optional<Fitted> fitted(const IniFile& ini);
// What applying remembers (trimmed model name M): printers, M.PrinterName, M.x, M.y, M.d, M.board.
void writeFitted(IniFile& ini, const QString& model, const QString& printer, int x, int y, const QString& direction,
                 const QString& board);

// "横向" → "1", "纵向" → "0"; nothing for any other text.
std::optional<QString> directionCode(const QString& direction);

// The picture of a preset: a path under the run folder with "\" or "/" between its parts, each part found
// without regard to letter case. Empty when it leaves the run folder or is missing.
QString picturePath(const QString& runPath, const QString& img);

// The hidden test page: each line at the millimetres its text states.
struct TestLine {
    TenthMm x, y;
    QString text;
};
QList<TestLine> testPageLines();
// Prints the test page on a canvas in the canvas's current font; false when the job could not start.
bool printTestPage(PrintCanvas& canvas);

} // namespace PrinterPresets
