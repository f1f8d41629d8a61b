#include "core/FileFolders.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "platform/PdfOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileFolders {
namespace {

const QString kPdfKey = QStringLiteral("LastPdfFolder");
const QString kImportKey = QStringLiteral("LastImportFolder");

QString remembered(const QString& key)
{
    QString folder;
    AppCore::instance().getINIConfigByname(key, folder);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString rememberedOrDocuments(const QString& key)
{
    const QString folder = remembered(key);
    if (!folder.isEmpty())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void remember(const QString& key, const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (file.isEmpty() || folder == remembered(key))
        return;
    // Only a comfort: a Config.ini that cannot be written costs the next dialog its start, nothing else.
    try {
        AppCore::instance().setINIConfigByname(key, folder);
    } catch (const std::exception&) {
    }
}

} // namespace

QString pdfFolder()
{
    return rememberedOrDocuments(kPdfKey);
}

void rememberPdfFile(const QString& file)
{
    remember(kPdfKey, file);
}

QString importFolder()
{
    return rememberedOrDocuments(kImportKey);
}

void rememberImportFile(const QString& file)
{
    remember(kImportKey, file);
}

QString pdfName(const QString& kind, const QString& number, const QString& date)
{
    QString name = kind + QLatin1Char('-') + (trimText(number).isEmpty() ? date : trimText(number));
    // Separators, control characters and what desktops refuse in names become "_"; no name starts with ".".
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

int removeStalePdfParts()
{
    const QString folder = remembered(kPdfKey);
    return folder.isEmpty() ? 0 : PdfOutput::removeStaleParts(folder);
}

} // namespace FileFolders
