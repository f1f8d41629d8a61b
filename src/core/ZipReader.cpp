/*
 * Reads zip entries through one minizip handle, either whole with read() or bit by bit with
 * openXml(). The handle has a single current entry: unzLocateFile() chooses it, and the info and
 * open calls after it act on that choice, so their order matters. XmlStream borrows the handle and
 * must be destroyed before its ZipReader. Its readData() inflates in chunks, copies text in runs
 * and passes each byte of a tag to lexTag(), which follows the markup just far enough to enforce
 * the limits.
 */
#include "core/ZipReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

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
        // The declared size was only a first filter; the bytes really inflated are held to the
        // limit too.
        if (data.size() > limit) {
            unzCloseCurrentFile(m_zip);
            return std::nullopt;
        }
    }
    // minizip compares the checksum of a fully read entry when it is closed, so a damaged entry
    // shows only here.
    const bool ok = n == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
    if (!ok)
        return std::nullopt;
    return data;
}

bool ZipReader::contains(const QString& name) const
{
    return m_zip && unzLocateFile(m_zip, name.toUtf8().constData(), 0) == UNZ_OK;
}

qint64 ZipReader::declaredSize(const QString& name) const
{
    unz_file_info64 info;
    // contains() also makes the entry the current one, which the info call then describes.
    if (!contains(name) || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    // Clamped because a declared size of 2^64 - 1 would otherwise turn into -1 and look like a
    // missing entry.
    return qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(std::numeric_limits<qint64>::max())));
}

std::unique_ptr<ZipReader::XmlStream> ZipReader::openXml(const QString& name, qint64 limit) const
{
    if (!contains(name) || unzOpenCurrentFile(m_zip) != UNZ_OK)
        return nullptr;
    auto stream = std::make_unique<XmlStream>(m_zip, limit);
    stream->open(QIODevice::ReadOnly);
    return stream;
}

ZipReader::XmlStream::XmlStream(void* zip, qint64 limit) : m_zip(zip), m_limit(limit) {}

ZipReader::XmlStream::~XmlStream()
{
    unzCloseCurrentFile(m_zip);
}

bool ZipReader::XmlStream::refuse(Refusal why)
{
    m_refusal = why;
    m_ended = true;
    return false;
}

// Takes one byte of markup and moves the state on. In <a b="x>y"/> the quoted '>' is passed over,
// '=' counts one attribute, and the last '>' follows '/', so the depth stays as it was.
bool ZipReader::XmlStream::lexTag(char c)
{
    if (++m_run > kMaxTag)
        return refuse(Refusal::TagLength);
    // The two bytes before c are kept in members, so an ending such as "-->" is recognised even
    // when it is split between two chunks or two calls.
    const char last = m_last, beforeLast = m_beforeLast;
    m_beforeLast = m_last;
    m_last = c;
    switch (m_lex) {
    case Lex::Open:
        if (c == '/' || c == '?' || c == '!') {
            m_lex = c == '/' ? Lex::End : c == '?' ? Lex::Pi : Lex::Bang;
            m_head = "<!";
            return true;
        }
        m_lex = Lex::Start;
        [[fallthrough]];
    case Lex::Start:
        // Inside quotes only the matching quote counts; '>', '=' and the other quote are plain
        // value bytes there.
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '=') {
            if (++m_attributes > kMaxAttributes)
                return refuse(Refusal::Attributes);
        } else if (c == '>') {
            m_lex = Lex::Text;
            // Only a tag that is not self-closing opens a level: <a> adds one, <a/> none.
            if (last != '/' && ++m_depth > kMaxDepth)
                return refuse(Refusal::Depth);
        }
        return true;
    case Lex::Bang: {
        m_head += c;
        static const QByteArray comment = "<!--", cdata = "<![CDATA[";
        // The head grows a byte at a time while it can still become one of the two openings; "<!D"
        // fits neither and is refused.
        if (m_head == comment)
            m_lex = Lex::Comment;
        else if (m_head == cdata)
            m_lex = Lex::CData;
        else if (!comment.startsWith(m_head) && !cdata.startsWith(m_head))
            return refuse(Refusal::Declaration);
        // Forgets the opening's own bytes, so that the dashes of "<!--" do not count towards the
        // end in "<!-->".
        m_last = m_beforeLast = 0;
        return true;
    }
    case Lex::End:
        if (c == '>') {
            m_lex = Lex::Text;
            // A stray end tag must not take the depth below zero, which would allow deeper nesting
            // later.
            if (m_depth > 0)
                --m_depth;
        }
        return true;
    case Lex::Comment:
        if (c == '>' && last == '-' && beforeLast == '-')
            m_lex = Lex::Text;
        return true;
    case Lex::CData:
        if (c == '>' && last == ']' && beforeLast == ']')
            m_lex = Lex::Text;
        return true;
    case Lex::Pi:
        if (c == '>' && last == '?')
            m_lex = Lex::Text;
        return true;
    case Lex::Text: break;
    }
    return true;
}

