#pragma once
// The state and services the main window keeps for every form: run path, main database, configtable,
// Config.ini, Debug.ini, the fixed bill printer and the session's flags. Buildable without a window.
#include "core/DAOPerson.h"
#include "core/IniFile.h"

#include <QSize>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class PrintCanvas;
class QPrinterCanvas;
class PrintEngine;

class AppCore {
public:
    AppCore();
    ~AppCore();

    // The one instance in force (the main window's). Created on first use.
    static AppCore& instance();
    // Drops the instance (tests, between run folders).
    static void reset();

    // The run folder with a trailing separator, worked out on the first call and kept.
    void getRunPath(QString& path);
    QString runPath();

    // The main connection, connected on first use to Data/EPData.ini of the run folder.
    QSqlDatabase database();
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& s) { m_connectionString = s; }
    void closeDatabase();

    // configtable: reads trim the stored name and never fail; writes throw DbError.
    void getConfigByname(const QString& name, QString& value);
    // The same read, telling a missing row from a table that cannot be read.
    enum class ConfigRead { Found, Missing, Failed };
    ConfigRead readConfig(const QString& name, QString& value);
    QString configValue(const QString& name);
    void setConfigByname(const QString& name, const QString& value);
    // "1" or "yes" count as on.
    static bool isOnValue(const QString& value);

    // Config.ini, section "Config". A setting that cannot be written is kept in memory and told once
    // (settingsNotSavedText); false then.
    void getINIConfigByname(const QString& name, QString& value);
    bool setINIConfigByname(const QString& name, const QString& value);
    // Flushes the current Config.ini object and opens the file afresh; when the flush fails the object stays,
    // with the settings it could not write.
    IniFile& OpenUserIniFile();
    IniFile& userIni();
    void releaseUserIni();
    IniFile& OpenDebugInif();
    void DebugOutN(const QString& name, const QString& value);
    void getInfoName(QString& name);
    // What the user is told, once in a session, when Config.ini cannot be written.
    static QString settingsNotSavedText(const QString& file, const QString& reason);

    // Window size kept in Config.ini under the upper-cased form name; a loaded size is capped at the
    // screen (widgets/FormFace.h applies it to a form).
    void saveFormFace(const QString& formName, QSize size);
    QSize loadFormFace(const QString& formName, QSize current);

    // Printers: the list the main window keeps, and the printer bills go to.
    QStringList& printerList();
    // Reads the installed printers now.
    void fillPrinterList();
    // The start-up's reading of the printers and choice of the bill printer, put off until a printer is first
    // needed: reading the list loads the print system, and no window of the start-up shows it.
    void fillPrinterListWhenNeeded(const QString& billPrinter);
    // True while the start-up's reading is still put off.
    bool printerListPending() const { return m_printersPending; }
    void setDefaultPrinter(const QString& name);
    QString currentPrinter();
    void setCurrentPrinter(const QString& name);
    // The canvas of the current printer; made afresh when the printer changed and no job is running.
    PrintCanvas& printCanvas();
    // Puts a canvas in place of the current printer's (tests, benchmarks); null brings the printer back.
    void setPrintCanvas(std::shared_ptr<PrintCanvas> canvas) { m_installedCanvas = std::move(canvas); }
    // The print engine, drawing on printCanvas().
    PrintEngine& printEngine();

    // Session state other forms read or write.
    QString CurrentUserName;
    QString CurrentRoleName;
    int currentTemplateId = 0;
    bool popPrinterSetup = false;
    bool printGoAhead = true;
    bool useDefaultDrawer = false;
    // The own unit whose group is "默认出票人", loaded at start when the option is on.
    std::unique_ptr<TPerson> defaultDrawer;

private:
    QString m_runPath;
    QString m_connectionString;
    std::unique_ptr<IniFile> m_userIni;
    bool m_settingsFailureTold = false;
    std::unique_ptr<IniFile> m_debugIni;
    int m_debugCounter = 0;
    void readPendingPrinters();
    QStringList m_printers;
    QString m_currentPrinter;
    bool m_printersPending = false;
    QString m_pendingBillPrinter;
    std::unique_ptr<QPrinterCanvas> m_printerCanvas;
    std::shared_ptr<PrintCanvas> m_installedCanvas;
    std::unique_ptr<PrintEngine> m_printEngine;
};
