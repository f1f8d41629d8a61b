#pragma once
// Every event of an XML part as one text, read by either of the two part readers with the calls the sheet
// reader makes: the text of <t> and <v> read whole, <f> skipped, the attributes it asks for given.
// Both readers walking a part alike give the same text.
#include "core/PlainXmlReader.h"

#include <QBuffer>
#include <QString>

namespace XmlWalk {

template <class Xml>
QString walk(Xml& xml)
{
    using namespace Qt::StringLiterals;
    QString log;
    while (!xml.atEnd()) {
        const XmlToken token = xml.readNext();
        if (token == XmlToken::StartElement) {
            log += u'<' + xml.name().toString();
            for (const QLatin1StringView n : {"r"_L1, "t"_L1, "s"_L1, "xml:space"_L1, "x:r"_L1})
                if (xml.hasAttribute(n))
                    log += u' ' + n + u"=\""_s + xml.attribute(n).toString() + u'"';
            log += u'>';
            if (xml.name() == "t"_L1 || xml.name() == "v"_L1)
                log += u'[' + xml.readElementText() + u']';
            else if (xml.name() == "f"_L1)
                xml.skipCurrentElement();
        } else if (token == XmlToken::EndElement) {
            log += u"</"_s + xml.name().toString() + u'>';
        }
    }
    return log;
}

struct Walks {
    QString plain, qt;
    bool leftToQt = false; // the plain reader left the part to QXmlStreamReader
    bool qtError = false;
    QString qtErrorString;
};

// The part read by both, the plain one asking for chunk bytes at a time.
inline Walks both(const QByteArray& part, qsizetype chunk = PlainXmlReader::kChunk)
{
    Walks w;
    QBuffer a, b;
    a.setData(part);
    b.setData(part);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    PlainXmlReader plain(&a, chunk);
    w.plain = walk(plain);
    w.leftToQt = plain.leftToQt();
    QtXmlReader qt(&b);
    w.qt = walk(qt);
    w.qtError = qt.hasError();
    w.qtErrorString = qt.errorString();
    return w;
}

} // namespace XmlWalk
