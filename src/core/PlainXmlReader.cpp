/*
 * Reads a plain subset of UTF-8 XML from a device, one tag at a time, and gives up through leave
 * on meeting something outside that subset, which is then work for QXmlStreamReader. readNext
 * moves m_pos through a sliding buffer that fill extends, startTag copies each tag to m_tag, and
 * open names and prefixes sit on stacks that pop unwinds. Element content and attribute values
 * pass through text first, which lets decode do without checks. Positions are kept as offsets from
 * m_pos, because a fill can move the bytes.
 */
#include "core/PlainXmlReader.h"

#include <cstring>

namespace {

// More attributes on one tag than a spreadsheet program writes are left to QXmlStreamReader.
constexpr size_t kMaxPlainAttributes = 64;

bool isSpace(char c)
{
    // A carriage return is not counted, so one inside a tag or outside the root ends in leave:
    // line ends would need normalising.
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Length of the ASCII qualified name at p (a name, or prefix:name), 0 when none starts there; colon is
// where the prefix ends, or -1.
qsizetype qualifiedName(const char* p, const char* e, qsizetype& colon)
{
    colon = -1;
    if (p >= e || !isNameStart(*p))
        return 0;
    const char* q = p + 1;
    for (;;) {
        while (q < e && isNameChar(*q))
            ++q;
        // One colon is taken, and only with a name start after it. "a:b" gives 3 with colon at 1,
        // while "a:", ":a" and "a:b:c" give 0.
        if (q < e && *q == ':' && colon < 0 && q + 1 < e && isNameStart(q[1])) {
            colon = q - p;
            q += 2;
            continue;
        }
        break;
    }
    if (q < e && *q == ':')
        return 0;
    return q - p;
}

// The quoted value after a name: ( S? '=' S? quote value quote ), p past it; false when there is none.
bool assignedValue(const char*& p, const char* e, QByteArrayView& value)
{
    while (p < e && isSpace(*p))
        ++p;
    if (p == e || *p++ != '=')
        return false;
    while (p < e && isSpace(*p))
        ++p;
    if (p == e || (*p != '"' && *p != '\''))
        return false;
    const char quote = *p++;
    const char* v = p;
    while (p < e && *p != quote)
        ++p;
    if (p == e)
        return false;
    // A view into the caller's bytes, good only while they stay in place; references in it are not
    // decoded yet.
    value = QByteArrayView(v, p - v);
    ++p;
    return true;
}

// Characters XML allows, leaving out those a decoder may treat otherwise: U+FEFF (dropped at the start
// of a text) and the noncharacters.
inline bool allowed(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE. Zero
    // is refused as well, which leaves 0 free to mean failure in reference.
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF)
        || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF)
        return false;
    return true;
}

