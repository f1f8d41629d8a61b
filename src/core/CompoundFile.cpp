#include "core/CompoundFile.h"

#include <QList>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFree = 0xFFFFFFFFu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;
// Values from here up mark free, end, FAT and DIFAT sectors, never a sector number.
constexpr quint32 kFirstSpecial = 0xFFFFFFFAu;
constexpr qint64 kEntrySize = 128;
// Far above any limit a caller sets on a workbook's declared places.
constexpr qint64 kAreaCeiling = qint64(1) << 52;

quint32 u16(const QByteArray& b, qint64 at)
{
    return at >= 0 && at + 2 <= b.size() ? quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 : 0;
}

quint32 u32(const QByteArray& b, qint64 at)
{
    return at >= 0 && at + 4 <= b.size() ? u16(b, at) | u16(b, at + 2) << 16 : kFree;
}

// Which chain holds each sector, so that a loop and a sector two chains share are told apart.
class Owners {
public:
    explicit Owners(qint64 count) : m_owner(size_t(count), 0) {}
    int next() { return ++m_chains; }
    // 0 when the sector was free, else the chain that holds it already.
    int take(quint32 sector, int chain)
    {
        int& o = m_owner[sector];
        const int before = o;
        if (!o) o = chain;
        return before;
    }

private:
    std::vector<int> m_owner;
    int m_chains = 0;
};

} // namespace

CompoundFile::CompoundFile(const QByteArray& file)
{
    check(file);
}

bool CompoundFile::fail(const QString& why)
{
    m_error = why;
    m_workbook.clear();
    return false;
}

bool CompoundFile::check(const QByteArray& file)
{
    if (!file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return fail(u"不是复合文档格式"_s);
    const quint32 shift = u16(file, 0x1E);
    if (u16(file, 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || u16(file, 0x20) != 6
        || u32(file, 0x38) != 4096)
        return fail(u"文件头有误"_s);
    const qint64 sector = qint64(1) << shift;
    if (file.size() < 2 * sector)
        return fail(u"文件不完整"_s);
    // A last sector cut short still counts; what lies past the end reads as nothing.
    const qint64 sectors = (file.size() - sector + sector - 1) / sector;
    const qint64 perSector = sector / 4;
    const auto offset = [&](quint32 n) { return (qint64(n) + 1) * sector; };
    Owners owners(sectors);

    // The FAT's own sectors: first in the header, then along the DIFAT chain.
    const qint64 fatCount = u32(file, 0x2C);
    if (fatCount < 1 || fatCount > sectors)
        return fail(u"FAT表扇区数有误"_s);
    QList<quint32> fatSectors;
    const int fatChain = owners.next();
    const auto addFatSector = [&](quint32 s) {
        if (qint64(s) >= sectors)
            return fail(u"FAT表扇区号超出文件"_s);
        if (owners.take(s, fatChain))
            return fail(u"扇区被两处使用"_s);
        fatSectors << s;
        return true;
    };
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        if (!addFatSector(u32(file, 0x4C + 4 * i)))
            return false;
    quint32 difat = u32(file, 0x44);
    const int difatChain = owners.next();
    for (qint64 n = 0; fatSectors.size() < fatCount; ++n) {
        if (difat >= kFirstSpecial || n >= qint64(u32(file, 0x48)))
            return fail(u"FAT表扇区数有误"_s);
        if (qint64(difat) >= sectors)
            return fail(u"DIFAT扇区号超出文件"_s);
        if (const int other = owners.take(difat, difatChain))
            return fail(other == difatChain ? u"扇区链成环"_s : u"扇区被两处使用"_s);
        for (qint64 i = 0; i < perSector - 1 && fatSectors.size() < fatCount; ++i)
            if (!addFatSector(u32(file, offset(difat) + 4 * i)))
                return false;
        difat = u32(file, offset(difat) + sector - 4);
    }
    // Entries past the file's last sector name nothing a chain may use.
    QList<quint32> fat;
    fat.reserve(qsizetype(std::min(fatCount * perSector, sectors)));
    for (quint32 fs : fatSectors)
        for (qint64 i = 0; i < perSector && fat.size() < sectors; ++i)
            fat << u32(file, offset(fs) + 4 * i);
    // Every entry of a sector in the file names a sector in the file or marks one.
    for (qint64 i = 0; i < sectors && i < fat.size(); ++i)
        if (fat[i] < kFirstSpecial && qint64(fat[i]) >= sectors)
            return fail(u"FAT表项超出文件"_s);

    // Follows a chain through a table; every link inside the table, none taken twice.
    const auto walk = [&](quint32 start, const QList<quint32>& table, qint64 limit, Owners& taken,
                          QList<quint32>& chain) {
        const int id = taken.next();
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= kFirstSpecial || qint64(s) >= limit || s >= quint32(table.size()))
                return fail(u"扇区号超出文件"_s);
            if (const int other = taken.take(s, id))
                return fail(other == id ? u"扇区链成环"_s : u"扇区被两处使用"_s);
            chain << s;
            s = table[s];
        }
        return true;
    };
    const auto bytesOf = [&](const QList<quint32>& chain, qint64 unit, const QByteArray& from, qint64 base) {
        QByteArray out;
        out.reserve(qsizetype(chain.size() * unit));
        for (quint32 s : chain)
            out += from.mid(base + qint64(s) * unit, unit).leftJustified(unit, '\0');
        return out;
    };

    QList<quint32> dirChain;
    if (!walk(u32(file, 0x30), fat, sectors, owners, dirChain))
        return false;
    const QByteArray directory = bytesOf(dirChain, sector, file, sector);
    const qint64 entries = directory.size() / kEntrySize;
    if (entries < 1 || uchar(directory[66]) != 5)
        return fail(u"目录有误"_s);

    QList<quint32> miniFatChain;
    const quint32 miniFatStart = u32(file, 0x3C);
    if (miniFatStart != kEndOfChain && !walk(miniFatStart, fat, sectors, owners, miniFatChain))
        return false;
    QList<quint32> miniFat;
    {
        const QByteArray bytes = bytesOf(miniFatChain, sector, file, sector);
        for (qint64 i = 0; i + 4 <= bytes.size(); i += 4)
            miniFat << u32(bytes, i);
    }

    const auto entrySize = [&](qint64 at) -> qint64 {
        // Files of 512-byte sectors keep only the low 32 bits; the high ones may hold anything.
        const qint64 low = u32(directory, at + 120);
        return shift == 9 ? low : low | qint64(u32(directory, at + 124)) << 32;
    };
    const qint64 rootSize = entrySize(0);
    QList<quint32> rootChain;
    if (rootSize > 0 && !walk(u32(directory, 116), fat, sectors, owners, rootChain))
        return false;
    if (rootChain.size() * sector < rootSize)
        return fail(u"目录项的起始扇区或大小有误"_s);
    const qint64 miniSectors = (rootSize + 63) / 64;
    Owners miniOwners(miniSectors);

    for (qint64 e = 0; e < entries; ++e) {
        const qint64 at = e * kEntrySize;
        const int type = uchar(directory[at + 66]);
        if (type == 0)
            continue;
        if (type != 1 && type != 2 && type != 5)
            return fail(u"目录项类型有误"_s);
        if (type == 5 && e != 0)
            return fail(u"目录有误"_s);
        const quint32 nameBytes = u16(directory, at + 64);
        if (nameBytes > 64 || nameBytes % 2)
            return fail(u"目录项名称有误"_s);
        for (const qint64 link : {at + 68, at + 72, at + 76})
            if (u32(directory, link) != kNoStream && qint64(u32(directory, link)) >= entries)
                return fail(u"目录树有误"_s);
        if (type != 2)
            continue;
        const qint64 size = entrySize(at);
        const quint32 start = u32(directory, at + 116);
        if (size == 0)
            continue;
        if (size > file.size())
            return fail(u"目录项的起始扇区或大小有误"_s);
        QList<quint32> chain;
        const bool small = size < 4096;
        if (small ? !walk(start, miniFat, miniSectors, miniOwners, chain) : !walk(start, fat, sectors, owners, chain))
            return false;
        if (chain.size() * (small ? 64 : sector) < size)
            return fail(u"目录项的起始扇区或大小有误"_s);
        // The length counts the closing zero; a length of 0 names nothing.
        const qsizetype nameChars = nameBytes >= 2 ? qsizetype(nameBytes / 2 - 1) : 0;
        const QString name =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at), nameChars);
        // Only the workbook stream is copied out.
        if (m_workbook.isEmpty() && (name == u"Workbook"_s || name == u"Book"_s)) {
            m_workbook = small ? bytesOf(chain, 64, bytesOf(rootChain, sector, file, sector).left(rootSize), 0)
                               : bytesOf(chain, sector, file, sector);
            m_workbook.truncate(size);
        }
    }

    // The directory is a tree under the root: no entry is reached twice.
    std::vector<char> seen(size_t(entries), 0);
    QList<quint32> pending{u32(directory, 76)};
    seen[0] = 1;
    while (!pending.isEmpty()) {
        const quint32 e = pending.takeLast();
        if (e == kNoStream)
            continue;
        if (qint64(e) >= entries || seen[e] || !uchar(directory[qint64(e) * kEntrySize + 66]))
            return fail(u"目录树有误"_s);
        seen[e] = 1;
        const qint64 at = qint64(e) * kEntrySize;
        pending << u32(directory, at + 68) << u32(directory, at + 72) << u32(directory, at + 76);
    }

    if (m_workbook.isEmpty())
        return fail(u"没有工作簿"_s);
    return true;
}

