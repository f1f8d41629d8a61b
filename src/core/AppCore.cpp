#include "core/AppCore.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/PrintEngine.h"
#include "core/RunFolder.h"
#include "platform/PrinterPage.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "core/FileFolders.h"
#include "core/Notices.h"
#include "platform/Services.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

static std::unique_ptr<AppCore>& holder()
{
    static std::unique_ptr<AppCore> core;
    return core;
}

AppCore::AppCore() = default;

AppCore::~AppCore()
{
    // No window is left to tell a failure to.
    if (m_userIni) {
        m_userIni->setFailureHandler({});
        m_userIni->flush();
    }
    if (m_debugIni)
        m_debugIni->flush();
    closeDatabase();
}

AppCore& AppCore::instance()
{
    if (!holder())
        holder() = std::make_unique<AppCore>();
    return *holder();
}

void AppCore::reset()
{
    holder().reset();
    // The papers set in the printer set-up belong to the session.
    PrinterPage::forgetChosenPapers();
}

void AppCore::getRunPath(QString& path)
{
    if (m_runPath.isEmpty())
        m_runPath = RunFolder::resolve();
    path = m_runPath;
}

QString AppCore::runPath()
{
    QString p;
    getRunPath(p);
    return p;
}

QSqlDatabase AppCore::database()
{
    if (QSqlDatabase::contains(Db::kMainConnection)) {
        QSqlDatabase db = QSqlDatabase::database(Db::kMainConnection, false);
        if (db.isOpen())
            return db;
    }
    if (m_connectionString.isEmpty())
        m_connectionString = mainDbConnectionString(runPath());
    return Db::open(Db::kMainConnection, databasePathFromConnectionString(m_connectionString));
}

void AppCore::closeDatabase()
{
    Db::close(Db::kMainConnection);
}

void AppCore::getConfigByname(const QString& name, QString& value)
{
    readConfig(name, value);
}

AppCore::ConfigRead AppCore::readConfig(const QString& name, QString& value)
{
    value.clear();
    QSqlQuery q(database());
    // Reads trim the stored name; the first row in table order wins.
    if (!Db::exec(q, QStringLiteral("select cvalue from configtable where ltrim(rtrim(cname)) = ? collate nocase "
                                    "order by rowid"),
                  {name}))
        return ConfigRead::Failed;
    if (!q.next())
        return q.lastError().type() == QSqlError::NoError ? ConfigRead::Missing : ConfigRead::Failed;
    value = q.value(0).toString();
    return ConfigRead::Found;
}

QString AppCore::configValue(const QString& name)
{
    QString v;
    getConfigByname(name, v);
    return v;
}

void AppCore::setConfigByname(const QString& name, const QString& value)
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("update configtable set cvalue = ? where cname = ?"), {value, name}))
        throw DbError(q.lastError().text());
    if (q.numRowsAffected() > 0)
        return;
    QSqlQuery ins(database());
    if (!Db::exec(ins, QStringLiteral("insert into configtable (cvalue, cname) values (?, ?)"), {value, name}))
        throw DbError(ins.lastError().text());
}

bool AppCore::isOnValue(const QString& value)
{
    return value == QLatin1String("1") || value == QLatin1String("yes");
}

IniFile& AppCore::OpenUserIniFile()
{
    // An object holding settings it could not write is kept: it reads the file afresh whenever the file changes,
    // so it serves as a new one would, and writes them when the disk has room again.
    if (m_userIni && !m_userIni->flush())
        return *m_userIni;
    m_userIni = std::make_unique<IniFile>(runPath() + QStringLiteral("Config.ini"));
    m_userIni->setFailureHandler([this](const IniFile& ini) {
        if (std::exchange(m_settingsFailureTold, true))
            return;
        Notices::tell(settingsNotSavedText(ini.path(), ini.lastError()), QStringLiteral("提示"), Notice::Icon::Critical);
    });
    return *m_userIni;
}

QString AppCore::settingsNotSavedText(const QString& file, const QString& reason)
{
    return QStringLiteral("设置无法保存到文件：") + QDir::toNativeSeparators(file) + QLatin1Char('\n') + reason
           + QStringLiteral("\n本次运行中改过的设置仍然有效，软件会在下次保存设置时再试。");
}

IniFile& AppCore::userIni()
{
    if (!m_userIni)
        return OpenUserIniFile();
    return *m_userIni;
}

void AppCore::releaseUserIni()
{
    if (m_userIni)
        m_userIni->flush();
    m_userIni.reset();
}

void AppCore::getINIConfigByname(const QString& name, QString& value)
{
    value = userIni().readString(QStringLiteral("Config"), name);
}

