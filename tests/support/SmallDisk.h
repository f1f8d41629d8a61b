#pragma once
// A small file system of its own (a tmpfs) mounted over a folder while the object lives, to meet a full disk
// as an office does. Mounting needs root; where it cannot be mounted, mounted() is false and why() says why,
// for GTEST_SKIP.
#include <QString>

#include <string>

class SmallDisk {
public:
    // The folder is made when missing.
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    std::string why() const { return m_why.toStdString(); }
    const QString& folder() const { return m_folder; }

    // Fills the file system with a file of its own until at most `left` bytes are free (whole 4 KiB pages:
    // tmpfs gives out pages). Answers the bytes left.
    qint64 fillUpTo(qint64 left);
    qint64 bytesFree() const;
    // Removes the filler, so the next fillUpTo starts from the disk's own contents.
    void empty();
    static inline const QString kFiller = QStringLiteral(".filler");

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};
