// The plain scanner of workbook parts against QXmlStreamReader: on what it takes it gives the same events and
// texts, read in one go or a few bytes at a time; what it does not take, and every part that is not
// well-formed, it leaves to QXmlStreamReader.
#include "support/XmlWalk.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Read: the plain scanner takes the part. LeftToQt: it declines, and QXmlStreamReader reads the
// part without error. Broken: it declines, and the walk with QXmlStreamReader ends in an error
// too.
enum class Fate { Read, LeftToQt, Broken };

// One row of the table: a part and how the two readers must treat it. The label goes into the
// failure trace.
struct Case {
    const char* what;
    QByteArray part;
    Fate fate;
    // Written in the walk's own notation: a text read whole stands in brackets with no end tag
    // after it, and only some attributes appear, in a fixed order. So s="2" t="s" in the part
    // comes out as t="s" s="2", and the val of sz is left out.
    QString events; // what the walk gives, when the case says
};

// Spliced into some root tags to show that a default namespace declaration is accepted; it does
// not appear among the expected events.
const QByteArray kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

std::vector<Case> cases()
{
    // Rows that are not Read leave the events empty. The literal with a byte order mark inside the
    // text is split before "a", because a is a hex digit and would otherwise join the escape \xBF.
    // "element inside a text read whole" is well-formed XML, yet counts as Broken because a text
    // read whole may not hold a child element.
    return {
        {"predefined entities", "<sst><si><t>a&lt;b&gt;&amp;&quot;&apos;</t></si></sst>", Fate::Read,
         u"<sst><si><t>[a<b>&\"']</si></sst>"_s},
        {"character references", "<si><t>&#20013;&#x6587;&#x1F600;&#65;&#x4e2d;</t></si>", Fate::Read,
         u"<si><t>[中文😀A中]</si>"_s},
        {"CDATA between texts", "<si><t>x<![CDATA[<&>]]]>y<![CDATA[]]></t></si>", Fate::Read, u"<si><t>[x<&>]y]</si>"_s},
        {"rich-text runs", "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>富</t></r><r><t xml:space=\"preserve\"> 士 </t></r></si>",
         Fate::Read, u"<si><r><rPr><b></b><sz></sz></rPr><t>[富]</r><r><t xml:space=\"preserve\">[ 士 ]</r></si>"_s},
        {"phonetic run", "<si><t>收款</t><rPh sb=\"0\" eb=\"2\"><t>しゅうきん</t></rPh><phoneticPr fontId=\"1\"/></si>",
         Fate::Read, u"<si><t>[收款]<rPh><t>[しゅうきん]</rPh><phoneticPr></phoneticPr></si>"_s},
        {"empty items", "<sst " + kNs + "><si/><si><t/></si><si><t></t></si></sst>", Fate::Read,
         u"<sst><si></si><si><t>[]</si><si><t>[]</si></sst>"_s},
        {"whitespace kept", "<si>\n <t>  a\n\tb  </t>\n</si>\n", Fate::Read, u"<si><t>[  a\n\tb  ]</si>"_s},
        {"declaration and byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst count='1'><si><t>a</t></si></sst>",
         Fate::Read, u"<sst><si><t>[a]</si></sst>"_s},
        {"declared prefixes", "<x:sst xmlns:x=\"urn:a\"><x:si><x:t>p</x:t></x:si><si xmlns:y=\"urn:b\" y:k=\"1\"/></x:sst>",
         Fate::Read, u"<sst><si><t>[p]</si><si></si></sst>"_s},
        {"cells of a sheet",
         "<worksheet " + kNs + " xmlns:r=\"urn:r\" xmlns:x14ac=\"urn:x\"><sheetData><row r=\"1\" x14ac:dyDescent=\"0.25\">"
         "<c r=\"A1\" s=\"2\" t=\"s\"><f>SUM(A1)</f><v>7</v></c><c r = 'B1' ><is><t>i</t></is></c></row></sheetData></worksheet>",
         Fate::Read,
         u"<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\" s=\"2\"><f><v>[7]</c><c r=\"B1\"><is><t>[i]</is></c>"
         "</row></sheetData></worksheet>"_s},
        {"references and '>' in attribute values", "<c r=\"A&#49;\" t='&quot;s&apos;' s=\"[>1]\"/>", Fate::Read,
         u"<c r=\"A1\" t=\"\"s'\" s=\"[>1]\"></c>"_s},
        {"prefixed attribute asked by its name", "<a xmlns:x=\"urn:x\"><c x:r=\"B2\" s=\"1\"/></a>", Fate::Read,
         u"<a><c s=\"1\" x:r=\"B2\"></c></a>"_s},
        {"one name with and without a prefix", "<a xmlns:x=\"urn:x\"><c x:r=\"B2\" r=\"A1\"/></a>", Fate::LeftToQt, {}},
        {"comment", "<sst><!-- c --><si><t>a</t></si></sst>", Fate::LeftToQt, {}},
        {"processing instruction", "<sst><?pi x?><si/></sst>", Fate::LeftToQt, {}},
        {"carriage return", "<si><t>a\r\nb</t></si>", Fate::LeftToQt, {}},
        {"tab in an attribute", "<c r=\"A\t1\"/>", Fate::LeftToQt, {}},
        {"document type", "<!DOCTYPE sst><sst/>", Fate::LeftToQt, {}},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><sst/>", Fate::LeftToQt, {}},
        {"name beyond ASCII", "<表><si/></表>", Fate::LeftToQt, {}},
        {"byte order mark inside", "<si><t>\xEF\xBB\xBF" "a</t></si>", Fate::LeftToQt, {}},
        {"mismatched end tag", "<sst><si><t>a</t></sst>", Fate::Broken, {}},
        {"unclosed root", "<sst><si><t>a</t></si>", Fate::Broken, {}},
        {"empty part", "", Fate::Broken, {}},
        {"text before the root", "x<sst/>", Fate::Broken, {}},
        {"text after the root", "<sst/>x", Fate::Broken, {}},
        {"two roots", "<sst/><sst/>", Fate::Broken, {}},
        {"undeclared prefix", "<sst><x:si/></sst>", Fate::Broken, {}},
        {"undeclared attribute prefix", "<sst><si x:a=\"1\"/></sst>", Fate::Broken, {}},
        {"attributes without a space", "<c r=\"A1\"t=\"s\"/>", Fate::Broken, {}},
        {"attribute twice", "<c r=\"A1\" r=\"A2\"/>", Fate::Broken, {}},
        {"'<' in an attribute value", "<c r=\"<\"/>", Fate::Broken, {}},
        {"unknown entity", "<si><t>&nbsp;</t></si>", Fate::Broken, {}},
        {"reference to NUL", "<si><t>&#0;</t></si>", Fate::Broken, {}},
        {"reference to a surrogate", "<si><t>&#xD800;</t></si>", Fate::Broken, {}},
        {"overlong UTF-8", "<si><t>\xC0\x80</t></si>", Fate::Broken, {}},
        {"byte no UTF-8 holds", "<si><t>\xFF</t></si>", Fate::Broken, {}},
        {"control character", "<si><t>a\x01</t></si>", Fate::Broken, {}},
        {"']]>' in text", "<si><t>a]]>b</t></si>", Fate::Broken, {}},
        {"element inside a text read whole", "<si><t>a<b/>c</t></si>", Fate::Broken, {}},
        {"UTF-8 cut at the end", "<si><t>\xE6\x96", Fate::Broken, {}},
        {"unterminated CDATA", "<si><t><![CDATA[a</t></si>", Fate::Broken, {}},
    };
}

