#include "core/ExportExcel.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/WholeFile.h"
#include "platform/Launcher.h"
#include "platform/Services.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTemporaryFile>
#include <QSqlRecord>
#include <QUrl>
#include <QVector>

#include <xlsxwriter.h>

namespace {

// libxlsxwriter (and the libcrypto it needs) is loaded on the first spreadsheet export, not at every start:
// the program uses it for nothing else.
#define SW_XLSX_FUNCTIONS(X)                                                                                    \
    X(workbook_new) X(workbook_set_properties) X(workbook_add_worksheet) X(workbook_add_format)                \
    X(format_set_bold) X(format_set_font_size) X(format_set_num_format) X(worksheet_write_string)              \
    X(worksheet_set_column) X(workbook_close) X(lxw_workbook_free) X(lxw_strerror)

struct Xlsx {
#define SW_XLSX_POINTER(f) decltype(&::f) f = nullptr;
    SW_XLSX_FUNCTIONS(SW_XLSX_POINTER)
#undef SW_XLSX_POINTER
};

struct XlsxLibrary {
    QString file = QStringLiteral("xlsxwriter");
    QString version = QStringLiteral(LXW_SOVERSION);
    bool tried = false;
    Xlsx api;
    QString error;
};

XlsxLibrary& xlsxLibrary()
{
    static XlsxLibrary lib;
    return lib;
}

// The library's functions, or null with the reason.
const Xlsx* xlsx(QString* whyNot = nullptr)
{
    XlsxLibrary& lib = xlsxLibrary();
    if (!lib.tried) {
        lib.tried = true;
        QLibrary loader(lib.file, lib.version);
        if (!loader.load()) {
            lib.error = loader.errorString();
        } else {
            Xlsx api;
            bool complete = true;
#define SW_XLSX_RESOLVE(f)                                                                                     \
    api.f = reinterpret_cast<decltype(api.f)>(loader.resolve(#f));                                            \
    complete = complete && api.f;
            SW_XLSX_FUNCTIONS(SW_XLSX_RESOLVE)
#undef SW_XLSX_RESOLVE
            if (complete)
                lib.api = api;
            else
                lib.error = QStringLiteral("表格写入库缺少函数：") + loader.fileName();
        }
    }
    if (lib.api.workbook_new)
        return &lib.api;
    if (whyNot)
        *whyNot = lib.error;
    return nullptr;
}

} // namespace

void setSpreadsheetWriterLibrary(const QString& file, const QString& version)
{
    // A loaded library is never unloaded; the next load simply looks for the new file.
    XlsxLibrary& lib = xlsxLibrary();
    lib = XlsxLibrary{};
    lib.file = file;
    lib.version = version;
}


QString gridValueText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QStringList ExportTable::rowTexts(int row) const
{
    QStringList out;
    const QSqlRecord record = model->record(row);
    for (int c : columns)
        out << gridValueText(record.value(c));
    return out;
}

QString csvField(const QString& value)
{
    static const QRegularExpression special(QStringLiteral("[,\"\\r\\n]"));
    if (!value.contains(special))
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString csvTextCell(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@'))
        return value;
    bool number = false;
    value.toDouble(&number);
    return number ? value : QLatin1Char('\'') + value;
}

QString csvHeaderLine(const QStringList& fields)
{
    QStringList parts;
    for (QString f : fields)
        parts << QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return parts.join(QLatin1Char(','));
}

QString defaultExportFileName(const QDateTime& when, const QString& extension)
{
    return QStringLiteral("Export") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + extension;
}

int buildCsv(const ExportTable& table, QString& text, const ExportTick& tick, int every, bool* stopped)
{
    static const QString eol = QStringLiteral("\r\n");
    if (stopped)
        *stopped = false;
    text = csvHeaderLine(table.fields) + eol;
    int done = 0;
    for (int row = 0; row < table.rowCount; ++row) {
        QStringList values = table.rowTexts(row);
        for (QString& v : values)
            v = csvField(csvTextCell(v));
        text += values.join(QLatin1Char(',')) + eol;
        ++done;
        if (tick && every > 0 && done % every == 0 && !tick(done)) {
            if (stopped)
                *stopped = true;
            break;
        }
    }
    return done;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error)
{
    return WholeFile::write(path, bytes, &error);
}

struct ExcelApplication::Impl {
    // The library writes the workbook here; the file the user has is replaced only by a whole copy of it.
    std::unique_ptr<QTemporaryFile> part;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* title = nullptr;
    lxw_format* text = nullptr;
    QVector<int> widths; // longest text of each column, in GBK bytes
    QByteArray caption;

    void note(int column, const QString& s)
    {
        if (column >= widths.size())
            widths.resize(column + 1);
        widths[column] = qMax(widths[column], gbkLength(s));
    }
};

ExcelApplication::ExcelApplication() : d(std::make_unique<Impl>()) {}

ExcelApplication::~ExcelApplication()
{
    closeWorkbooks();
}

// A file name from a caption: no separators, no characters a desktop file system refuses.
static QString safeFileStem(const QString& caption)
{
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString stem = trimText(caption);
    stem.replace(bad, QStringLiteral("_"));
    stem = stem.left(80);
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.')))
        stem.prepend(QStringLiteral("Export"));
    return stem;
}

bool ExcelApplication::addWorkbook(const QString& caption, QString& error, const QString& file)
{
    closeWorkbooks();
    if (!file.isEmpty()) {
        m_path = file;
    } else {
        const QString folder = AppCore::instance().runPath() + QStringLiteral("Temp/");
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("无法建立文件夹 ") + folder;
            return false;
        }
        const QString base = folder + safeFileStem(caption) + QLatin1Char('_')
                             + currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        m_path = base + QStringLiteral(".xlsx");
        for (int n = 2; QFile::exists(m_path); ++n)
            m_path = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx");
    }

    const Xlsx* x = xlsx(&error);
    if (!x)
        return false;
    d->part = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xlsx"));
    if (!d->part->open()) {
        error = d->part->fileName() + QStringLiteral(": ") + d->part->errorString();
        d->part.reset();
        return false;
    }
    d->workbook = x->workbook_new(QFile::encodeName(d->part->fileName()).constData());
    if (!d->workbook) {
        error = QStringLiteral("无法建立工作簿");
        return false;
    }
    d->caption = caption.toUtf8();
    lxw_doc_properties props{};
    props.title = d->caption.data();
    x->workbook_set_properties(d->workbook, &props);
    d->sheet = x->workbook_add_worksheet(d->workbook, nullptr);
    d->title = x->workbook_add_format(d->workbook);
    x->format_set_bold(d->title);
    x->format_set_font_size(d->title, 9);
    d->text = x->workbook_add_format(d->workbook);
    x->format_set_num_format(d->text, "@");
    x->format_set_font_size(d->text, 9);
    d->widths.clear();
    return true;
}

bool ExcelApplication::hasWorkbook() const
{
    return d->workbook != nullptr;
}

static bool writeCell(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format,
                      QString& error)
{
    const lxw_error e = xlsx()->worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                               format);
    if (e != LXW_NO_ERROR) {
        error = QString::fromUtf8(xlsx()->lxw_strerror(e));
        return false;
    }
    return true;
}

bool ExcelApplication::setTitle(int column, const QString& text, QString& error)
{
    if (!d->workbook) {
        error = QStringLiteral("没有工作簿");
        return false;
    }
    d->note(column, text);
    return writeCell(d->sheet, 0, column, text, d->title, error);
}

bool ExcelApplication::setText(int row, int column, const QString& text, QString& error)
{
    if (!d->workbook) {
        error = QStringLiteral("没有工作簿");
        return false;
    }
    d->note(column, text);
    return writeCell(d->sheet, row, column, text, d->text, error);
}

void ExcelApplication::autoFit()
{
    if (!d->workbook)
        return;
    // 9-point text is a little narrower than the sheet's standard character.
    for (int c = 0; c < d->widths.size(); ++c)
        xlsx()->worksheet_set_column(d->sheet, lxw_col_t(c), lxw_col_t(c), qBound(4.0, d->widths[c] * 0.9 + 2.0, 80.0),
                             nullptr);
}

bool ExcelApplication::save(QString& error)
{
    if (!d->workbook) {
        error = QStringLiteral("没有工作簿");
        return false;
    }
    // Closing writes the file and frees the workbook, whatever the outcome.
    const lxw_error e = xlsx()->workbook_close(d->workbook);
    d->workbook = nullptr;
    d->sheet = nullptr;
    const std::unique_ptr<QTemporaryFile> part = std::move(d->part);
    if (e != LXW_NO_ERROR) {
        error = QString::fromUtf8(xlsx()->lxw_strerror(e)) + QStringLiteral(": ") + m_path;
        return false;
    }
    QFile written(part->fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        error = written.errorString() + QStringLiteral(": ") + m_path;
        return false;
    }
    QString why;
    if (!WholeFile::write(m_path, written.readAll(), &why)) {
        error = why + QStringLiteral(": ") + m_path;
        return false;
    }
    return true;
}

bool ExcelApplication::setVisible(QString& error)
{
    if (d->workbook && !save(error))
        return false;
    if (!launcher().openUrl(QUrl::fromLocalFile(m_path))) {
        error = QStringLiteral("无法打开文件 ") + m_path;
        return false;
    }
    return true;
}

void ExcelApplication::closeWorkbooks()
{
    if (d->workbook) {
        xlsx()->lxw_workbook_free(d->workbook);
        d->workbook = nullptr;
        d->sheet = nullptr;
    }
    d->part.reset();
}

bool openExcelApplication(std::unique_ptr<ExcelApplication>& application, QString* whyNot)
{
    // One writer stands in for both Excel and WPS, so there is no order to try or to remember.
    if (!xlsx(whyNot)) {
        application.reset();
        return false;
    }
    application = std::make_unique<ExcelApplication>();
    return true;
}

QString spreadsheetProgramMissingText()
{
    return QStringLiteral("MSExcel 和 wps Excel 均不能正常启动。请确认系统安装了可用的Office Excel软件(WPS或者MSOffice)！");
}

void closeExcelApplication(std::unique_ptr<ExcelApplication>& application)
{
    if (!application)
        return;
    application->closeWorkbooks();
    application.reset();
}

int fillWorksheet(ExcelApplication& application, const ExportTable& table, QString& error, bool& ok,
                  const ExportTick& tick, int every, bool* stopped)
{
    ok = true;
    if (stopped)
        *stopped = false;
    for (int i = 0; i < table.fields.size(); ++i) {
        if (!application.setTitle(i, table.fields[i], error)) {
            ok = false;
            return 0;
        }
    }
    int done = 0;
    for (int row = 0; row < table.rowCount; ++row) {
        const QStringList values = table.rowTexts(row);
        for (int i = 0; i < values.size(); ++i) {
            if (!application.setText(row + 1, i, values[i], error)) {
                ok = false;
                return done;
            }
        }
        ++done;
        if (tick && every > 0 && done % every == 0 && !tick(done)) {
            if (stopped)
                *stopped = true;
            break;
        }
    }
    return done;
}
