#pragma once
// Two pull readers of one workbook part with the same few calls, so that one piece of reading code serves
// both: PlainXmlReader, a scanner of the plain UTF-8 XML spreadsheet programs write, many times faster than
// QXmlStreamReader on parts of millions of tags; and QtXmlReader, QXmlStreamReader itself.
// PlainXmlReader takes elements, attributes, character data, the five predefined entities, character
// references, CDATA sections and namespace prefixes declared in the part. At anything else (a comment, a
// processing instruction, a document type, another encoding, a carriage return, a character XML forbids,
// a part that is not well-formed) it stops with leftToQt(): the part is then read again by QtXmlReader,
// whose results and messages are the reference.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

#include <vector>

enum class XmlToken { Other, StartElement, EndElement };

class PlainXmlReader {
public:
    // Bytes asked of the device at a time; a token may span any number of reads.
    static constexpr qsizetype kChunk = 256 * 1024;
    explicit PlainXmlReader(QIODevice* device, qsizetype chunk = kChunk) : m_device(device), m_chunk(chunk) {}

    // The next start or end of an element; Other at the end of the part (atEnd()).
    XmlToken readNext();
    bool atEnd() const { return m_end; }
    // The part holds what this reader does not take; it stopped there, and what it gave is to be dropped.
    bool leftToQt() const { return m_leftToQt; }

    // The current element's name without its prefix.
    QLatin1StringView name() const { return QLatin1StringView(m_name); }
    // The value of the current start tag's attribute of this qualified name; a null view when it has none.
    QStringView attribute(QLatin1StringView qualifiedName);
    bool hasAttribute(QLatin1StringView qualifiedName) const { return find(qualifiedName) >= 0; }
    // At a start tag: the character data up to its end tag, which becomes the current token.
    QString readElementText();
    // At a start tag: reads on past its end tag, which becomes the current token.
    void skipCurrentElement();

private:
    struct Attribute {
        qsizetype name, nameSize, value, valueSize;
    };
    bool leave();
    bool fill();
    // Offset from m_pos of the first c at or after from, reading on as needed; -1 at the end of the part.
    qsizetype find(char c, qsizetype from);
    qsizetype findTagEnd();
    bool prolog();
    bool startTag(qsizetype end);
    bool endTag(qsizetype end);
    bool cdata(QByteArray* out);
    // Checks character data (or an attribute value) and, given out, appends it with references resolved.
    enum class Data { Content, Attribute, CData };
    bool text(const char* p, qsizetype n, QByteArray* out, Data data);
    bool ensure(qsizetype n);
    void pop();
    qsizetype find(QLatin1StringView qualifiedName) const;
    bool declared(QByteArrayView prefix) const;

    QIODevice* m_device;
    qsizetype m_chunk;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_end = false;
    bool m_leftToQt = false;
    bool m_started = false;
    bool m_rootDone = false;
    bool m_emptyElement = false; // the current start tag closes itself: its end comes next
    XmlToken m_token = XmlToken::Other;
    QByteArray m_name;      // local name of the current element
    QByteArray m_tag;       // the current start tag, which attributes point into
    std::vector<Attribute> m_attributes;
    std::vector<QString> m_values;
    QByteArray m_open;          // qualified names of the open elements, one after another
    std::vector<qsizetype> m_openSizes;
    struct Prefix { QByteArray name; size_t depth; };
    std::vector<Prefix> m_prefixes; // declared prefixes, with the depth of the element declaring them
    QByteArray m_scratch;
};

// QXmlStreamReader behind the same calls.
class QtXmlReader {
public:
    explicit QtXmlReader(QIODevice* device) : m_xml(device) {}
    XmlToken readNext()
    {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement: m_attributes = m_xml.attributes(); return XmlToken::StartElement;
        case QXmlStreamReader::EndElement: return XmlToken::EndElement;
        default: return XmlToken::Other;
        }
    }
    bool atEnd() const { return m_xml.atEnd(); }
    QStringView name() const { return m_xml.name(); }
    QStringView attribute(QLatin1StringView qualifiedName) const { return m_attributes.value(qualifiedName); }
    bool hasAttribute(QLatin1StringView qualifiedName) const { return m_attributes.hasAttribute(qualifiedName); }
    QString readElementText() { return m_xml.readElementText(); }
    void skipCurrentElement() { m_xml.skipCurrentElement(); }
    bool hasError() const { return m_xml.hasError(); }
    QString errorString() const { return m_xml.errorString(); }

private:
    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attributes;
};
