#pragma once
// Grid export: the CSV text (GBK on disk) and the spreadsheet, written as .xlsx with libxlsxwriter and
// handed to the desktop's associated program, which stands in for Excel or WPS.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQueryModel;

// A field value as the grid operations write it: empty for null, numbers never in exponent form.
QString gridValueText(const QVariant& value);

// The visible columns of a grid, in the order shown, with their field names, over every fetched row.
struct ExportTable {
    QSqlQueryModel* model = nullptr;
    QList<int> columns;
    QStringList fields;
    int rowCount = 0;

    // The texts of one record's columns.
    QStringList rowTexts(int row) const;
};

// Called with the number of records done; false stops the export there.
using ExportTick = std::function<bool(int done)>;

// One CSV field: a double quote is doubled, and a value holding ",", a double quote, a carriage return or
// a line feed is enclosed in double quotes.
QString csvField(const QString& value);
// A cell text that a spreadsheet would run as a formula ("=", "+", "-" or "@" first, and no number)
// gets a leading apostrophe, so it opens as the text it is.
QString csvTextCell(const QString& value);
// The header line: every field name in double quotes.
QString csvHeaderLine(const QStringList& fields);
// "Export" + yyyyMMdd_HHmmss + the extension.
QString defaultExportFileName(const QDateTime& when, const QString& extension = QStringLiteral(".csv"));

// Builds the whole CSV text, lines ended by CR LF, calling tick every `every` records.
// Returns the number of records written; stopped tells whether tick ended it early.
int buildCsv(const ExportTable& table, QString& text, const ExportTick& tick = {}, int every = 50,
             bool* stopped = nullptr);
// Writes the bytes whole (WholeFile), creating or replacing the file; false with the reason on failure, the old
// file then as it was.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error);

// The spreadsheet program: one workbook with one sheet, kept in memory until it is saved as .xlsx, then
// opened with the desktop's associated program.
class ExcelApplication {
public:
    ExcelApplication();
    ~ExcelApplication();
    ExcelApplication(const ExcelApplication&) = delete;
    ExcelApplication& operator=(const ExcelApplication&) = delete;

    // Adds the workbook; the caption becomes its title. It is written to file, or without one into Temp/
    // under a name that starts with the caption.
    bool addWorkbook(const QString& caption, QString& error, const QString& file = QString());
    bool hasWorkbook() const;
    QString workbookPath() const { return m_path; }
    // Row 0 holds the titles (bold, 9 point); rows from 1 the values, as text cells ("@"), 9 point.
    bool setTitle(int column, const QString& text, QString& error);
    bool setText(int row, int column, const QString& text, QString& error);
    // Column widths from the longest text of each column.
    void autoFit();
    // Writes the workbook file whole; false with the reason and the file's name, an old file then as it was.
    bool save(QString& error);
    // Writes the workbook when not yet saved and opens it for the user.
    bool setVisible(QString& error);
    // Drops any workbook not yet shown.
    void closeWorkbooks();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};

// Starts the spreadsheet program (loads the .xlsx writer library); false, with the reason in whyNot and no
// application, when it cannot be loaded. One program stands in for Excel and WPS, so "MS EXCEL FIRST" is
// left as it is.
bool openExcelApplication(std::unique_ptr<ExcelApplication>& application, QString* whyNot = nullptr);
// What the user is told when no spreadsheet program starts.
QString spreadsheetProgramMissingText();
// Tests: another library file (and version) in place of the system libxlsxwriter, taken at the next load;
// only while no workbook is open.
void setSpreadsheetWriterLibrary(const QString& file, const QString& version = QString());
// Closes its workbooks and lets it go.
void closeExcelApplication(std::unique_ptr<ExcelApplication>& application);

// Fills the sheet: titles in row 0, one row per record below; tick after every `every` records.
// Returns the number of records written; false in ok on a write error (error says why).
int fillWorksheet(ExcelApplication& application, const ExportTable& table, QString& error, bool& ok,
                  const ExportTick& tick = {}, int every = 1, bool* stopped = nullptr);