// Expects a code point that allowed has passed. 0x20AC takes the three-byte branch and becomes E2
// 82 AC.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character a reference between '&' and ';' stands for; 0 when it is none this reader takes.
char32_t reference(QByteArrayView name)
{
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    const qsizetype first = hex ? 2 : 1;
    // At most seven digits keep v from overflowing: 0xFFFFFFF still fits in 32 bits, and allowed
    // then refuses what lies above 0x10FFFF. "#x41" has first at 2 and gives 4 * 16 + 1 = 65.
    if (name.size() <= first || name.size() - first > 7)
        return 0;
    char32_t v = 0;
    for (qsizetype i = first; i < name.size(); ++i) {
        const char c = name[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        v = v * (hex ? 16 : 10) + char32_t(d);
    }
    return allowed(v) ? v : 0;
}

// UTF-8 already checked, as UTF-16 of its exact size: QString::fromUtf8 keeps room for a character per byte,
// and a million texts kept would hold twice the memory they need.
QString decode(QByteArrayView utf8)
{
    const auto* p = reinterpret_cast<const uchar*>(utf8.data());
    const auto* e = p + utf8.size();
    qsizetype units = 0;
    // Continuation bytes add nothing, a four-byte lead adds two for its surrogate pair, other
    // leads add one: 61 E2 82 AC F0 9F 98 80 gives 1 + 1 + 2 = 4. The count has to equal what the
    // loop below writes, as the string starts uninitialised.
    for (const uchar* q = p; q < e; ++q)
        units += (*q & 0xC0) != 0x80 ? (*q >= 0xF0 ? 2 : 1) : 0;
    if (!units)
        return {};
    QString text(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(text.data());
    while (p < e) {
        // The lead byte alone decides the length and the bytes after it are read unchecked, so a
        // cut or malformed sequence would be read past its end.
        const uchar c = *p;
        if (c < 0x80) {
            *d++ = c;
            ++p;
        } else if (c < 0xE0) {
            *d++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            *d++ = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t v = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6
                               | char32_t(p[3] & 0x3F);
            *d++ = QChar::highSurrogate(v);
            *d++ = QChar::lowSurrogate(v);
            p += 4;
        }
    }
    return text;
}

} // namespace

bool PlainXmlReader::leave()
{
    // Tells giving up apart from the normal end of input, where readNext sets m_end but not this
    // flag. With m_end set, later readNext calls return Other at once. The result is false so that
    // callers can return it directly.
    m_leftToQt = true;
    m_end = true;
    m_token = XmlToken::Other;
    return false;
}

bool PlainXmlReader::fill()
{
    if (m_eof)
        return false;
    // What was read is dropped once it outweighs a chunk; a token being read stays whole.
    if (m_pos >= m_chunk) {
        // The unread rest moves to the front and may overlap its old place, hence memmove.
        // Pointers into m_buf are stale after this, while offsets from m_pos still hold.
        const qsizetype rest = m_buf.size() - m_pos;
        std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(rest));
        m_buf.resize(rest);
        m_pos = 0;
    }
    const qsizetype have = m_buf.size();
    m_buf.resize(have + m_chunk);
    const qint64 n = m_device->read(m_buf.data() + have, m_chunk);
    // A read error counts as the end of input too; inside the root it then shows up as a part that
    // ends too early.
    if (n <= 0) {
        m_buf.resize(have);
        m_eof = true;
        return false;
    }
    m_buf.resize(have + qsizetype(n));
    return true;
}

// Gives the offset of c from m_pos, or -1 when the input ends first. from may lie beyond the
// buffered bytes. It advances to the end of what was searched, so no byte is scanned twice in one
// call, and start is taken anew after each fill.
qsizetype PlainXmlReader::find(char c, qsizetype from)
{
    for (;;) {
        const qsizetype avail = m_buf.size() - m_pos;
        if (from < avail) {
            const char* start = m_buf.constData() + m_pos;
            if (const void* hit = std::memchr(start + from, c, size_t(avail - from)))
                return static_cast<const char*>(hit) - start;
            from = avail;
        }
        if (!fill())
            return -1;
    }
}

