#include "core/SheetReader.h"

#include "core/Functions.h"
#include "core/ZipReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The largest sheet Excel itself allows; references beyond it are ignored.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;
// Places of the declared sheet areas of an .xls: freexl keeps 16 bytes for each, used or not, and a few
// bytes of a file can declare 65536 × 256 of them.
constexpr qint64 kMaxXlsArea = 4000000;
// Cell formats Excel allows in one workbook; more are not read.
constexpr size_t kMaxStyles = 65536;

bool hasValue(const SheetReader::Cell& c)
{
    switch (c.kind) {
    case SheetReader::Cell::Kind::Empty: return false;
    case SheetReader::Cell::Kind::Text: return !c.text.isEmpty();
    default: return true;
    }
}

// Built-in format ids that show a date or time (the 27-36 and 50-58 ranges are dates in Chinese Excel).
bool builtinIsDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool codeIsDate(const QString& code)
{
    QString bare;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            if (ch == u'"') quoted = false;
            continue;
        }
        if (ch == u'"') { quoted = true; continue; }
        if (ch == u'\\' || ch == u'_' || ch == u'*') { ++i; continue; }
        if (ch == u'[') { ++bracket; continue; }
        if (ch == u']') { if (bracket) --bracket; continue; }
        if (!bracket) bare += ch.toLower();
    }
    if (bare == u"general"_s) return false;
    for (const QChar ch : bare)
        if (ch == u'y' || ch == u'm' || ch == u'd' || ch == u'h' || ch == u's') return true;
    return false;
}

// "AB12" → column 28, row 12; false when it is not a cell reference.
bool parseRef(QStringView ref, int& row, int& column)
{
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kSheetColumns) return false;
        ++i;
    }
    const int letters = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kSheetRows) return false;
        ++i;
    }
    if (letters == 0 || i == letters || i != ref.size()) return false;
    row = r;
    column = c;
    return true;
}

// The text of a string item (<si> or <is>), leaving out phonetic runs.
QString readStringItem(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto tok = xml.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") ++phonetic;
            else if (xml.name() == u"t" && !phonetic) text += xml.readElementText();
        } else if (tok == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

QString relationshipId(const QXmlStreamAttributes& attrs)
{
    for (const auto& a : attrs)
        if (a.name() == u"id") return a.value().toString();
    return {};
}

// The places of every sheet area the .xls declares (DIMENSIONS records of its Workbook stream), read from the
// compound file without freexl, which would allocate them all; -1 when the file is no compound file with a
// workbook stream.
qint64 xlsDeclaredArea(const QByteArray& file)
{
    const auto u16 = [](const QByteArray& b, qint64 at) -> quint32 {
        return at >= 0 && at + 2 <= b.size() ? quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 : 0;
    };
    const auto u32 = [&](const QByteArray& b, qint64 at) -> quint32 {
        return at >= 0 && at + 4 <= b.size() ? u16(b, at) | u16(b, at + 2) << 16 : 0xFFFFFFFFu;
    };
    if (!file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return -1;
    const quint32 shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return -1;
    const qint64 sector = qint64(1) << shift;
    const qint64 sectors = file.size() / sector; // an upper bound for every chain
    const auto sectorAt = [&](quint32 n) { return (qint64(n) + 1) * sector; };

    // The FAT: its sectors are listed in the header, then in the DIFAT chain. It needs no more entries than
    // the file has sectors, whatever the lists claim.
    const qint64 fatSectorsNeeded = sectors / (sector / 4) + 1;
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        fatSectors << u32(file, 0x4C + 4 * i);
    quint32 difat = u32(file, 0x44);
    for (qint64 guard = 0; difat < 0xFFFFFFFAu && guard < sectors && fatSectors.size() < fatSectorsNeeded + 109;
         ++guard) {
        for (qint64 i = 0; i < sector / 4 - 1; ++i)
            fatSectors << u32(file, sectorAt(difat) + 4 * i);
        difat = u32(file, sectorAt(difat) + sector - 4);
    }
    QList<quint32> fat;
    for (quint32 fs : fatSectors) {
        if (fs >= 0xFFFFFFFAu || qint64(fs) >= sectors)
            continue;
        for (qint64 i = 0; i < sector / 4 && fat.size() < sectors; ++i)
            fat << u32(file, sectorAt(fs) + 4 * i);
    }
    const auto chain = [&](quint32 start, const QList<quint32>& table, qint64 unit, const QByteArray& from,
                           qint64 base, qint64 limit) {
        QByteArray out;
        for (qint64 n = 0; start < 0xFFFFFFFAu && n < limit && qint64(start) < table.size(); ++n) {
            out += from.mid(base + qint64(start) * unit, unit);
            start = table.at(qint64(start));
        }
        return out;
    };
    const QByteArray directory = chain(u32(file, 0x30), fat, sector, file, sector, sectors);
    QByteArray workbook;
    const QByteArray root = directory.left(128);
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        const qint64 nameBytes = std::min<qint64>(u16(directory, at + 64), 64);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                std::max<qint64>(0, nameBytes / 2 - 1));
        if (uchar(directory[at + 66]) != 2 || (name != u"Workbook"_s && name != u"Book"_s))
            continue;
        const quint32 start = u32(directory, at + 116);
        const qint64 size = u32(directory, at + 120);
        if (size < qint64(u32(file, 0x38))) {
            // A small stream lies in the mini stream, itself a chain of the root entry.
            const QList<quint32> miniFat = [&] {
                QList<quint32> t;
                const QByteArray bytes = chain(u32(file, 0x3C), fat, sector, file, sector, sectors);
                for (qint64 i = 0; i + 4 <= bytes.size(); i += 4)
                    t << u32(bytes, i);
                return t;
            }();
            const QByteArray mini = chain(u32(root, 116), fat, sector, file, sector, sectors);
            workbook = chain(start, miniFat, 64, mini, 0, mini.size() / 64 + 1);
        } else {
            workbook = chain(start, fat, sector, file, sector, sectors);
        }
        workbook.truncate(size);
        break;
    }
    if (workbook.isEmpty())
        return -1;
    qint64 area = 0;
    for (qint64 at = 0; at + 4 <= workbook.size();) {
        const quint32 type = u16(workbook, at), length = u16(workbook, at + 2);
        if (type == 0x0200) {
            // BIFF8: first row, row after the last (32 bits each), then the columns (16 bits); BIFF5: all 16 bits.
            const bool biff8 = length >= 14;
            const qint64 rows = biff8 ? u32(workbook, at + 8) : u16(workbook, at + 6);
            const qint64 columns = biff8 ? u16(workbook, at + 14) : u16(workbook, at + 10);
            area += rows * columns;
        }
        at += 4 + length;
    }
    return area;
}

} // namespace

