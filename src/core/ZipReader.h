#pragma once
// Reads entries of a zip archive (an .xlsx workbook) through the system minizip.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QStringList entryNames() const;
    // The whole entry, or nothing when it is missing, unreadable or larger than the limit.
    std::optional<QByteArray> read(const QString& name, qint64 limit = 64 * 1024 * 1024) const;

private:
    void* m_zip = nullptr;
};