qint64 CompoundFile::declaredArea() const
{
    qint64 area = 0;
    const QByteArray& w = m_workbook;
    for (qint64 at = 0; at + 4 <= w.size();) {
        const quint32 type = u16(w, at), length = u16(w, at + 2);
        if (type == 0x0200) {
            // BIFF8: first row, row after the last (32 bits each), then the columns (16 bits); BIFF5: all 16 bits.
            const bool biff8 = length >= 14;
            const qint64 rows = biff8 ? u32(w, at + 8) : u16(w, at + 6);
            const qint64 columns = biff8 ? u16(w, at + 14) : u16(w, at + 10);
            // Summed with a ceiling: millions of records each claiming the largest sheet never overflow.
            area = std::min(area + rows * columns, kAreaCeiling);
        }
        at += 4 + length;
    }
    return area;
}

qint64 CompoundFile::declaredTexts() const
{
    const QByteArray& w = m_workbook;
    for (qint64 at = 0; at + 4 <= w.size();) {
        const quint32 type = u16(w, at), length = u16(w, at + 2);
        // SST: the count of references, then of distinct texts.
        if (type == 0x00FC)
            return length >= 8 ? qint64(u32(w, at + 8)) : 0;
        at += 4 + length;
    }
    return 0;
}

qint64 CompoundFile::declaredSheets() const
{
    qint64 sheets = 0;
    const QByteArray& w = m_workbook;
    for (qint64 at = 0; at + 4 <= w.size();) {
        const quint32 type = u16(w, at), length = u16(w, at + 2);
        if (type == 0x0085) // BOUNDSHEET
            ++sheets;
        at += 4 + length;
    }
    return sheets;
}