qint64 ZipReader::XmlStream::readData(char* data, qint64 maxSize)
{
    qint64 out = 0;
    while (out < maxSize) {
        if (m_pos >= m_in.size()) {
            if (m_ended)
                break;
            m_in.resize(65536);
            const int n = unzReadCurrentFile(m_zip, m_in.data(), int(m_in.size()));
            if (n < 0) {
                m_ended = true;
                return out ? out : -1;
            }
            m_in.resize(n);
            m_pos = 0;
            // Counts what really came out of the archive, so a wrong declared size does not get
            // round the limit.
            m_total += n;
            if (n == 0)
                m_ended = true;
            if (m_total > m_limit) {
                refuse(Refusal::Bytes);
                return -1;
            }
            continue;
        }
        if (m_lex == Lex::Text && !m_dropping) {
            // A text up to the next tag, within the run limit, is copied whole: no byte of it changes a state
            // but whether it ends inside an entity reference.
            const char* p = m_in.constData() + m_pos;
            qsizetype n = std::min<qsizetype>(m_in.size() - m_pos, maxSize - out);
            if (const void* lt = std::memchr(p, '<', size_t(n)))
                n = static_cast<const char*>(lt) - p;
            // m_run was started at the last '<', so it holds the tag's length as well as the text
            // so far. At or past the limit n is not positive, and the byte-by-byte path below
            // decides what is left out.
            n = std::min<qsizetype>(n, kMaxTextRun - m_run);
            if (n > 0) {
                // Only the last '&' or ';' matters: "x &amp; y" ends outside a reference, "x &am"
                // inside one. With neither, the state carries over from the run before.
                for (qsizetype i = n - 1; i >= 0; --i) {
                    if (p[i] == '&' || p[i] == ';') {
                        m_inEntity = p[i] == '&';
                        break;
                    }
                }
                std::memcpy(data + out, p, size_t(n));
                out += n;
                m_pos += n;
                m_run += n;
                continue;
            }
        }
        const char c = m_in.constData()[m_pos++];
        if (m_lex != Lex::Text) {
            // A refusal gives -1 for the whole call, so the bytes already put in data by this call
            // are not delivered.
            if (!lexTag(c))
                return -1;
            data[out++] = c;
            continue;
        }
        if (c == '<') {
            // Each '<' met in text counts, so <a></a> makes two; comments and processing
            // instructions count as well.
            if (++m_tags > kMaxTags) {
                refuse(Refusal::Tags);
                return -1;
            }
            m_lex = Lex::Open;
            m_quote = 0;
            m_attributes = 0;
            m_last = m_beforeLast = 0;
            m_dropping = false;
            m_inEntity = false;
            // Starts at 1 for the '<' itself, and lexTag() counts on from there.
            m_run = 1;
            data[out++] = c;
            continue;
        }
        if (m_dropping)
            continue;
        // Past the limit a character and an entity reference are finished, then the rest is left out.
        if (++m_run > kMaxTextRun && (uchar(c) & 0xC0) != 0x80 && (!m_inEntity || m_run > kMaxTextRun + 16)) {
            // UTF-8 continuation bytes (0x80 to 0xBF) still pass: if E4 of E4 B8 AD was the last
            // byte within the limit, B8 and AD follow and the cut falls after the character. An
            // open '&' gets up to 16 bytes more to reach its ';'. Dropping then lasts until the
            // next '<'.
            m_dropping = true;
            continue;
        }
        if (c == '&')
            m_inEntity = true;
        else if (c == ';')
            m_inEntity = false;
        data[out++] = c;
    }
    return out;
}