const SheetReader::Cell& SheetReader::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 1 || row > int(m_rows.size())) return empty;
    const Row& r = m_rows[size_t(row - 1)];
    const auto it = std::lower_bound(r.begin(), r.end(), column, [](const auto& p, int c) { return p.first < c; });
    return it != r.end() && it->first == column ? it->second : empty;
}

QString SheetReader::numberText(double v)
{
    if (!std::isfinite(v)) return {};
    if (v == 0) return u"0"_s;
    // Round to 15 significant digits, then write them out without an exponent.
    const QByteArray e = QByteArray::number(v, 'e', 14);
    const qsizetype ePos = e.indexOf('e');
    QByteArray mant = e.left(ePos);
    const int exp = e.mid(ePos + 1).toInt();
    const bool neg = mant.startsWith('-');
    if (neg) mant.remove(0, 1);
    mant.remove(1, 1); // the point after the first digit
    while (mant.size() > 1 && mant.endsWith('0')) mant.chop(1);
    const int point = exp + 1; // digits before the decimal point
    QByteArray out;
    if (point <= 0) out = "0." + QByteArray(-point, '0') + mant;
    else if (point >= mant.size()) out = mant + QByteArray(point - mant.size(), '0');
    else out = mant.left(point) + '.' + mant.mid(point);
    if (neg) out.prepend('-');
    return QString::fromLatin1(out);
}

QString SheetReader::dateText(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 secs = qRound64((serial - double(days)) * 86400.0);
    if (secs >= 86400) { ++days; secs -= 86400; }
    // Excel counts a 29 February 1900 that never was; serials before it start a day later.
    const QDate date = days < 61 ? QDate(1899, 12, 31).addDays(days == 60 ? 59 : days)
                                 : QDate(1899, 12, 30).addDays(days);
    QString text = date.toString(u"yyyy-MM-dd"_s);
    if (secs) text += u' ' + QTime(0, 0).addSecs(int(secs)).toString(u"HH:mm:ss"_s);
    return text;
}

