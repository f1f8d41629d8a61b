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
    // bytes is cut there, so that no text the XML reader builds outgrows it. The stream ends with an error
    // (overLimit(), refusal() says which) at a tag longer than kMaxTag, elements nested deeper than
    // kMaxDepth, a tag of more than kMaxAttributes attributes, a document type declaration (workbook parts
    // have none, and its entities could expand a few bytes into gigabytes), more than kMaxTags tags (the work
    // of the XML reader grows with them: millions of empty cells or rich-text runs in a few megabytes) or more
    // than limit inflated bytes.
    class XmlStream : public QIODevice {
    public:
        static constexpr qint64 kMaxTextRun = 256 * 1024;
        static constexpr qint64 kMaxTag = 1024 * 1024;
        static constexpr int kMaxDepth = 256;
        static constexpr int kMaxAttributes = 1024;
        // Tags of one part: above the 3.6 million of 6,001 rows of 150 cells with a value each.
        static constexpr qint64 kMaxTags = 4 * 1000 * 1000;
        enum class Refusal { None, Bytes, TagLength, Depth, Attributes, Declaration, Tags };
        XmlStream(void* zip, qint64 limit);
        ~XmlStream() override;
        bool isSequential() const override { return true; }
        bool overLimit() const { return m_refusal != Refusal::None; }
        bool tagTooLong() const { return m_refusal == Refusal::TagLength; }
        Refusal refusal() const { return m_refusal; }
        qint64 limit() const { return m_limit; }

    protected:
        qint64 readData(char* data, qint64 maxSize) override;
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        // What the bytes since the last '<' are: not yet known, a start tag, an end tag, a comment, a
        // CDATA section, a processing instruction; Text outside any.
        enum class Lex { Text, Open, Start, End, Bang, Comment, CData, Pi };
        // False (and the stream ended) when c breaks a limit.
        bool lexTag(char c);
        bool refuse(Refusal why);

        void* m_zip;
        qint64 m_limit;
        qint64 m_total = 0;
        QByteArray m_in;
        qsizetype m_pos = 0;
        bool m_ended = false;
        Refusal m_refusal = Refusal::None;
        Lex m_lex = Lex::Text;
        QByteArray m_head; // the first bytes of a "<!" tag, until its kind is known
        char m_quote = 0;  // the quote a start tag's attribute value is in
        char m_last = 0, m_beforeLast = 0;
        int m_attributes = 0;
        int m_depth = 0;
        bool m_dropping = false, m_inEntity = false;
        qint64 m_run = 0;
        qint64 m_tags = 0;
    };
    // Nothing when the entry is missing or cannot be opened. One stream at a time per archive.
    std::unique_ptr<XmlStream> openXml(const QString& name, qint64 limit = kMaxEntryBytes) const;

private:
    void* m_zip = nullptr;
};
