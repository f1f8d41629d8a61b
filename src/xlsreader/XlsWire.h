#pragma once
// What the .xls reader process hands back over its standard output, in plain C++ so that the reader links
// nothing but libfreexl. All numbers little-endian:
//   "SWXLS1"                                   once, first
//   'S' u32 length, UTF-8 bytes                a sheet name, in workbook order
//   'C' u32 row, u32 column (1-based), u8 kind a cell: kind 1 is followed by a double (8 bytes),
//                                              kind 2 by u32 length and UTF-8 bytes
//   'R'                                        the sheet has rows past the last one asked for
//   'B'                                        the sheet has more cells than asked for
//   'F' i32 code, u32 length, UTF-8 bytes      the library could not read the file
//   'E' u32 records, u64 FNV-1a hash           last: the records before it and the hash of every byte before it
// The reader never sends more than kMaxText bytes of one text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace XlsWire {

inline constexpr char kMagic[] = "SWXLS1";
inline constexpr size_t kMagicSize = 6;
inline constexpr size_t kEndSize = 1 + 4 + 8;
inline constexpr uint32_t kMaxText = 256 * 1024;
inline constexpr uint8_t kNumber = 1, kText = 2;

inline uint64_t fnv(uint64_t h, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}
inline constexpr uint64_t kFnvStart = 0xcbf29ce484222325ULL;

class Writer {
public:
    explicit Writer(std::FILE* out) : m_out(out) { put(kMagic, kMagicSize); }

    void sheet(const std::string& name) { tag('S'); text(name); }
    void number(uint32_t row, uint32_t column, double value)
    {
        tag('C');
        u32(row);
        u32(column);
        u8(kNumber);
        unsigned char b[8];
        std::memcpy(b, &value, 8); // the reader and the program run on one machine
        put(b, 8);
    }
    void textCell(uint32_t row, uint32_t column, const std::string& value)
    {
        tag('C');
        u32(row);
        u32(column);
        u8(kText);
        text(value);
    }
    void rowsLeftOut() { tag('R'); }
    void overBudget() { tag('B'); }
    void failure(int32_t code, const std::string& why) { tag('F'); u32(uint32_t(code)); text(why); }
    // Closes the stream; false when it could not be written.
    bool end()
    {
        const uint64_t hash = m_hash;
        const uint32_t records = m_records;
        put("E", 1);
        u32(records);
        for (int i = 0; i < 8; ++i) u8(uint8_t(hash >> (8 * i)));
        return std::fflush(m_out) == 0 && !std::ferror(m_out);
    }

private:
    void put(const void* data, size_t n)
    {
        m_hash = fnv(m_hash, data, n);
        std::fwrite(data, 1, n, m_out);
    }
    void tag(char t) { ++m_records; put(&t, 1); }
    void u8(uint8_t v) { put(&v, 1); }
    void u32(uint32_t v)
    {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        put(b, 4);
    }
    // Cut at kMaxText bytes, on a character boundary.
    void text(const std::string& s)
    {
        size_t n = s.size();
        if (n > kMaxText) {
            n = kMaxText;
            while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
        }
        u32(uint32_t(n));
        put(s.data(), n);
    }

    std::FILE* m_out;
    uint64_t m_hash = kFnvStart;
    uint32_t m_records = 0;
};

} // namespace XlsWire