QString SheetReader::value(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Cell::Kind::Number: return numberText(c.number);
    case Cell::Kind::Date: return dateText(c.number);
    case Cell::Kind::Text: return c.text;
    case Cell::Kind::Empty: break;
    }
    return {};
}

QString SheetReader::displayed(int row, int column) const
{
    const Cell& c = cell(row, column);
    if (c.kind != Cell::Kind::Number) return value(row, column);
    static const QRegularExpression zeros(u"^0+$"_s);
    if (zeros.match(c.format).hasMatch() && std::fabs(c.number) < 1e15) {
        const qint64 n = qRound64(c.number);
        QString digits = QString::number(n < 0 ? -n : n).rightJustified(int(c.format.size()), u'0');
        return n < 0 ? u'-' + digits : digits;
    }
    return numberText(c.number);
}

bool SheetReader::open(const QString& path)
{
    m_rows.clear();
    m_columns = 0;
    m_cells = 0;
    m_rowsLeftOut = false;
    m_overBudget = false;
    m_path = path;
    m_format = Format::None;
    m_error.clear();
    m_sheetNames.clear();
    m_sheetParts.clear();
    m_date1904 = false;
    m_activeSheet = 0;
    m_currentSheet = -1;
    if (!QFileInfo(path).isFile())
        return fail(u"文件不存在："_s + path);
    const QString ext = QFileInfo(path).suffix().toLower();
    bool ok = false;
    if (ext == u"xlsx"_s) {
        m_format = Format::Xlsx;
        ok = listXlsx();
    } else if (ext == u"xls"_s || ext == u"et"_s) {
        m_format = Format::Xls;
        ok = listXls();
    } else if (ext == u"csv"_s) {
        m_format = Format::Csv;
        m_sheetNames << QFileInfo(path).completeBaseName();
        ok = true;
    } else {
        return fail(u"不能识别的文件类型：."_s + ext);
    }
    if (ok && m_sheetNames.isEmpty())
        ok = fail(u"工作簿中没有工作表"_s);
    if (ok && (m_activeSheet < 0 || m_activeSheet >= m_sheetNames.size()))
        m_activeSheet = 0;
    return ok && readSheet(0);
}

QString SheetReader::sheetName() const
{
    return m_currentSheet >= 0 && m_currentSheet < m_sheetNames.size() ? m_sheetNames.at(m_currentSheet) : QString();
}

bool SheetReader::selectSheet(int index)
{
    if (m_format == Format::None)
        return fail(u"没有打开的工作簿"_s);
    if (index < 0 || index >= m_sheetNames.size())
        return fail(u"没有第%1个工作表"_s.arg(index + 1));
    if (index == m_currentSheet)
        return true;
    return readSheet(index);
}

bool SheetReader::readSheet(int index)
{
    m_rows.clear();
    m_columns = 0;
    m_cells = 0;
    m_rowsLeftOut = false;
    m_overBudget = false;
    m_currentSheet = -1;
    bool ok = false;
    switch (m_format) {
    case Format::Xlsx: ok = readXlsx(index); break;
    case Format::Xls: ok = readXls(index); break;
    case Format::Csv: ok = readCsv(); break;
    case Format::None: break;
    }
    if (!ok) {
        m_rows.clear();
        m_cells = 0;
        return false;
    }
    m_error.clear();
    m_currentSheet = index;
    trimUsed();
    return true;
}

bool SheetReader::fail(const QString& why)
{
    m_error = why;
    return false;
}

bool SheetReader::setCell(int row, int column, Cell c)
{
    if (row < 1 || column < 1 || column > kSheetColumns || !hasValue(c)) return true;
    if (row > kMaxRows) {
        m_rowsLeftOut = true;
        return false;
    }
    if (int(m_rows.size()) < row) m_rows.resize(size_t(row));
    Row& r = m_rows[size_t(row - 1)];
    // Cells come in column order; one out of order is put in its place.
    const auto it = r.empty() || r.back().first < column
                        ? r.end()
                        : std::lower_bound(r.begin(), r.end(), column,
                                           [](const auto& p, int col) { return p.first < col; });
    if (it != r.end() && it->first == column) {
        it->second = std::move(c);
        return true;
    }
    if (m_cells >= kMaxCells) {
        m_overBudget = true;
        return false;
    }
    r.emplace(it, column, std::move(c));
    ++m_cells;
    return true;
}

