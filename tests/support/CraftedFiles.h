#pragma once
// Files made the way a hostile or damaged source could make them, written piece by piece so that making
// them costs the test little memory.
#include <QByteArray>
#include <QString>

namespace CraftedFiles {

// An .xlsx with one sheet "Sheet1" whose sheetData is the given XML.
bool writeXlsx(const QString& path, const QByteArray& sheetData);
// rows rows; row r holds an inline text cell at column XFD (the last one), and, when firstColumn is not
// empty, firstColumn + r in column A (row 1 holds firstColumn itself there).
QByteArray farColumnRows(int rows, const QByteArray& firstColumn = {});

// A JPEG of width × height pixels (components 1 or 3) with a smooth pattern, encoded row by row.
QByteArray jpeg(int width, int height, int components = 3, int quality = 75);
// The first part of the bytes, cut at that share of their length.
QByteArray cut(const QByteArray& bytes, double share);

} // namespace CraftedFiles
