#pragma once
// Large ordinary workbooks written by real writers: .xls by LibreOffice headless from a CSV, .xlsx by
// libxlsxwriter. Every cell holds a text of its own (cellText), so the workbook's shared strings grow with
// its cells. Each file is made once per process and kept in a temporary folder until the process ends;
// making them takes minutes, so a test asks only for what it reads.
#include <QString>

namespace LargeWorkbooks {

// The text of the cell at row, column (1-based) of a sheet `columns` wide.
QString cellText(int row, int column, int columns);
// The CSV file (UTF-8, commas, double quotes) converted by LibreOffice headless to the format ("xls", "xlsx"),
// written beside the large workbooks; empty (and why set) when it could not be made.
QString convert(const QString& csv, const QString& format, QString* why = nullptr);
// An .xls of rows × columns written by LibreOffice; empty (and why set) when it could not be made.
QString xls(int rows, int columns, QString* why = nullptr);
// An .xlsx of rows × columns written by libxlsxwriter; empty when it could not be made.
QString xlsx(int rows, int columns, QString* why = nullptr);

} // namespace LargeWorkbooks