bool SheetReader::overBudgetFail(const QString& what, int limit)
{
    m_overBudget = true;
    return fail(u"文件[%1]的%2超过%3个，不能读取"_s.arg(m_path, what).arg(limit));
}

void SheetReader::trimUsed()
{
    m_columns = 0;
    for (const Row& r : m_rows)
        if (!r.empty()) m_columns = std::max(m_columns, r.back().first);
    while (!m_rows.empty() && m_rows.back().empty()) m_rows.pop_back();
}

bool SheetReader::listXlsx()
{
    ZipReader zip(m_path);
    if (!zip.isOpen())
        return fail(u"不是有效的Excel(xlsx)文件"_s);
    const auto workbook = zip.read(u"xl/workbook.xml"_s);
    if (!workbook)
        return fail(u"不是有效的Excel(xlsx)文件：缺少工作簿"_s);

    QStringList ids;
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value(u"date1904"_s);
                m_date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"workbookView") {
                m_activeSheet = xml.attributes().value(u"activeTab"_s).toInt();
            } else if (xml.name() == u"sheet") {
                m_sheetNames << xml.attributes().value(u"name"_s).toString();
                ids << relationshipId(xml.attributes());
            }
        }
        if (xml.hasError())
            return fail(u"工作簿内容有误："_s + xml.errorString());
    }
    QHash<QString, QString> targets;
    if (const auto rels = zip.read(u"xl/_rels/workbook.xml.rels"_s)) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                const QString target = xml.attributes().value(u"Target"_s).toString();
                targets.insert(xml.attributes().value(u"Id"_s).toString(),
                               target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target);
            }
        }
    }
    for (const QString& id : ids)
        m_sheetParts << targets.value(id);
    return true;
}

bool SheetReader::readXlsx(int index)
{
    const QString sheetPath = m_sheetParts.value(index);
    if (sheetPath.isEmpty())
        return fail(u"工作表[%1]不存在"_s.arg(m_sheetNames.value(index)));
    ZipReader zip(m_path);
    if (!zip.isOpen())
        return fail(u"不是有效的Excel(xlsx)文件"_s);
    const bool date1904 = m_date1904;

    QStringList shared;
    if (const auto sst = zip.read(u"xl/sharedStrings.xml"_s)) {
        QXmlStreamReader xml(*sst);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si") continue;
            if (shared.size() >= kMaxCells) return overBudgetFail(u"共享文本"_s, kMaxCells);
            shared << readStringItem(xml);
        }
    }

    // Style index → number format code; "" is General.
    struct Style { QString code; bool date = false; };
    std::vector<Style> styles;
    if (const auto st = zip.read(u"xl/styles.xml"_s)) {
        QHash<int, QString> custom;
        QXmlStreamReader xml(*st);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            if (tok == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") inCellXfs = false;
            if (tok != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"numFmt") {
                custom.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                              xml.attributes().value(u"formatCode"_s).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf" && styles.size() < kMaxStyles) {
                const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                Style s;
                if (custom.contains(id)) {
                    s.code = custom.value(id);
                    s.date = codeIsDate(s.code);
                } else {
                    s.code = id == 0 ? QString() : id == 1 ? u"0"_s : id == 49 ? u"@"_s : u"#%1"_s.arg(id);
                    s.date = builtinIsDate(id);
                }
                if (s.code.compare(u"General"_s, Qt::CaseInsensitive) == 0) s.code.clear();
                styles.push_back(s);
            }
        }
    }

    const auto sheet = zip.read(sheetPath);
    if (!sheet) return fail(u"工作表[%1]不能读取"_s.arg(m_sheetNames.value(index)));
    QXmlStreamReader xml(*sheet);
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(u"r"_s).toInt();
            row = r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != u"c") continue;
        const auto attrs = xml.attributes();
        int r = row, c = column + 1;
        if (attrs.hasAttribute(u"r"_s) && !parseRef(attrs.value(u"r"_s), r, c)) {
            xml.skipCurrentElement();
            continue;
        }
        row = r;
        column = c;
        const QString type = attrs.value(u"t"_s).toString();
        const int styleIndex = attrs.value(u"s"_s).toInt();
        const Style style = styleIndex >= 0 && size_t(styleIndex) < styles.size() ? styles[size_t(styleIndex)] : Style{};
        QString v;
        bool haveV = false;
        QString inl;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            if (tok == QXmlStreamReader::EndElement && xml.name() == u"c") break;
            if (tok != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"v") { v = xml.readElementText(); haveV = true; }
            else if (xml.name() == u"is") inl = readStringItem(xml);
            else if (xml.name() == u"f") xml.skipCurrentElement(); // the cached result in <v> is what shows
        }
        Cell cell;
        cell.format = style.code;
        if (type == u"s"_s) {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (ok && i >= 0 && i < shared.size()) { cell.kind = Cell::Kind::Text; cell.text = shared.at(i); }
        } else if (type == u"inlineStr"_s) {
            cell.kind = Cell::Kind::Text;
            cell.text = inl;
        } else if (type == u"str"_s || type == u"e"_s) {
            cell.kind = Cell::Kind::Text;
            cell.text = v;
        } else if (type == u"b"_s) {
            cell.kind = Cell::Kind::Text;
            cell.text = v.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
        } else if (haveV && !v.isEmpty()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok) {
                cell.kind = style.date ? Cell::Kind::Date : Cell::Kind::Number;
                cell.number = style.date && date1904 ? d + 1462 : d;
            }
        }
        if (!setCell(row, column, std::move(cell))) break;
    }
    if (m_overBudget) return overBudgetFail(u"单元格"_s, kMaxCells);
    return m_rowsLeftOut || !xml.hasError() || fail(u"工作表内容有误："_s + xml.errorString());
}