TEST(PlainXmlReaderTest, ReadsWhatItTakesAsQXmlStreamReaderDoesAndLeavesTheRest)
{
    for (const Case& c : cases()) {
        // One byte at a time puts a read boundary inside every multi-byte character, reference and
        // tag; 2 and 5 shift the boundaries, and kChunk is the reader's own size.
        for (const qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(5), PlainXmlReader::kChunk}) {
            SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
            const XmlWalk::Walks w = XmlWalk::both(c.part, chunk);
            // These two checks tell the three fates apart: Read gives false and false, LeftToQt
            // false and true, Broken true and true.
            EXPECT_EQ(w.qtError, c.fate == Fate::Broken) << w.qtErrorString.toStdString();
            EXPECT_EQ(w.leftToQt, c.fate != Fate::Read);
            if (c.fate == Fate::Read) {
                EXPECT_EQ(w.plain.toStdString(), w.qt.toStdString());
                // Agreement alone would also pass if both walks dropped the same thing, so the
                // written events pin the result down. A row without events compares only the two
                // walks.
                if (!c.events.isEmpty()) EXPECT_EQ(w.plain.toStdString(), c.events.toStdString());
            }
        }
    }
}

// A part of many items read a few bytes at a time and in one go gives each text whole.
TEST(PlainXmlReaderTest, TokensAcrossEveryReadBoundaryReadWhole)
{
    QByteArray part = "<sst>";
    // The CDATA filler grows from 0 to 49 characters and starts again, so items differ in length
    // and a fixed chunk cuts them at ever different places. Item 51, for one, reads as "文本51 &
    // <x>". The whole part is about 184 KB, which 4096-byte reads cut some 45 times.
    for (int i = 0; i < 2000; ++i)
        part += "<si><t xml:space=\"preserve\">文本" + QByteArray::number(i) + " &amp; <![CDATA[<" + QByteArray(i % 50, 'x')
                + ">]]></t></si>";
    part += "</sst>";
    for (const qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(4096), PlainXmlReader::kChunk}) {
        const XmlWalk::Walks w = XmlWalk::both(part, chunk);
        // The chunk size must not decide whether the scanner takes a part, so this has to hold for
        // each of them.
        EXPECT_FALSE(w.leftToQt) << chunk;
        EXPECT_EQ(w.plain, w.qt) << chunk;
    }
}

} // namespace
