#pragma once
// The log of a spreadsheet import, ImportLog.txt in the run folder: an INI file whose sections LOG, ERR and
// INFO each run starts afresh (other sections stay). Each value is written on one line: a line break becomes a blank.
#include "core/IniFile.h"
#include "core/SheetReader.h"

#include <QString>

class ImportLog {
public:
    // The log in the run folder.
    ImportLog();
    explicit ImportLog(const QString& path);

    static QString defaultPath();
    const QString& path() const { return m_ini.path(); }

    // Erases LOG, ERR and INFO and writes the file out; false when it could not be written.
    bool begin();
    void info(const QString& key, const QString& value);
    // A skipped row ("N" + sheet row) and a row whose insert failed.
    void skipped(int sheetRow, const QString& why);
    void failed(int sheetRow, const QString& what);
    // A value of the row cut to what its place takes (INFO "Cut" + sheet row; several join with "；").
    void cut(int sheetRow, const QString& note);
    // The cells the sheet reader cut at its limit, each named by row and column.
    void cutCells(const std::vector<SheetReader::Place>& cells, int limit);
    bool flush() { return m_ini.flush(); }
    // The line an import's result gives when the log could not be written: the file and the cause.
    QString failureText() const;
    // The value as the log writes it: every line break (CR LF, CR or LF) a blank.
    static QString oneLine(const QString& value);

    static inline const QString kLog = QStringLiteral("LOG");
    static inline const QString kErr = QStringLiteral("ERR");
    static inline const QString kInfo = QStringLiteral("INFO");

private:
    IniFile m_ini;
};
