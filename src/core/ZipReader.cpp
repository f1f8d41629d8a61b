#include "core/ZipReader.h"

#include <QFile>

#include <minizip/unzip.h>

ZipReader::ZipReader(const QString& path)
{
    m_zip = unzOpen64(QFile::encodeName(path).constData());
}

ZipReader::~ZipReader()
{
    if (m_zip)
        unzClose(m_zip);
}

QStringList ZipReader::entryNames() const
{
    QStringList names;
    if (!m_zip || unzGoToFirstFile(m_zip) != UNZ_OK)
        return names;
    do {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names << QString::fromUtf8(name);
    } while (unzGoToNextFile(m_zip) == UNZ_OK);
    return names;
}

std::optional<QByteArray> ZipReader::read(const QString& name, qint64 limit) const
{
    if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > limit)
        return std::nullopt;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return std::nullopt;
    QByteArray data;
    data.reserve(qsizetype(info.uncompressed_size));
    char buffer[16384];
    int n;
    while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
        data.append(buffer, n);
        if (data.size() > limit) {
            unzCloseCurrentFile(m_zip);
            return std::nullopt;
        }
    }
    const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
    if (!ok)
        return std::nullopt;
    return data;
}
