#pragma once
// A file created or replaced whole. It is written under a temporary name beside the file, flushed, the device's
// error and the disk's answer (fsync) are checked, and its size is compared with what was written. Only then is
// it put in place, in one rename. Any error cancels the write, so the old file stays byte for byte.
// QSaveFile::commit() alone is not enough: on Qt 6.4 it reports success after a failed buffered write (a write
// under 16 KiB reaches the disk only at the flush) and renames the empty or cut temporary file over the old one.
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class WholeFile {
public:
    explicit WholeFile(const QString& path);
    // Cancels a write that was not committed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool open();
    // Appends; after a failure every later call fails too.
    bool write(QByteArrayView bytes);
    // Flushes, checks and puts the file in place; false (the old file untouched) on any error.
    bool commit();
    void cancel();

    const QString& path() const { return m_path; }
    // Why it failed, as the user is told it: "磁盘已满" for a full disk, else the system's words.
    const QString& error() const { return m_error; }

    // The whole file in one call; false with the reason.
    static bool write(const QString& path, QByteArrayView bytes, QString* error = nullptr);
    // A copy of source, byte for byte, created or replacing destination whole; false with the file at fault and
    // the reason ("<file>: <reason>").
    static bool copy(const QString& source, const QString& destination, QString* error = nullptr);
    // For a file written by another writer (a database): its data on the disk, then its new name in one step;
    // false with the reason.
    static bool settle(const QString& path, QString* error = nullptr);
    static bool rename(const QString& from, const QString& to, QString* error = nullptr);
    // The words for a system error number.
    static QString reasonOf(int errorNumber);
    static inline const QString kDiskFull = QStringLiteral("磁盘已满");

private:
    bool fail(const QString& reason);
    bool failFromDevice(int savedErrno);

    QString m_path;
    QSaveFile m_file;
    qint64 m_written = 0;
    QString m_error;
    bool m_failed = false;
    bool m_done = false;
};