// A '>' inside quotes does not end the tag: with a b="x>y" between the brackets, the one at offset
// 7 is passed over and 10 is returned. i and quote live outside the loop, so the scan resumes
// after a fill where it stopped.
qsizetype PlainXmlReader::findTagEnd()
{
    char quote = 0;
    qsizetype i = 1;
    for (;;) {
        const qsizetype avail = m_buf.size() - m_pos;
        const char* p = m_buf.constData() + m_pos;
        for (; i < avail; ++i) {
            const char c = p[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        if (!fill())
            return -1;
    }
}

bool PlainXmlReader::ensure(qsizetype n)
{
    // One fill may bring fewer bytes than are wanted, hence the loop. On false the bytes that did
    // arrive are still buffered.
    while (m_buf.size() - m_pos < n)
        if (!fill())
            return false;
    return true;
}

// Checks n bytes under the rules for their kind and, when out is given, appends them with
// references resolved. A null out makes it a pure check without copying. False means leave has
// been called. Nothing here fills the buffer, so p may point into m_buf.
bool PlainXmlReader::text(const char* p, qsizetype n, QByteArray* out, Data data)
{
    const bool attribute = data == Data::Attribute;
    const char* e = p + n;
    const char* run = p; // the bytes not yet given to out
    while (p < e) {
        const uchar c = uchar(*p);
        if (c >= 0x20 && c < 0x80) {
            if (c == '&' && data != Data::CData) {
                // Twelve bytes are enough for the longest reference taken: "#x" with seven digits
                // is nine, and the ';' makes ten. A stray '&' thus never causes a search through a
                // long text.
                const qsizetype window = std::min<qsizetype>(e - p - 1, 12);
                const char* semi = static_cast<const char*>(std::memchr(p + 1, ';', size_t(window)));
                if (!semi)
                    return leave();
                const char32_t v = reference(QByteArrayView(p + 1, semi - p - 1));
                // A whitespace reference in an attribute value is one a normalising reader may treat otherwise.
                if (!v || (attribute && (v == 0x9 || v == 0xA || v == 0xD)))
                    return leave();
                // Bytes are copied in runs: those before the reference go out first, then its
                // character, and the next run starts behind the ';'.
                if (out) {
                    out->append(run, p - run);
                    appendUtf8(*out, v);
                    run = semi + 1;
                }
                p = semi + 1;
                continue;
            }
            // XML forbids "]]>" in content. Runs of content end before a '<', so these three
            // characters are never split between two calls.
            if (data != Data::CData
                && (c == '<' || (c == ']' && !attribute && e - p >= 3 && p[1] == ']' && p[2] == '>')))
                return leave();
            ++p;
            continue;
        }
        if (c < 0x80) {
            // Line ends are normalised by XML readers, whitespace in attribute values too: left to them.
            if ((c == '\n' || c == '\t') && !attribute) {
                ++p;
                continue;
            }
            // Reached by carriage returns and other control characters, and in attribute values by
            // tabs and line feeds too.
            return leave();
        }
        int len;
        char32_t cp;
        // C0 and C1 could only begin overlong forms and F5 upwards would exceed 0x10FFFF, so they
        // end in leave, as does a continuation byte with no lead.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return leave();
        }
        if (e - p < len)
            return leave();
        for (int k = 1; k < len; ++k) {
            const uchar d = uchar(p[k]);
            if ((d & 0xC0) != 0x80)
                return leave();
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms show by their value: E0 80 80 gives cp 0 with len 3, below 0x800.
        // Two-byte forms need no such test, since C2 80 is already 0x80.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || !allowed(cp))
            return leave();
        p += len;
    }
    if (out)
        out->append(run, e - run);
    return true;
}

bool PlainXmlReader::cdata(QByteArray* out)
{
    static constexpr char open[] = "<![CDATA[";
    constexpr qsizetype openSize = sizeof open - 1;
    // Called where '<' is followed by '!'. Comments and document types fail the comparison and are
    // left, and so is a section outside the root.
    if (m_openSizes.empty() || !ensure(openSize) || std::memcmp(m_buf.constData() + m_pos, open, openSize) != 0)
        return leave();
    qsizetype end = openSize;
    for (;;) {
        end = find('>', end);
        if (end < 0)
            return leave();
        // A '>' without "]]" before it is data, and the search goes on behind it. The lower bound
        // keeps the length passed to text from going negative: an empty section has its '>' at 11,
        // giving 11 - 2 - 9 = 0.
        if (end >= openSize + 2 && m_buf.at(m_pos + end - 1) == ']' && m_buf.at(m_pos + end - 2) == ']')
            break;
        ++end;
    }
    if (!text(m_buf.constData() + m_pos + openSize, end - 2 - openSize, out, Data::CData))
        return false;
    m_pos += end + 1;
    return true;
}

bool PlainXmlReader::prolog()
{
    m_started = true;
    if (ensure(3) && std::memcmp(m_buf.constData() + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
    // Having no declaration is fine, and input too short for one is judged by readNext. The space
    // test keeps apart other instructions whose names merely begin with xml.
    if (!ensure(6) || std::memcmp(m_buf.constData() + m_pos, "<?xml", 5) != 0 || !isSpace(m_buf.at(m_pos + 5)))
        return true;
    const qsizetype end = find('>', 5);
    if (end < 0)
        return leave();
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, each but the version optional, nothing else.
    const char* p = m_buf.constData() + m_pos + 5;
    const char* e = m_buf.constData() + m_pos + end;
    // The space at offset 5 puts end at 6 or later, so e[-1] is still behind the name and e does
    // not fall below p after the decrement.
    if (e[-1] != '?')
        return leave();
    --e;
    const char* names[] = {"version", "encoding", "standalone"};
    int next = 0;
    for (;;) {
        const char* s = p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            break;
        if (p == s)
            return leave();
        int which = -1;
        // Starting at next enforces the order and rules out repeats: after encoding, next is 2 and
        // only standalone can match. This compares beginnings only; a longer name fails in
        // assignedValue, which wants '=' next.
        for (int i = next; i < 3 && which < 0; ++i)
            if (std::strncmp(p, names[i], std::strlen(names[i])) == 0)
                which = i;
        if (which < 0 || (next == 0 && which != 0))
            return leave();
        p += std::strlen(names[which]);
        next = which + 1;
        QByteArrayView value;
        if (!assignedValue(p, e, value))
            return leave();
        const bool fine = which == 0   ? value == "1.0"
                          : which == 1 ? value.compare("utf-8", Qt::CaseInsensitive) == 0
                                       : value == "yes" || value == "no";
        if (!fine)
            return leave();
    }
    if (next == 0)
        return leave();
    m_pos += end + 1;
    return true;
}

bool PlainXmlReader::declared(QByteArrayView prefix) const
{
    // Prefixes of closed elements are gone from the list, so a match here is always in scope.
    for (const Prefix& p : m_prefixes)
        if (p.name == prefix)
            return true;
    return false;
}

bool PlainXmlReader::startTag(qsizetype end)
{
    // The tag is copied without its brackets because later reads may move m_buf. Attribute offsets
    // refer to this copy and hold until the next start tag.
    m_tag.resize(end - 1);
    std::memcpy(m_tag.data(), m_buf.constData() + m_pos + 1, size_t(end - 1));
    m_pos += end + 1;
    const char* base = m_tag.constData();
    const char* e = base + m_tag.size();
    bool empty = false;
    if (e > base && e[-1] == '/') {
        empty = true;
        --e;
    }
    qsizetype colon;
    const qsizetype nameSize = qualifiedName(base, e, colon);
    if (!nameSize)
        return leave();
    const char* p = base + nameSize;
    m_attributes.clear();
    while (p < e) {
        const char* s = p;
        while (p < e && isSpace(*p))
            ++p;
        if (p == e)
            break;
        // p == s means that no space separates this attribute from the name or value before it.
        if (p == s || m_attributes.size() == kMaxPlainAttributes)
            return leave();
        qsizetype attributeColon;
        const qsizetype n = qualifiedName(p, e, attributeColon);
        if (!n)
            return leave();
        Attribute a{p - base, n, 0, 0};
        p += n;
        QByteArrayView value;
        if (!assignedValue(p, e, value))
            return leave();
        a.value = value.data() - base;
        a.valueSize = value.size();
        // Checked now without output, so that attribute can decode the value later, on request,
        // and needs no error path.
        if (!text(value.data(), a.valueSize, nullptr, Data::Attribute))
            return false;
        m_attributes.push_back(a);
    }
    // The depth this element will have once pushed. Prefixes declared on the tag carry it, so that
    // pop knows when they go out of scope.
    const size_t depth = m_openSizes.size() + 1;
    const auto nameOf = [&](const Attribute& a) { return QByteArrayView(base + a.name, a.nameSize); };
    const auto localOf = [&](const Attribute& a) {
        const QByteArrayView n = nameOf(a);
        const qsizetype c = n.indexOf(':');
        return c < 0 ? n : n.sliced(c + 1);
    };
    // Namespace declarations first: they hold for the tag itself.
    for (const Attribute& a : m_attributes) {
        const QByteArrayView n = nameOf(a);
        // A plain xmlns declares no prefix and is not recorded. The name check above ensures that
        // something follows the colon.
        if (!n.startsWith("xmlns:"))
            continue;
        const QByteArrayView prefix = n.sliced(6);
        if (prefix == "xml" || prefix == "xmlns" || a.valueSize == 0)
            return leave();
        m_prefixes.push_back({prefix.toByteArray(), depth});
    }
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        const QByteArrayView n = nameOf(m_attributes[i]);
        const bool declaration = n == "xmlns" || n.startsWith("xmlns:");
        const qsizetype c = n.indexOf(':');
        if (!declaration && c >= 0 && n.first(c) != "xml" && !declared(n.first(c)))
            return leave();
        // Twice the same name, or the same name in two prefixes that may mean one namespace.
        for (size_t j = 0; j < i; ++j) {
            // Prefixes are not resolved to their namespaces, so equal local names are enough to
            // leave: id and r:id on one tag do so. Declarations are compared by full name only, as
            // xmlns:a and a are unrelated.
            const QByteArrayView m = nameOf(m_attributes[j]);
            const bool otherDeclaration = m == "xmlns" || m.startsWith("xmlns:");
            if (m == n || (!declaration && !otherDeclaration && localOf(m_attributes[j]) == localOf(m_attributes[i])))
                return leave();
        }
    }
    const QByteArrayView qname(base, nameSize);
    // The prefix may come from this tag or an open ancestor, which is why declarations were pushed
    // before this test.
    if (colon >= 0) {
        const QByteArrayView prefix = qname.first(colon);
        if (prefix == "xml" || prefix == "xmlns" || !declared(prefix))
            return leave();
    }
    // Open names lie end to end in one array with their sizes beside it: after a and b:c, m_open
    // is "ab:c" and the sizes are 1 and 3.
    m_open.append(qname.data(), qname.size());
    m_openSizes.push_back(nameSize);
    const QByteArrayView local = colon < 0 ? qname : qname.sliced(colon + 1);
    m_name.resize(local.size());
    std::memcpy(m_name.data(), local.data(), size_t(local.size()));
    // Grown but never shrunk here, so the strings keep their buffers for later tags.
    if (m_values.size() < m_attributes.size())
        m_values.resize(m_attributes.size());
    // A self-closing tag is reported as a start. The next readNext then reports its end through
    // pop without reading on, and m_name still holds the right name.
    m_emptyElement = empty;
    m_token = XmlToken::StartElement;
    return true;
}

void PlainXmlReader::pop()
{
    // Needs an open element. The name and its size must go together, or later end tags would be
    // compared with the wrong bytes.
    m_open.chop(m_openSizes.back());
    m_openSizes.pop_back();
    // The size is already off the stack, so a prefix declared at depth 2 goes when one element
    // remains open.
    while (!m_prefixes.empty() && m_prefixes.back().depth > m_openSizes.size())
        m_prefixes.pop_back();
    if (m_openSizes.empty())
        m_rootDone = true;
    m_token = XmlToken::EndElement;
}

bool PlainXmlReader::endTag(qsizetype end)
{
    if (m_openSizes.empty())
        return leave();
    // m_pos stands at the '<', and end is the offset of the '>' from there, so the name begins two
    // bytes on.
    const char* p = m_buf.constData() + m_pos + 2;
    const char* e = m_buf.constData() + m_pos + end;
    while (e > p && isSpace(e[-1]))
        --e;
    const qsizetype size = m_openSizes.back();
    // The qualified name must equal the innermost open one, prefix included. Comparing sizes first
    // keeps memcmp within both names.
    if (e - p != size || std::memcmp(p, m_open.constData() + m_open.size() - size, size_t(size)) != 0)
        return leave();
    const QByteArrayView qname(p, size);
    const qsizetype colon = qname.indexOf(':');
    const QByteArrayView local = colon < 0 ? qname : qname.sliced(colon + 1);
    m_name.resize(local.size());
    std::memcpy(m_name.data(), local.data(), size_t(local.size()));
    m_pos += end + 1;
    pop();
    return true;
}

XmlToken PlainXmlReader::readNext()
{
    if (m_end)
        return XmlToken::Other;
    // Must come before any reading: the element is still on the stack, and what follows in the
    // buffer belongs to its parent.
    if (m_emptyElement) {
        m_emptyElement = false;
        pop();
        return m_token;
    }
    if (!m_started && !prolog())
        return XmlToken::Other;
    for (;;) {
        const qsizetype lt = find('<', 0);
        // Without a '<', find has read to the end of input, so everything still buffered is the
        // last text.
        const qsizetype n = lt < 0 ? m_buf.size() - m_pos : lt;
        if (n) {
            const char* p = m_buf.constData() + m_pos;
            // Outside the root only spaces, tabs and line feeds may stand. Inside it the text is
            // checked although it is not reported, so malformed content is noticed even when the
            // caller skips it.
            if (m_openSizes.empty()) {
                for (qsizetype i = 0; i < n; ++i)
                    if (!isSpace(p[i])) {
                        leave();
                        return m_token;
                    }
            } else if (!text(p, n, nullptr, Data::Content)) {
                return m_token;
            }
            m_pos += n;
        }
        if (lt < 0) {
            // The end of the part: a part that ends inside its root (or before it) is not well-formed.
            if (!m_rootDone) {
                leave();
                return m_token;
            }
            m_end = true;
            m_token = XmlToken::Other;
            return m_token;
        }
        if (!ensure(2)) {
            leave();
            return m_token;
        }
        const char c = m_buf.at(m_pos + 1);
        if (c == '/') {
            const qsizetype end = find('>', 2);
            if (end < 0)
                leave();
            else
                endTag(end);
            // endTag and leave both set m_token, so their results need no look here.
            return m_token;
        }
        if (c == '!') {
            // A section inside an element counts as text: it is checked, passed over, and the loop
            // goes on to the next tag.
            if (cdata(nullptr))
                continue;
            return m_token;
        }
        // Only start tags need the m_rootDone test, to refuse a second root; endTag and cdata
        // already leave when no element is open.
        if (c == '?' || m_rootDone) {
            leave();
            return m_token;
        }
        const qsizetype end = findTagEnd();
        if (end < 0)
            leave();
        else
            startTag(end);
        return m_token;
    }
}

qsizetype PlainXmlReader::find(QLatin1StringView qualifiedName) const
{
    // m_attributes keeps the last start tag's entries after an end tag, so the token has to be
    // tested. Names are compared as written, prefix included.
    if (m_token != XmlToken::StartElement)
        return -1;
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        const Attribute& a = m_attributes[i];
        if (QByteArrayView(m_tag.constData() + a.name, a.nameSize) == QByteArrayView(qualifiedName.data(), qualifiedName.size()))
            return qsizetype(i);
    }
    return -1;
}

QStringView PlainXmlReader::attribute(QLatin1StringView qualifiedName)
{
    const qsizetype i = find(qualifiedName);
    if (i < 0)
        return {};
    const Attribute& a = m_attributes[size_t(i)];
    const char* p = m_tag.constData() + a.value;
    QString& value = m_values[size_t(i)];
    bool plain = true;
    // Without references and non-ASCII bytes, each byte is exactly one UTF-16 unit, so the size is
    // known and no decoding is needed.
    for (qsizetype k = 0; k < a.valueSize && plain; ++k)
        plain = uchar(p[k]) < 0x80 && p[k] != '&';
    if (plain) {
        // Widened in place: the buffer is kept from tag to tag.
        value.resize(a.valueSize);
        QChar* d = value.data();
        for (qsizetype k = 0; k < a.valueSize; ++k)
            d[k] = QLatin1Char(p[k]);
    } else {
        m_scratch.resize(0); // clear() would give back its buffer
        text(p, a.valueSize, &m_scratch, Data::Attribute);
        value = decode(m_scratch);
    }
    // The view points into m_values: reading the same attribute again or one of a later tag may
    // overwrite it, while other attributes of this tag have strings of their own.
    return QStringView(value.constData(), value.size());
}

// Joins text and CDATA sections up to the end tag and leaves the reader on EndElement. An empty
// result can also mean that the reader left or was not on a start tag.
QString PlainXmlReader::readElementText()
{
    if (m_end || m_token != XmlToken::StartElement)
        return {};
    if (m_emptyElement) {
        m_emptyElement = false;
        pop();
        return {};
    }
    m_scratch.resize(0);
    for (;;) {
        const qsizetype lt = find('<', 0);
        // ensure may move the buffer, but lt counts from m_pos and stays right.
        if (lt < 0 || !ensure(lt + 2)) {
            leave();
            return {};
        }
        const char c = m_buf.at(m_pos + lt + 1);
        // The usual element, one text without references, is decoded where it stands.
        const bool whole = c == '/' && m_scratch.isEmpty() && !std::memchr(m_buf.constData() + m_pos, '&', size_t(lt));
        if (lt && !text(m_buf.constData() + m_pos, lt, whole ? nullptr : &m_scratch, Data::Content))
            return {};
        if (c == '/') {
            const qsizetype end = find('>', lt + 2);
            if (end < 0) {
                leave();
                return {};
            }
            // The view is made after find, which may move the bytes, and decoded before m_pos goes
            // past them.
            QString result = decode(whole ? QByteArrayView(m_buf.constData() + m_pos, lt) : QByteArrayView(m_scratch));
            // endTag counts from the '<', so both offsets shift by lt: for "abc" closed by a
            // one-letter name, lt is 3, end is 6 and endTag gets 3.
            m_pos += lt;
            if (!endTag(end - lt))
                return {};
            return result;
        }
        m_pos += lt;
        // An element inside is an error to QXmlStreamReader, with its own message.
        if (c != '!' || !cdata(&m_scratch)) {
            leave();
            return {};
        }
    }
}

void PlainXmlReader::skipCurrentElement()
{
    if (m_end || m_token != XmlToken::StartElement)
        return;
    // This count includes the current element. At depth 3 a child's end tag leaves 3 open and the
    // loop goes on; the element's own leaves 2 and stops it. If the reader leaves on the way,
    // m_end stops it.
    const size_t depth = m_openSizes.size();
    while (!m_end)
        if (readNext() == XmlToken::EndElement && m_openSizes.size() < depth)
            return;
}
