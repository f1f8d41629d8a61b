#pragma once
// Template packages in tests: export into a package, import back, and write into a package directly.
#include "support/RunFolderFixture.h"

#include "TemplateFixtures.h"
#include "core/IniFile.h"
#include "core/Lookups.h"
#include "core/TemplatePackage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlRecord>

namespace packagetest {

using namespace PackageFiles;

inline QByteArray md5(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
}

// The package as the sqlite3 program reads it.
inline QString sqliteProgram(const QString& path, const QString& statement)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, statement});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(">");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Writes into a package on a connection of the test's own.
inline void writePackage(const QString& path, const QStringList& statements, const QVariantList& values = {})
{
    {
        QSqlDatabase db = Db::open(QStringLiteral("test_package_edit"), path);
        ASSERT_TRUE(db.isOpen());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(Db::exec(q, s, s.contains(QLatin1Char('?')) ? values : QVariantList()))
                << s.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }
    Db::close(QStringLiteral("test_package_edit"));
}

// The bytes of a plain picture of that size in that file format.
inline QByteArray encoded(int w, int h, Qt::GlobalColor colour, const char* format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray jpeg(int w, int h)
{
    return encoded(w, h, Qt::white, "JPEG");
}

inline QByteArray png()
{
    return encoded(20, 20, Qt::red, "PNG");
}

// A small JPEG whose frame header claims side × side pixels.
inline QByteArray jpegClaiming(int side)
{
    QByteArray bytes = jpeg(16, 16);
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(side >> 8);
    bytes[sof + 6] = char(side & 0xFF);
    bytes[sof + 7] = char(side >> 8);
    bytes[sof + 8] = char(side & 0xFF);
    return bytes;
}

inline QString lastError()
{
    return IniFile(AppCore::instance().runPath() + QStringLiteral("Config.ini"))
        .readString(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"));
}

// Every stored column of a template's items but the row id and the colour, which does not travel.
inline QList<QVariantList> itemRows(int id)
{
    QList<QVariantList> out;
    for (const QSqlRecord& r : TemplateRepository().storedItems(id)) {
        QVariantList row;
        for (int i = 0; i < r.count(); ++i) {
            if (r.fieldName(i) != QLatin1String("ID") && r.fieldName(i) != QLatin1String("CtlFontColor"))
                row << r.value(i).toString();
        }
        out << row;
    }
    return out;
}

class PackageTest : public RunFolderTest {
protected:
    QString emptyPackage() const { return runPath + QStringLiteral("Data/Template.a01"); }
    QString package() const { return runPath + QStringLiteral("x.bpk"); }

    // Exports templates (all when none are named) and returns (exported, failed).
    std::pair<int, int> exportTo(const QString& target, QStringList names = {}, QStringList* messages = nullptr)
    {
        if (names.isEmpty())
            names = TemplateRepository().allFullNames();
        PackageExporter exporter(emptyPackage(), target, QStringLiteral("9.28"));
        EXPECT_TRUE(exporter.started());
        int exported = 0, failed = 0;
        for (const QString& n : names) {
            const PackageExporter::Outcome out = exporter.exportTemplate(n);
            if (messages)
                *messages << out.messages;
            exported += out.status == PackageExporter::Status::Exported;
            failed += out.status == PackageExporter::Status::Failed;
        }
        return {exported, failed};
    }

    struct Run {
        int imported = 0, failed = 0;
        QStringList messages;
        int reached = 0; // templates with an outcome
    };
    Run importAll(const QString& path)
    {
        Run run;
        TemplatePackage pkg(path);
        PackageImporter importer(pkg);
        for (const PackageImporter::Outcome& out : importer.importTemplates(pkg.templateNames())) {
            if (!out.failure.isEmpty())
                run.messages << out.failure;
            if (!out.optionsFailure.isEmpty())
                run.messages << out.optionsFailure;
            if (out.status == PackageImporter::Status::Imported)
                ++run.imported;
            else
                ++run.failed;
        }
        return run;
    }
};

} // namespace packagetest
