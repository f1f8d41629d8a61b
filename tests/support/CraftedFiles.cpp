/*
 * Builds input files for tests of spreadsheet and image readers: workbooks that unpack to far more
 * than their size on disk, old-format workbooks with one structure broken, and images that declare
 * a size of the caller's choice. The xlsx writers put the zip parts together by hand and report
 * success as a bool. The functions returning bytes mostly leave writing to the caller, and some
 * return an empty array when they fail. The xls path runs in steps: writeSoundXls makes a good
 * file with Perl, and its bytes are then handed to damagedXls or xlsDeclaringTexts, which patch
 * copies of it.
 */
#include "support/CraftedFiles.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace CraftedFiles {

// Writes a workbook whose large parts come from callbacks. Each callback gets a function to hand
// over pieces of XML, so hundreds of megabytes pass through without being held at once.
bool writeStreamedXlsx(const QString& path, const std::function<void(const Put&)>& sheetData,
                       const std::function<void(const Put&)>& sharedStrings)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    // Shared by every step: after the first failure the remaining zip calls are skipped, though
    // the callbacks still run to their end.
    bool ok = true;
    const auto part = [&](const char* entry, const QByteArray& head, const std::function<void(const Put&)>& body,
                          const QByteArray& tail) {
        zip_fileinfo zi{};
        // The level 1 keeps compressing the huge parts quick, and the last argument asks for
        // zip64, as the size of a streamed entry is not known when it is opened.
        ok = ok && zipOpenNewFileInZip64(zf, entry, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1) == ZIP_OK;
        QByteArray chunk = head;
        if (body)
            body([&](const QByteArray& piece) {
                chunk += piece;
                // Pieces are collected and passed on once they exceed 1 MiB, because a zip call
                // for each tiny cell would be slow. The remainder goes out with the tail.
                if (chunk.size() > (1 << 20)) {
                    ok = ok && zipWriteInFileInZip(zf, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
                    chunk.clear();
                }
            });
        chunk += tail;
        ok = ok && zipWriteInFileInZip(zf, chunk.constData(), unsigned(chunk.size())) == ZIP_OK
             && zipCloseFileInZip(zf) == ZIP_OK;
    };
    part("xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
         {}, {});
    part("xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>",
         {}, {});
    part("xl/worksheets/sheet1.xml", "<worksheet><sheetData>", sheetData, "</sheetData></worksheet>");
    // An empty function leaves the part out of the archive altogether.
    if (sharedStrings)
        part("xl/sharedStrings.xml", "<sst>", sharedStrings, "</sst>");
    // zipClose stands first so that it runs even after a failure; with ok in front the handle
    // would stay open.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Nothing is written here. Each entry carries a function that creates its file when called with a
// path, so a test can pick a case and pay only for that one.
QList<InflatingXlsx> inflatingXlsx()
{
    // Static, so the lambdas reach it without capturing it and can still use it after this
    // function has returned.
    static const QByteArray filler(200, 'z');
    // Produces numbered strings until the wanted size is reached. An item takes 216 bytes plus its
    // digits, so the part ends at most one item over the size. The number makes every string
    // different, while the filler keeps the file small on disk.
    const auto stringsOf = [](qint64 bytes) {
        return [bytes](const Put& out) {
            for (qint64 n = 0, written = 0; written < bytes; ++n) {
                const QByteArray item = "<si><t>" + QByteArray::number(n) + filler + "</t></si>";
                out(item);
                written += item.size();
            }
        };
    };
    const auto nearEnd = [](qint64 bytes) {
        const qint64 index = bytes / (filler.size() + 22) - 10;
        return [index](const Put& out) {
            out("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c></row>");
        };
    };
    // Everything is captured by value, since the inner function is called long after these locals
    // are gone; references would dangle.
    const auto sst = [=](qint64 bytes) {
        return [=](const QString& path) { return writeStreamedXlsx(path, nearEnd(bytes), stringsOf(bytes)); };
    };
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    return {
        {QStringLiteral("sst100.xlsx"), strings, sst(100'000'000)},
        {QStringLiteral("sst255.xlsx"), strings, sst(255'000'000)},
        {QStringLiteral("empty.xlsx"), QStringLiteral("单元格"),
         [](const QString& path) {
             return writeStreamedXlsx(path, [](const Put& out) {
                 out("<row r=\"1\">");
                 // 5.5 million cells of 11 bytes make about 60 MB of XML without a single value,
                 // and all of them name the same cell.
                 for (int i = 0; i < 5'500'000; ++i) out("<c r=\"A1\"/>");
                 out("</row>");
             });
         }},
        {QStringLiteral("runs.xlsx"), strings,
         [](const QString& path) {
             // One cell points at string 0, which is the only item but consists of a million
             // formatted runs.
             return writeStreamedXlsx(
                 path, [](const Put& out) { out("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"); },
                 [](const Put& out) {
                     out("<si>");
                     // Each run takes 30 bytes, so this single item is about 30 MB of XML for a
                     // text of one million letters.
                     for (int i = 0; i < 1'000'000; ++i) out("<r><rPr><b/></rPr><t>a</t></r>");
                     out("</si>");
                 });
         }},
    };
}

// The script works on $wb, which is opened before it and closed after it. Perl with
// Spreadsheet::WriteExcel must be installed, otherwise the result is false. The path goes in as an
// argument instead of being pasted into the code, so it needs no quoting.
bool writeXlsWithPerl(const QString& path, const QByteArray& script)
{
    QProcess perl;
    perl.start(QStringLiteral("perl"),
               {QStringLiteral("-e"),
                QString::fromUtf8("use Spreadsheet::WriteExcel;\nmy $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                                  + script + "\n$wb->close() or die;\n"),
                path});
    // A process that never started or is still running after two minutes fails at the first
    // condition. The exit code means something only after a normal exit, so that is asked before
    // it.
    return perl.waitForFinished(120000) && perl.exitStatus() == QProcess::NormalExit && perl.exitCode() == 0;
}

// Writes a small workbook from memory, with content types and full namespaces that the streamed
// writers leave out. sheetData is inserted as it stands, so it must be well-formed row elements
// with their text already escaped.
bool writeXlsx(const QString& path, const QByteArray& sheetData)
{
    const std::pair<const char*, QByteArray> parts[] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
         "spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
             + "</sheetData></worksheet>"},
    };
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo zi{};
        // Opening, writing and closing form one chain, so an entry that could not be opened is
        // never written to.
        ok = ok
             && zipOpenNewFileInZip64(zf, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size())) == ZIP_OK
             && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Fills rows × columns cells with references into a table of numbered strings. The count strings
