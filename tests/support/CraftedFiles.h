#pragma once
// Files made the way a hostile or damaged source could make them, written piece by piece so that making
// them costs the test little memory.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace CraftedFiles {

// An .xlsx with one sheet "Sheet1" whose sheetData is the given XML.
bool writeXlsx(const QString& path, const QByteArray& sheetData);
// An .xlsx whose sheet of rows × columns cells names, cell by cell, the strings of a shared-strings part of
// `strings` items ("文本" and the item's number, then `filler`), written piece by piece; the first cell names
// item firstItem, each next one the next item.
bool writeSharedStringsXlsx(const QString& path, int rows, int columns, int strings, const QByteArray& filler,
                            int firstItem = 0);
// A writer-made .xls (its workbook stream in three sectors or more) damaged the ways a disk or a careless
// copy damages one: sectors overwritten by others, the workbook's directory entry given a start sector or a
// size off its chain, a loop in the FAT, a FAT entry past the file. Each with what was done.
QList<QPair<QString, QByteArray>> damagedXls(const QByteArray& sound);
// Writes, with Perl's Spreadsheet::WriteExcel, the sound file damagedXls starts from (titles 联系人 and 地址,
// then 199 rows) and answers its bytes; empty when it could not be written.
QByteArray writeSoundXls(const QString& path);
// The sound file with its shared string table declaring `texts` distinct texts; empty when it has no table.
QByteArray xlsDeclaringTexts(const QByteArray& sound, quint32 texts);
// rows rows; row r holds an inline text cell at column XFD (the last one), and, when firstColumn is not
// empty, firstColumn + r in column A (row 1 holds firstColumn itself there).
QByteArray farColumnRows(int rows, const QByteArray& firstColumn = {});

// An .xlsx of one sheet "Sheet1" whose sheetData (and shared strings, when given) are written piece by piece
// as they are made, so that making a part of hundreds of megabytes costs little memory.
using Put = std::function<void(const QByteArray&)>;
bool writeStreamedXlsx(const QString& path, const std::function<void(const Put&)>& sheetData,
                       const std::function<void(const Put&)>& sharedStrings = {});
// Workbooks of a few megabytes whose parts inflate far past what their first rows need: shared strings of
// 100 MB and of 255 MB with the one text asked for near their end, a sheet of 63 MB of empty cells, one
// shared string of a million rich-text runs. Each with what its refusal names: the part that passes a
// limit, or the budget.
struct InflatingXlsx {
    QString name;
    QString named;
    std::function<bool(const QString& path)> write;
};
QList<InflatingXlsx> inflatingXlsx();
// Runs a Perl script of Spreadsheet::WriteExcel ($wb is the workbook, opened on the path) and closes it.
bool writeXlsWithPerl(const QString& path, const QByteArray& script);

// A JPEG of width × height pixels (components 1 or 3) with a smooth pattern, encoded row by row.
QByteArray jpeg(int width, int height, int components = 3, int quality = 75);
// A PNG whose header declares that size; its data is cut off (the size is all a reader may take from it).
QByteArray pngDeclaring(quint32 width, quint32 height);
// An SVG of one rectangle declaring that size, a hundred-odd bytes.
QByteArray svgDeclaring(int width, int height);
// The first part of the bytes, cut at that share of their length.
QByteArray cut(const QByteArray& bytes, double share);

} // namespace CraftedFiles