bool AppCore::setINIConfigByname(const QString& name, const QString& value)
{
    IniFile& ini = userIni();
    ini.writeString(QStringLiteral("Config"), name, value);
    return ini.flush();
}

IniFile& AppCore::OpenDebugInif()
{
    if (m_debugIni)
        m_debugIni->flush();
    m_debugIni = std::make_unique<IniFile>(runPath() + QStringLiteral("Debug.ini"));
    return *m_debugIni;
}

void AppCore::DebugOutN(const QString& name, const QString& value)
{
    ++m_debugCounter;
    IniFile& ini = m_debugIni ? *m_debugIni : OpenDebugInif();
    ini.writeString(QStringLiteral("debug"), name + QLatin1Char('-') + QString::number(m_debugCounter), value);
    ini.flush();
}

void AppCore::getInfoName(QString& name)
{
    name = userIni().readString(QStringLiteral("Info"), QStringLiteral("nm"), QStringLiteral("棠鹭"));
}

void AppCore::saveFormFace(const QString& formName, QSize size)
{
    IniFile& ini = userIni();
    const QString section = upperAscii(formName);
    ini.writeInteger(section, QStringLiteral("FormWidth"), size.width());
    ini.writeInteger(section, QStringLiteral("FormHeight"), size.height());
    ini.flush();
}

QSize AppCore::loadFormFace(const QString& formName, QSize current)
{
    IniFile& ini = userIni();
    const QString section = upperAscii(formName);
    const QSize screen = screenSize();
    const int w = ini.readInteger(section, QStringLiteral("FormWidth"), current.width());
    const int h = ini.readInteger(section, QStringLiteral("FormHeight"), current.height());
    return QSize(qMin(w, screen.width()), qMin(h, screen.height()));
}

QStringList& AppCore::printerList()
{
    readPendingPrinters();
    return m_printers;
}

void AppCore::fillPrinterList()
{
    m_printersPending = false;
    m_printers = installedPrinterNames();
    if (m_currentPrinter.isEmpty())
        m_currentPrinter = systemDefaultPrinterName();
}

void AppCore::fillPrinterListWhenNeeded(const QString& billPrinter)
{
    m_printersPending = true;
    m_pendingBillPrinter = billPrinter;
}

void AppCore::readPendingPrinters()
{
    if (!m_printersPending)
        return;
    fillPrinterList();
    setDefaultPrinter(std::exchange(m_pendingBillPrinter, QString()));
}

QString AppCore::currentPrinter()
{
    readPendingPrinters();
    return m_currentPrinter;
}

void AppCore::setCurrentPrinter(const QString& name)
{
    // A printer chosen by hand is not undone by the start-up's choice.
    readPendingPrinters();
    m_currentPrinter = name;
}

void AppCore::setDefaultPrinter(const QString& name)
{
    readPendingPrinters();
    QString wanted = trimText(name);
    if (wanted.isEmpty())
        wanted = configValue(QStringLiteral("DefaultPrinter"));
    // With no name and a choice of printers, the system default stays.
    if (wanted.isEmpty() && m_printers.size() > 1)
        return;
    const QString key = wanted.toUpper();
    for (const QString& printer : m_printers) {
        if (printer.toUpper() == key) {
            m_currentPrinter = printer;
            return;
        }
    }
}

PrintCanvas& AppCore::printCanvas()
{
    if (m_installedCanvas)
        return *m_installedCanvas;
    readPendingPrinters();
    const QString name = m_currentPrinter.isEmpty() ? systemDefaultPrinterName() : m_currentPrinter;
    if (!m_printerCanvas || (m_printerCanvas->printerName() != name && !m_printerCanvas->isPrinting())) {
        auto canvas = std::make_unique<QPrinterCanvas>(name);
        // The bill's paper and feed belong to the job being prepared, not to a printer: a printer chosen in
        // the middle of the preparation (the set-up before a job) prints the same bill.
        if (m_printerCanvas) {
            canvas->setPaperSize(m_printerCanvas->billPaper());
            canvas->setOrientation(m_printerCanvas->orientation());
        }
        canvas->startFolder = [] { return FileFolders::pdfFolder(); };
        canvas->fileChosen = [](const QString& file) { FileFolders::rememberPdfFile(file); };
        m_printerCanvas = std::move(canvas);
    }
    return *m_printerCanvas;
}

PrintEngine& AppCore::printEngine()
{
    if (!m_printEngine)
        m_printEngine = std::make_unique<PrintEngine>();
    return *m_printEngine;
}
