#pragma once
// Reads the first worksheet of an .xlsx, .xls/.et or .csv file into memory, giving each cell's value as text
// and, for account-like columns, the text the sheet displays.
#include <QString>

#include <vector>

class SheetReader {
public:
    struct Cell {
        enum class Kind { Empty, Number, Text, Date };
        Kind kind = Kind::Empty;
        double number = 0;   // Number and Date (a date is a day serial in the 1900 system)
        QString text;        // Text as stored; for .xls dates the text freexl gives
        QString format;      // number format code; empty means General
    };

    // False when the file cannot be opened or read as a workbook.
    bool open(const QString& path);

    // Rows and columns up to the last one holding a value (0 for an empty sheet).
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }

    // 1-based; outside the sheet gives an empty cell.
    const Cell& cell(int row, int column) const;
    // The cell's value converted to text.
    QString value(int row, int column) const;
    // The text the sheet shows for an account or bank number column.
    QString displayed(int row, int column) const;

    static QString numberText(double v);
    static QString dateText(double serial);

private:
    bool openXlsx(const QString& path);
    bool openXls(const QString& path);
    bool openCsv(const QString& path);
    void setCell(int row, int column, Cell c);
    void trimUsed();

    std::vector<std::vector<Cell>> m_rows;
    int m_columns = 0;
};
