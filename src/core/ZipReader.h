#pragma once
// Reads entries of a zip archive (an .xlsx workbook) through the system minizip.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    static constexpr qint64 kMaxEntryBytes = 64 * 1024 * 1024;

    bool isOpen() const { return m_zip != nullptr; }
    QStringList entryNames() const;
    bool contains(const QString& name) const;
    // The inflated size the archive declares for the entry (-1 when it is missing); a stream counts the real one.
    qint64 declaredSize(const QString& name) const;
    // The whole entry, or nothing when it is missing, unreadable or larger than the limit.
    std::optional<QByteArray> read(const QString& name, qint64 limit = kMaxEntryBytes) const;

    // An XML entry read as it inflates, never held whole. A text between two tags longer than kMaxTextRun
    // bytes is cut there, so that no text the XML reader builds outgrows it; a tag
    // longer than kMaxTag, or more than limit inflated bytes, ends the stream with an error (overLimit();
    // tagTooLong() tells the tag apart).
    class XmlStream : public QIODevice {
    public:
        static constexpr qint64 kMaxTextRun = 256 * 1024;
        static constexpr qint64 kMaxTag = 1024 * 1024;
        XmlStream(void* zip, qint64 limit);
        ~XmlStream() override;
        bool isSequential() const override { return true; }
        bool overLimit() const { return m_overLimit; }
        bool tagTooLong() const { return m_tagTooLong; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        void* m_zip;
        qint64 m_limit;
        qint64 m_total = 0;
        QByteArray m_in;
        qsizetype m_pos = 0;
        bool m_ended = false, m_overLimit = false, m_tagTooLong = false;
        bool m_inTag = false, m_dropping = false, m_inEntity = false;
        qint64 m_run = 0;
    };
    // Nothing when the entry is missing or cannot be opened. One stream at a time per archive.
    std::unique_ptr<XmlStream> openXml(const QString& name, qint64 limit = kMaxEntryBytes) const;

private:
    void* m_zip = nullptr;
};