// must be above 0 when there are cells, as it is the divisor for the index.
bool writeSharedStringsXlsx(const QString& path, int rows, int columns, int strings, const QByteArray& filler,
                            int firstItem)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    // Works like its namesake in writeStreamedXlsx, except that the body writes the opening and
    // closing tags too.
    const auto part = [&](const char* name, const std::function<void(const std::function<void(const QByteArray&)>&)>& body) {
        zip_fileinfo zi{};
        ok = ok && zipOpenNewFileInZip64(zf, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1) == ZIP_OK;
        QByteArray chunk;
        body([&](const QByteArray& piece) {
            chunk += piece;
            if (chunk.size() > (1 << 20)) {
                ok = ok && zipWriteInFileInZip(zf, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
                chunk.clear();
            }
        });
        ok = ok && zipWriteInFileInZip(zf, chunk.constData(), unsigned(chunk.size())) == ZIP_OK
             && zipCloseFileInZip(zf) == ZIP_OK;
    };
    using Put = std::function<void(const QByteArray&)>;
    part("xl/workbook.xml", [](const Put& put) {
        put("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    });
    part("xl/_rels/workbook.xml.rels", [](const Put& put) {
        put("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    });
    // The strings come before the sheet in the archive, the reverse of writeStreamedXlsx.
    part("xl/sharedStrings.xml", [&](const Put& put) {
        put("<sst count=\"" + QByteArray::number(strings) + "\">");
        for (int i = 0; i < strings; ++i)
            put("<si><t>文本" + QByteArray::number(i) + filler + "</t></si>");
        put("</sst>");
    });
    part("xl/worksheets/sheet1.xml", [&](const Put& put) {
        put("<worksheet><sheetData>");
        for (int r = 1; r <= rows; ++r) {
            // Cells take the strings in turn and start over at the end. With 3 columns, 5 strings
            // and firstItem 4, row 1 refers to 4, 0, 1 and row 2 to 2, 3, 4. The sum is taken in
            // 64 bits so that large tables do not overflow. The cells carry no reference, so their
            // order alone gives the column.
            QByteArray row = "<row r=\"" + QByteArray::number(r) + "\">";
            for (int c = 0; c < columns; ++c)
                row += "<c t=\"s\"><v>" + QByteArray::number((firstItem + qint64(r - 1) * columns + c) % strings) + "</v></c>";
            put(row + "</row>");
        }
        put("</sheetData></worksheet>");
    });
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

namespace {

// Reads four bytes with the lowest first: 78 56 34 12 gives 0x12345678. The cast to uchar stops
// bytes from 0x80 up from being extended as negative numbers. The caller makes sure that at + 4
// lies within the array.
quint32 le32(const QByteArray& b, qint64 at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

// The reverse of le32. It overwrites in place, so the length and all other offsets stay the same.
void put32(QByteArray& b, qint64 at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

} // namespace

// Creates a workbook with a header and 199 rows and returns its bytes, or an empty array when a
// step fails. The script stays on disk beside the workbook as path plus ".pl".
QByteArray writeSoundXls(const QString& path)
{
    const QString script = path + QStringLiteral(".pl");
    {
        // The inner block ends the file's life before Perl starts; otherwise part of the script
        // could still be in the buffer.
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("use utf8;\nuse Spreadsheet::WriteExcel;\nmy $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die;\n"
                "my $ws = $wb->add_worksheet();\n$ws->write_string(0, 0, '联系人');\n$ws->write_string(0, 1, '地址');\n"
                "for my $r (1..199) { $ws->write_string($r, 0, \"party $r\"); $ws->write_string($r, 1, \"road $r\"); }\n"
                "$wb->close();\n");
    }
    QProcess perl;
    perl.start(QStringLiteral("perl"), {script, path});
    if (!perl.waitForFinished(120000) || perl.exitCode() != 0)
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns labelled copies of a sound file, each with one fault in the compound-file structure
// around the workbook stream. The list is empty if the stream is not found or is too short.
QList<QPair<QString, QByteArray>> damagedXls(const QByteArray& sound)
{
    // The header stores the sector size as a power of two in 16 bits, hence the mask: 9 gives 512
    // bytes.
    const qint64 sector = qint64(1) << (le32(sound, 0x1E) & 0xFFFF);
    // Sector 0 follows the header, which takes up one sector, so with 512 bytes sector 2 starts at
    // 1536.
    const auto at = [&](quint32 s) { return (qint64(s) + 1) * sector; };
    // Only the first FAT sector and the first directory sector are used. With 512-byte sectors
    // that covers 128 sectors, so the sound file has to be small.
    const quint32 fatSector = le32(sound, 0x4C), dirSector = le32(sound, 0x30);
    // Entry names are UTF-16, so every second byte is zero and the length must be given, or the
    // text would end after the W.
    const QByteArray name("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    qint64 entry = -1;
    // A directory entry takes 128 bytes, so a 512-byte sector holds four. The start sector lies at
    // offset 116 of an entry and the stream size at 120.
    for (qint64 e = 0; e < sector / 128; ++e)
        if (sound.mid(at(dirSector) + e * 128, 16) == name)
            entry = at(dirSector) + e * 128;
    if (entry < 0)
        return {};
    QList<quint32> chain;
    // Follows the stream from sector to sector through the FAT. Values from 0xFFFFFFFA up are
    // markers such as the end of the chain, and the cap stops the walk should the links form a
    // circle.
    for (quint32 s = le32(sound, entry + 116); s < 0xFFFFFFFAu && chain.size() < 100000;
         s = le32(sound, at(fatSector) + 4 * s))
        chain << s;
    // The cases below need a first, a second and a last sector that differ.
    if (chain.size() < 3)
        return {};
    QList<QPair<QString, QByteArray>> out;
    // Each damage starts from a fresh copy of the sound bytes, so the faults never add up.
    const auto add = [&](const char* what, const std::function<void(QByteArray&)>& damage) {
        QByteArray b = sound;
        damage(b);
        out.append({QString::fromUtf8(what), b});
    };
    // Exactly one sector replaces another, and its content is read from the sound file, so the
    // file keeps its length and every other sector its place.
    add("FAT sector overwritten by the directory sector",
        [&](QByteArray& b) { b.replace(at(fatSector), sector, sound.mid(at(dirSector), sector)); });
    add("directory sector overwritten by a workbook sector",
        [&](QByteArray& b) { b.replace(at(dirSector), sector, sound.mid(at(chain[1]), sector)); });
    add("first workbook sector overwritten by the FAT sector",
        [&](QByteArray& b) { b.replace(at(chain[0]), sector, sound.mid(at(fatSector), sector)); });
    add("workbook start sector past the file", [&](QByteArray& b) { put32(b, entry + 116, 0x00FFFFF0); });
    add("workbook size past its chain", [&](QByteArray& b) { put32(b, entry + 120, 0x7FFFFFF0); });
    add("workbook start sector on the directory", [&](QByteArray& b) { put32(b, entry + 116, dirSector); });
    // The last sector's link normally marks the end. Pointing it at the first makes the chain
    // endless for a reader that does not count its steps.
    add("FAT loop", [&](QByteArray& b) { put32(b, at(fatSector) + 4 * chain.last(), chain.first()); });
    add("FAT entry past the file", [&](QByteArray& b) { put32(b, at(fatSector) + 4 * chain.first(), 0x12345678); });
    return out;
}

// Makes rows for writeXlsx whose second cell sits in XFD, the last column of the format, so a few
// bytes of XML span 16384 columns.
QByteArray farColumnRows(int rows, const QByteArray& firstColumn)
{
    QByteArray xml;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        xml += "<row r=\"" + n + "\">";
        // The first row gets the bare text as a heading and later rows the text with their number:
        // "n", "n2", "n3". An empty text leaves column A out.
        if (!firstColumn.isEmpty())
            xml += "<c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + firstColumn + (r > 1 ? n : QByteArray())
                   + "</t></is></c>";
        xml += "<c r=\"XFD" + n + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    }
    return xml;
}

// Encodes a patterned picture in memory. One component means grey and any other count is taken as
// RGB, so pass 1 or 3. The standard error handler of libjpeg ends the process, so width and height
// must be sizes the library accepts.
QByteArray jpeg(int width, int height, int components, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it while it grows, so out and size are
    // valid only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and also set the quality, so this call has to
    // stand between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        // A slope with a little noise, different for each component, so that the picture is not
        // one flat area. For x = 5, y = 3, c = 1 the value is 10 + 9 + 6 = 25.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[size_t(x * components + c)] = JSAMPLE((x * (c + 1) + y * 3 + ((x ^ y) & 7)) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the data first, because the library's buffer is released right after and belongs to
    // the caller since the compression ended.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    free(out);
    return bytes;
}

// Keeps the front part of a file to imitate a broken-off transfer; a share of 0.5 leaves 500 of
// 1001 bytes.
QByteArray cut(const QByteArray& bytes, double share)
{
    return bytes.left(qsizetype(double(bytes.size()) * share));
}

// Changes only the declared number of distinct texts in the shared string table; the texts
// themselves stay. The result is empty when no fitting record is found.
QByteArray xlsDeclaringTexts(const QByteArray& sound, quint32 texts)
{
    // The table's record, then the count of references and of distinct texts (a writer's file keeps its
    // workbook stream in order, so the record's header is found whole).
    const auto u32 = [&](qsizetype p) { return le32(sound, p); };
    for (qsizetype i = sound.indexOf(QByteArray("\xFC\x00", 2)); i >= 0 && i + 12 <= sound.size();
         i = sound.indexOf(QByteArray("\xFC\x00", 2), i + 1)) {
        // The two bytes FC 00 can also turn up by chance inside other data. A hit counts only if
        // the distinct texts number from 1 to 99999 and the references are at least as many;
        // otherwise the search goes on one byte later.
        if (u32(i + 8) > 0 && u32(i + 8) < 100000 && u32(i + 4) >= u32(i + 8)) {
            QByteArray bytes = sound;
            put32(bytes, i + 8, texts);
            return bytes;
        }
    }
    return {};
}

} // namespace CraftedFiles

// Builds the start of a PNG whose header names any size, with correct checksums but no pixels. A
// reader can thus be asked about a huge picture at the cost of a few dozen bytes.
QByteArray CraftedFiles::pngDeclaring(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR", 4);
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr += QByteArray(size, 8);
    // Eight bits per channel, colour with alpha, no interlacing. The explicit length keeps the
    // zero bytes, which would otherwise end the text.
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
    char crc[4];
    // A chunk's checksum covers its type and data but not its length, so the length 13 (8 bytes of
    // size and 5 of format) is put in front only afterwards.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))), crc);
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\x00\x00\x00\x0d", 4) + ihdr + QByteArray(crc, 4);
    // An empty data chunk: the reader stops there for the size.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4)), crc);
    bytes += QByteArray("\x00\x00\x00\x00IDAT", 8) + QByteArray(crc, 4);
    return bytes;
}

// Unlike the PNG this is a complete picture, a red area of the full declared size. Each
// placeholder occurs twice, and one arg call fills both places.
QByteArray CraftedFiles::svgDeclaring(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}