bool SheetReader::listXls()
{
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCsvBytes)
            return overBudgetFail(u"字节"_s, int(kMaxCsvBytes));
        const qint64 declared = xlsDeclaredArea(f.readAll());
        if (declared < 0)
            return fail(u"不是有效的Excel(xls)文件"_s);
        if (declared > kMaxXlsArea)
            return overBudgetFail(u"单元格区域"_s, int(kMaxXlsArea));
    }
    const void* handle = nullptr;
    const int rc = freexl_open_info(QFile::encodeName(m_path).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return fail(u"不是有效的Excel(xls)文件(%1)"_s.arg(rc));
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        m_sheetNames << (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name
                             ? QString::fromUtf8(name)
                             : u"Sheet%1"_s.arg(i + 1));
    }
    freexl_close(handle);
    return true;
}

bool SheetReader::readXls(int index)
{
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(m_path).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return fail(u"不是有效的Excel(xls)文件(%1)"_s.arg(rc));
    }
    bool ok = freexl_select_active_worksheet(handle, (unsigned short)index) == FREEXL_OK;
    unsigned int rows = 0;
    unsigned short columns = 0;
    ok = ok && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    bool going = true;
    for (unsigned int r = 0; ok && going && r < rows; ++r) {
        for (unsigned short c = 0; going && c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            Cell cell;
            switch (v.type) {
            case FREEXL_CELL_INT: cell.kind = Cell::Kind::Number; cell.number = v.value.int_value; break;
            case FREEXL_CELL_DOUBLE: cell.kind = Cell::Kind::Number; cell.number = v.value.double_value; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // freexl gives dates already as "YYYY-MM-DD[ HH:MM:SS]".
                cell.kind = Cell::Kind::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                // A whole day in a date-and-time format is written like any other date.
                if (v.type == FREEXL_CELL_DATETIME && cell.text.endsWith(u" 00:00:00"_s)) cell.text.chop(9);
                break;
            default: break;
            }
            going = setCell(int(r) + 1, int(c) + 1, std::move(cell));
        }
    }
    freexl_close(handle);
    if (m_overBudget) return overBudgetFail(u"单元格"_s, kMaxCells);
    return ok || fail(u"工作表[%1]不能读取"_s.arg(m_sheetNames.value(index)));
}

bool SheetReader::readCsv()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    if (f.size() > kMaxCsvBytes) return fail(u"CSV文件太大"_s);
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) text = fromGbk(bytes);
    }
    int row = 1, column = 1;
    QString field;
    bool quoted = false, any = false;
    bool going = true;
    auto flush = [&] {
        Cell c;
        c.kind = Cell::Kind::Text;
        c.text = field;
        going = setCell(row, column, std::move(c));
        field.clear();
        ++column;
    };
    for (qsizetype i = 0; going && i < text.size(); ++i) {
        const QChar ch = text.at(i);
        any = true;
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') { field += u'"'; ++i; }
                else quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            flush();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            flush();
            ++row;
            column = 1;
            any = false;
        } else {
            field += ch;
        }
    }
    if (going && any) flush();
    if (m_overBudget) return overBudgetFail(u"单元格"_s, kMaxCells);
    return true;
}
