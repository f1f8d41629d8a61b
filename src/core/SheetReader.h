#pragma once
// Reads one worksheet of an .xlsx, .xls/.et or .csv file into memory, giving each cell's value as text
// and, for account-like columns, the text the sheet displays. The first sheet is read on opening; any other
// one of the workbook can be read afterwards. Only cells holding a value are kept, and a read stops after
// kMaxRows rows (the imports take at most the title row and 6000 rows) or kMaxCells cells.
// .xlsx parts are streamed as they inflate; .xls/.et files are checked as compound files, then read by the
// reader process (XlsProcess), so that a damaged file cannot take the program down.
#include <QString>
#include <QStringList>

#include "core/XlsProcess.h"
#include "core/ZipReader.h"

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

    // Rows read of a sheet: the title row and 6000 data rows; a sheet with more rows keeps these.
    static constexpr int kMaxRows = 6001;
    // Cells with a value a sheet may hold; a sheet with more is not read (errorString() names the limit).
    static constexpr int kMaxCells = 1000000;
    // Characters one cell keeps, far above any address or amount; a longer text is cut (cutCells()).
    static constexpr int kMaxCellChars = 32768;
    // Characters all the cells of a sheet keep; a sheet with more is not read.
    static constexpr int kMaxTextChars = 32 * 1024 * 1024;
    // Inflated bytes of an .xlsx's shared strings read to reach the last text the rows read name; only those
    // texts are kept, and the part is read no further than the last of them.
    static constexpr qint64 kMaxSharedStringBytes = 64 * 1024 * 1024;
    // Places of the declared sheet areas of an .xls, all sheets together: freexl keeps 16 bytes for each, used
    // or not, whichever sheet is read, and a few bytes of a file can declare 65536 × 256 of them per sheet
    // (256 MiB). What fits the import's 200 MiB is read; a sheet of 65536 × 128 places fits.
    static constexpr qint64 kMaxXlsArea = 65536 * 128;
    // Sheets an .xls may list: freexl reads every sheet record of the workbook, whichever sheet is asked for.
    static constexpr int kMaxXlsSheets = 1024;
    struct Place { int row, column; };

    // Reads the first sheet. False when the file cannot be opened or read as a workbook (errorString() says why).
    bool open(const QString& path);
    // Why the last open or selectSheet failed.
    const QString& errorString() const { return m_error; }

    // The workbook's sheets in workbook order (a CSV file holds one, named after the file).
    const QStringList& sheetNames() const { return m_sheetNames; }
    // The sheet that was active when the workbook was saved (0-based; 0 when the file does not say).
    int activeSheet() const { return m_activeSheet; }
    // The sheet read now, and its name.
    int currentSheet() const { return m_currentSheet; }
    QString sheetName() const;
    // Reads another sheet of the workbook opened; false (and an empty sheet) when it cannot be read.
    bool selectSheet(int index);

    // Rows and columns up to the last one holding a value (0 for an empty sheet), of the rows read.
    int rowCount() const { return int(m_rows.size()); }
    // The sheet has rows past kMaxRows, which were not read.
    bool rowsLeftOut() const { return m_rowsLeftOut; }
    // The last open or selectSheet failed because the file holds more than a reader's budget.
    bool overBudget() const { return m_overBudget; }
    // The last open or selectSheet failed because the .xls file is damaged (errorString() says how).
    bool damaged() const { return m_damaged; }
    // The last open or selectSheet failed because the .xls reader is missing or cannot start: a fault of
    // the installation, not of the file (errorString() names the program and where it was looked for).
    bool installFault() const { return m_installFault; }
    int columnCount() const { return m_columns; }
    // The cells whose text was longer than kMaxCellChars and was cut there, in the order read.
    const std::vector<Place>& cutCells() const { return m_cutCells; }

    // 1-based; outside the sheet gives an empty cell.
    const Cell& cell(int row, int column) const;
    // The cell's value converted to text.
    QString value(int row, int column) const;
    // The text the sheet shows for an account or bank number column.
    QString displayed(int row, int column) const;

    // A cell's text as a message quotes it: at most kQuotedChars characters, then "…" where it was cut.
    static constexpr int kQuotedChars = 40;
    static QString quoted(const QString& text);

    static QString numberText(double v);
    static QString dateText(double serial);

private:
    enum class Format { None, Xlsx, Xls, Csv };
    bool readSheet(int index);
    bool listXlsx();
    bool listXls(); // the checks before the reader runs; it lists the sheets as it reads the first
    bool readXlsx(int index);
    bool readXls(int index);
    bool readCsv();
    bool fail(const QString& why);
    // False when reading has to stop: past the last row read, or past the cell budget.
    bool setCell(int row, int column, Cell c);
    bool overBudgetFail(const QString& what, int limit);
    bool xlsDamaged(const QString& why);
    // The reader process's answer told as this reader's failure; true when it read.
    bool xlsRead(const XlsProcess::Result& r);
    bool budgetFail();
    bool xlsxPartFailed(const ZipReader::XmlStream& stream, const QString& xmlError, const QString& part);
    // The number format of an .xlsx cell style: its code ("" is General) and whether it shows a date.
    struct XlsxStyle {
        QString code;
        bool date = false;
    };
    // A shared-string cell of an .xlsx sheet, waiting for its text.
    struct SharedRef { int row, column, index, style; };
    // The cells of a sheet part, with either XML reader; going turns false where the read stops.
    template <class Xml>
    void readCells(Xml& xml, const std::vector<XlsxStyle>& styles, std::vector<SharedRef>& refs, bool& going);
    // The texts of the shared strings wanted (sorted indexes), up to the last one; false past the text budget.
    template <class Xml>
    bool readSharedStrings(Xml& xml, const std::vector<int>& wanted, std::vector<QString>& texts, size_t& next);
    void clearCells();
    void trimUsed();

    // Per row, its cells with a value, by column.
    using Row = std::vector<std::pair<int, Cell>>;
    std::vector<Row> m_rows;
    int m_cells = 0;
    bool m_rowsLeftOut = false;
    bool m_overBudget = false;
    bool m_damaged = false;
    bool m_installFault = false;
    qint64 m_textChars = 0;
    std::vector<Place> m_cutCells;
    int m_columns = 0;
    QString m_path;
    Format m_format = Format::None;
    QString m_error;
    QStringList m_sheetNames;
    QStringList m_sheetParts; // .xlsx: the zip entry of each sheet
    bool m_date1904 = false;
    int m_activeSheet = 0;
    int m_currentSheet = -1;
};
