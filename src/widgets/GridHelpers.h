#pragma once
// The operations every grid of the program shares: column widths kept in Config.ini, the column chooser,
// the keys of the selected rows, deleting selected or listed rows; plus a combo-box item removal,
// opening a local file and a file copy.
#include <QString>
#include <QVariantList>

#include <stdexcept>

class DbGrid;
class QComboBox;

// Config.ini: section = upper-cased section, key = upper-cased grid name + ".W" + column index; the width
// in pixels or -1 for a hidden column. Errors are swallowed.
void GridColsWidthSave(DbGrid* grid, const QString& section);
void GridColsWidthLoad(DbGrid* grid, const QString& section);
// Opens the column chooser for the grid.
void GridColsConfigration(DbGrid* grid, const QString& section);

// The values of a field in the selected rows, top to bottom, joined by ","; in mode "STR" each one is in
// single quotes with an inner quote doubled (an SQL text literal). Returns the number of rows taken.
int GridSelectedFetch(DbGrid* grid, const QString& field, QString& list, const QString& mode);
// Asks, then deletes the selected rows of a table by their key, each key a bound value, on the main
// connection. Returns the number of rows the database deleted, -1 when nothing was deleted.
int GridSelectedDelete(DbGrid* grid, const QString& table, const QString& noun, const QString& mode,
                       const QString& keyField);
// Asks, then deletes every listed row from the grid's base table on the grid's connection. Returns the
// number deleted, -1 when nothing was deleted.
int GridDeleteCurrentList(DbGrid* grid);

// Removes every item whose text equals the text exactly.
void ComboBoxDeleteByText(QComboBox* box, const QString& text);
// Opens a local file with the desktop's associated program.
bool BrowseLocalFile(const QString& file, const QString& parameters = QString());

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
// Copies a file byte for byte, creating or replacing the destination whole (WholeFile); throws FileError naming
// the file and the cause, the destination then as it was.
void copyFile(const QString& source, const QString& destination);
