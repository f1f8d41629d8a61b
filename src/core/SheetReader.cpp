/*
 * Reads one worksheet at a time from an .xlsx, .xls/.et or .csv workbook into sparse rows of typed
 * cells, and turns those cells into text for the callers. open() resets the state, lists the
 * sheets where the format allows it, and reads the first sheet; selectSheet() reads another one
 * afterwards. Both go through readSheet(), which clears the cells, runs the reader of the format
 * and trims the result. The three readers store their cells through setCell(), the place where the
 * row, cell and text limits are kept and the column order of a row is maintained. The flags for
 * rows left out, budget exceeded, damage and installation fault tell a caller why a read stopped
 * or failed, next to the error text.
 */
#include "core/SheetReader.h"

#include "core/CompoundFile.h"
#include "core/Functions.h"
#include "core/PlainXmlReader.h"
#include "core/XlsProcess.h"
#include "core/ZipReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The largest sheet Excel itself allows; references beyond it are ignored.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
// Bounds .xls files as well as .csv files, since listXls() and readCsv() both load the whole file
// into memory.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxXlsArea = SheetReader::kMaxXlsArea;
// Distinct texts of an .xls: freexl reads no sheet of a workbook declaring more.
constexpr qint64 kMaxXlsTexts = 1048576;
// Cell formats Excel allows in one workbook; more are not read.
constexpr size_t kMaxStyles = 65536;

// A text cell without characters counts as no cell, so setCell() drops it and it cannot widen the
// used area. A number of 0 is a value and is kept.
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
    // Consulted by readXlsx() only for ids the workbook does not define itself; a custom format is
    // judged by its code in codeIsDate().
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Strips the literal parts of a format code and looks for date letters in what is left. For
// example [Red]0.00"days" leaves 0.00 and is a number, while yyyy-mm-dd keeps its letters and is a
// date. Without the stripping, the d of Red or of the quoted word would turn an amount into a
// date.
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
        // The character after a backslash, underscore or asterisk is a literal, a width or a fill
        // character, never a date letter, so it is skipped together with its mark.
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
    // Letters are read as base 26 with A as 1: A gives 1, then B gives 1 * 26 + 2 = 28. The limits
    // are tested inside the loops, so a long run of letters or digits is refused before the int
    // can overflow.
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
    // Both parts must be present and nothing may follow, so "A", "12" and "A1:B2" are refused. The
    // outputs are written only on success; readCells() relies on its position staying as it was
    // after a refusal.
    if (letters == 0 || i == letters || i != ref.size()) return false;
    row = r;
    column = c;
    return true;
}

// The text of a string item (<si> or <is>), leaving out phonetic runs; a longer text than the cell limit
// keeps one character more than the limit, so that the cut is seen.
template <class Xml>
QString readStringItem(Xml& xml, QLatin1StringView end)
{
    // Rich text is split over several <t> runs, which are joined here. The loop ends at the
    // closing tag named by the caller, so the reader is left just behind the item.
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto tok = xml.readNext();
        if (tok == XmlToken::StartElement) {
            if (xml.name() == "rPh"_L1) ++phonetic;
            else if (xml.name() == "t"_L1 && !phonetic) {
                const QString piece = xml.readElementText();
                // At most kMaxCellChars + 1 characters are gathered however many runs follow. The
                // one extra character is what makes setCell() see the text as too long, cut it and
                // record the place.
                if (text.isEmpty())
                    text = piece.left(SheetReader::kMaxCellChars + 1);
                else if (text.size() <= SheetReader::kMaxCellChars)
                    text += QStringView(piece).left(SheetReader::kMaxCellChars + 1 - text.size());
            }
        } else if (tok == XmlToken::EndElement) {
            if (xml.name() == "rPh"_L1) --phonetic;
            else if (xml.name() == end) break;
        }
    }
    return text;
}

// Matches the local name, so the prefix bound to the relationships namespace does not matter;
// sheetId is a different local name and is not mistaken for it.
QString relationshipId(const QXmlStreamAttributes& attrs)
{
    for (const auto& a : attrs)
        if (a.name() == u"id") return a.value().toString();
    return {};
}

} // namespace

// Rows and columns count from 1, and a place without a cell yields a shared empty one, so callers
// need no range check. The binary search depends on setCell() keeping each row sorted by column.
// The reference points into the row storage and does not outlive the next read.
const SheetReader::Cell& SheetReader::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 1 || row > int(m_rows.size())) return empty;
    const Row& r = m_rows[size_t(row - 1)];
    const auto it = std::lower_bound(r.begin(), r.end(), column, [](const auto& p, int c) { return p.first < c; });
    return it != r.end() && it->first == column ? it->second : empty;
}

QString SheetReader::quoted(const QString& text)
{
    if (text.size() <= kQuotedChars) return text;
    qsizetype keep = kQuotedChars;
    // Cutting between the two halves of a surrogate pair would leave half a character before the
    // ellipsis, so the whole pair goes.
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + u'…';
}

// Gives plain decimal notation with at most 15 significant digits, which hides binary noise: 0.1 +
// 0.2 comes out as 0.3. NaN and infinity give an empty text, and negative zero gives "0" through
// the comparison with 0.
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
    // The digits are placed by the position of the decimal point. 0.05 has digits 5 and point -1,
    // giving "0." + "0" + "5"; 1200 has digits 12 and point 4, so two zeros are appended; 1234.5
    // has digits 12345 and point 4, so the point goes after the fourth digit.
    if (point <= 0) out = "0." + QByteArray(-point, '0') + mant;
    else if (point >= mant.size()) out = mant + QByteArray(point - mant.size(), '0');
    else out = mant.left(point) + '.' + mant.mid(point);
    if (neg) out.prepend('-');
    return QString::fromLatin1(out);
}

// Splits the serial into whole days and a rounded number of seconds. 45000.5 becomes 2023-03-15
// 12:00:00, and a whole serial shows the date alone. A serial outside the supported range is shown
// as a plain number rather than as an invalid date.
QString SheetReader::dateText(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 secs = qRound64((serial - double(days)) * 86400.0);
    // Rounding can reach a full day: 1.999999 gives 86399.91 seconds, rounded to 86400. That must
    // carry into the next day, because a QTime would wrap to 00:00:00 of the wrong date.
    if (secs >= 86400) { ++days; secs -= 86400; }
    // Excel counts a 29 February 1900 that never was; serials before it start a day later.
    const QDate date = days < 61 ? QDate(1899, 12, 31).addDays(days == 60 ? 59 : days)
                                 : QDate(1899, 12, 30).addDays(days);
    // Around the false leap day, serial 59 is 1900-02-28, serial 60 is shown as the same day since
    // its date does not exist, and serial 61 is 1900-03-01.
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

// Differs from value() only for numbers whose format consists of zeros, as used for codes with
// leading zeros: 42 under 00000 shows 00042, and -7 under 000 shows -007. The number is rounded to
// a whole one first. The bound of 1e15 keeps the conversion to a 64-bit integer within range.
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

// The path is stored before the first check so that fail() can name the file. The format is chosen
// by the suffix, not by the content. The sheet read at the end is the first one; the sheet marked
// active in the workbook is only remembered in m_activeSheet.
bool SheetReader::open(const QString& path)
{
    m_rows.clear();
    m_columns = 0;
    m_cells = 0;
    m_rowsLeftOut = false;
    m_overBudget = false;
    m_damaged = false;
    m_installFault = false;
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
    // An .xls is listed by the run of the reader that reads its first sheet.
    if (ok && m_format != Format::Xls && m_sheetNames.isEmpty())
        ok = fail(u"工作簿中没有工作表"_s);
    // The active tab comes from the workbook and may point past the sheets. For an .xls the names
    // are not known yet, so the index is 0 here.
    if (ok && (m_activeSheet < 0 || m_activeSheet >= m_sheetNames.size()))
        m_activeSheet = 0;
    return ok && readSheet(0);
}

QString SheetReader::sheetName() const
{
    return m_currentSheet >= 0 && m_currentSheet < m_sheetNames.size() ? m_sheetNames.at(m_currentSheet) : QString();
}

// Selecting the sheet already loaded costs nothing. After a failed read m_currentSheet is -1, so
// selecting the same index again really reads it again.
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

// Discards the previous sheet before reading, so a failure never leaves old cells under a new
// index. m_currentSheet stays -1 until the read has succeeded.
bool SheetReader::readSheet(int index)
{
    clearCells();
    m_columns = 0;
    m_damaged = false;
    m_installFault = false;
    m_currentSheet = -1;
    bool ok = false;
    switch (m_format) {
    case Format::Xlsx: ok = readXlsx(index); break;
    case Format::Xls: ok = readXls(index); break;
    case Format::Csv: ok = readCsv(); break;
    case Format::None: break;
    }
    // A failed read keeps no partial cells, but the flags and the error text stay so that the
    // caller can tell an exceeded limit from a damaged file or an installation fault.
    if (!ok) {
        m_rows.clear();
        m_cells = 0;
        m_cutCells.clear();
        return false;
    }
    m_error.clear();
    m_currentSheet = index;
    trimUsed();
    return true;
}

// Returns false in each case, so that callers can write "return fail(...)". The file name is
// appended only when the message does not already contain the path.
bool SheetReader::fail(const QString& why)
{
    // Every refusal names its file, whichever import shows it.
    m_error = m_path.isEmpty() || why.contains(m_path) ? why : why + u"\n文件："_s + m_path;
    return false;
}

// Returns true to go on reading and false to stop. A cell without a value or outside the columns
// is ignored and returns true. False has two meanings told apart by the flags: m_rowsLeftOut means
// the rows so far are a valid, shortened result, while m_overBudget means the whole read must
// fail.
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
    // A second cell for the same place takes over the existing slot, so it is allowed even when
    // the cell budget is used up and does not raise m_cells.
    const bool replacing = it != r.end() && it->first == column;
    if (!replacing && m_cells >= kMaxCells) {
        m_overBudget = true;
        return false;
    }
    bool cut = false;
    if (c.text.size() > kMaxCellChars) {
        c.text.truncate(kMaxCellChars);
        // A cut in the middle of a pair of surrogates keeps no half character.
        if (c.text.back().isHighSurrogate()) c.text.chop(1);
        cut = true;
    }
    if (replacing) {
        // The text kept is the later one: the earlier one leaves the count, and the list of cut cells.
        m_textChars -= it->second.text.size();
        // The limit less one is the shortest a cut text can be, namely when half a surrogate pair
        // was dropped at the cut. Shorter texts skip the search through the list.
        if (it->second.text.size() >= kMaxCellChars - 1) // only a text at the limit can have been cut
            std::erase_if(m_cutCells, [&](const Place& p) { return p.row == row && p.column == column; });
    }
    if (cut) m_cutCells.push_back({row, column});
    // Counted after the cut, so only characters that are kept use up the budget. The earlier text
    // of a replaced cell has already been subtracted.
    m_textChars += c.text.size();
    if (m_textChars > kMaxTextChars) {
        m_overBudget = true;
        return false;
    }
    if (replacing) {
        it->second = std::move(c);
        return true;
    }
    r.emplace(it, column, std::move(c));
    ++m_cells;
    return true;
}

// Names the budget that ran out. The text count is tested first; when it is within its limit, the
// cells were the cause.
bool SheetReader::budgetFail()
{
    return m_textChars > kMaxTextChars ? overBudgetFail(u"文本字符"_s, kMaxTextChars) : overBudgetFail(u"单元格"_s, kMaxCells);
}

bool SheetReader::overBudgetFail(const QString& what, int limit)
{
    m_overBudget = true;
    return fail(u"文件[%1]的%2超过%3个，不能读取"_s.arg(m_path, what).arg(limit));
}

// Each row is sorted, so its last cell has its highest column, and the largest of these is the
// width of the sheet. After the trailing empty rows are dropped, the size of m_rows is the last
// used row; empty rows in between stay, since the position in the vector is the row number.
void SheetReader::trimUsed()
{
    m_columns = 0;
    for (const Row& r : m_rows)
        if (!r.empty()) m_columns = std::max(m_columns, r.back().first);
    while (!m_rows.empty() && m_rows.back().empty()) m_rows.pop_back();
}

// Runs in two steps: the workbook part gives the sheet names with their relationship ids, then the
// relationships part translates the ids into part paths. m_sheetNames and m_sheetParts must stay
// parallel, because both are addressed by the same sheet index.
bool SheetReader::listXlsx()
{
    ZipReader zip(m_path);
    if (!zip.isOpen())
        return fail(u"不是有效的Excel(xlsx)文件"_s);
    const QString workbookPart = u"xl/workbook.xml"_s;
    auto workbook = zip.openXml(workbookPart);
    if (!workbook)
        return fail(u"不是有效的Excel(xlsx)文件：缺少工作簿"_s);

    QStringList ids;
    {
        QXmlStreamReader xml(workbook.get());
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
        // The limit is tested before the XML error, so that a part cut off at its limit is
        // reported with that limit and not as malformed content.
        if (workbook->overLimit())
            return xlsxPartFailed(*workbook, xml.errorString(), workbookPart);
        if (xml.hasError())
            return fail(u"工作簿内容有误："_s + xml.errorString());
    }
    workbook.reset(); // one entry of the archive is open at a time
    QHash<QString, QString> targets;
    const QString relsPart = u"xl/_rels/workbook.xml.rels"_s;
    if (const auto rels = zip.openXml(relsPart)) {
        QXmlStreamReader xml(rels.get());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                // Targets are relative to the xl folder unless they start with a slash:
                // worksheets/sheet1.xml and /xl/worksheets/sheet1.xml both become
                // xl/worksheets/sheet1.xml.
                const QString target = xml.attributes().value(u"Target"_s).toString();
                targets.insert(xml.attributes().value(u"Id"_s).toString(),
                               target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target);
            }
        }
        if (rels->overLimit())
            return xlsxPartFailed(*rels, xml.errorString(), relsPart);
    }
    // An id without a target adds an empty path instead of being skipped, which keeps the two
    // lists aligned. readXlsx() refuses the empty path when that sheet is asked for.
    for (const QString& id : ids)
        m_sheetParts << targets.value(id);
    return true;
}

bool SheetReader::xlsxPartFailed(const ZipReader::XmlStream& stream, const QString& xmlError, const QString& part)
{
    // A part over its budget is named with the limit, never dropped.
    using Refusal = ZipReader::XmlStream::Refusal;
    switch (stream.refusal()) {
    case Refusal::TagLength:
        return overBudgetFail(u"部件%1中一个标签的字节"_s.arg(part), int(ZipReader::XmlStream::kMaxTag));
    case Refusal::Depth:
        return overBudgetFail(u"部件%1中元素嵌套的层数"_s.arg(part), ZipReader::XmlStream::kMaxDepth);
    case Refusal::Attributes:
        return overBudgetFail(u"部件%1中一个标签的属性"_s.arg(part), ZipReader::XmlStream::kMaxAttributes);
    case Refusal::Declaration:
        // There is no number to report for a declaration, so this case sets the flag itself
        // instead of going through overBudgetFail().
        m_overBudget = true;
        return fail(u"文件[%1]的部件%2含有文档类型声明(DOCTYPE)，Excel工作簿中不应有，不能读取"_s.arg(m_path, part));
    case Refusal::Tags:
        return overBudgetFail(u"部件%1中的标签"_s.arg(part), int(ZipReader::XmlStream::kMaxTags));
    case Refusal::Bytes:
        return overBudgetFail(u"部件%1的字节"_s.arg(part), int(stream.limit()));
    case Refusal::None: break;
    }
    return fail(u"%1内容有误：%2"_s.arg(part, xmlError));
}

// Also called in the middle of readXlsx(), when the second reader starts over. It therefore resets
// what a partial scan may have left, flags and text count included, but not the sheet list or the
// current format.
void SheetReader::clearCells()
{
    m_rows.clear();
    m_cells = 0;
    m_rowsLeftOut = false;
    m_overBudget = false;
    m_textChars = 0;
    m_cutCells.clear();
}

// Walks the rows and cells of a sheet part with either of the two XML readers. Cells holding their
// own value go straight to setCell(); shared-string cells are collected in refs, as their texts
// are in another part. Reading ends at the end of the part, when setCell() returns false, or at a
// limit, which is then seen in the flags.
template <class Xml>
void SheetReader::readCells(Xml& xml, const std::vector<XlsxStyle>& styles, std::vector<SharedRef>& refs, bool& going)
{
    enum class Type { Number, Shared, Inline, Text, Boolean };
    int row = 0, column = 0;
    qint64 seen = 0;
    while (going && !xml.atEnd()) {
        if (xml.readNext() != XmlToken::StartElement) continue;
        if (xml.name() == "row"_L1) {
            const int r = xml.attribute("r"_L1).toInt();
            // The row number is optional: a row without one follows the previous row, and a cell
            // without a reference follows the previous cell, so after B2 it is C2.
            row = r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != "c"_L1) continue;
        // Cells without a value cost the reading as much as the others: millions of them in a few
        // kilobytes are refused by the cell budget, not read through.
        if (++seen > kMaxCells) { m_overBudget = true; break; }
        int r = row, c = column + 1;
        if (xml.hasAttribute("r"_L1) && !parseRef(xml.attribute("r"_L1), r, c)) {
            xml.skipCurrentElement();
            continue;
        }
        row = r;
        column = c;
        const QStringView typeName = xml.attribute("t"_L1);
        const Type type = typeName == u"s" ? Type::Shared
                          : typeName == u"inlineStr" ? Type::Inline
                          : typeName == u"str" || typeName == u"e" ? Type::Text
                          : typeName == u"b" ? Type::Boolean
                                             : Type::Number;
        const int styleIndex = xml.attribute("s"_L1).toInt();
        // A style index outside the table is treated as General instead of refusing the cell. A
        // missing attribute reads as 0, the first style.
        const XlsxStyle style = styleIndex >= 0 && size_t(styleIndex) < styles.size() ? styles[size_t(styleIndex)] : XlsxStyle{};
        QString v;
        bool haveV = false;
        QString inl;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            if (tok == XmlToken::EndElement && xml.name() == "c"_L1) break;
            if (tok != XmlToken::StartElement) continue;
            if (xml.name() == "v"_L1) { v = xml.readElementText(); haveV = true; }
            else if (xml.name() == "is"_L1) inl = readStringItem(xml, "is"_L1);
            else if (xml.name() == "f"_L1) xml.skipCurrentElement(); // the cached result in <v> is what shows
        }
        Cell cell;
        cell.format = style.code;
        switch (type) {
        case Type::Shared: {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok || i < 0) continue;
            // Leaves with going still true, so readXlsx() has to look at m_rowsLeftOut as well to
            // know that the reading stopped early.
            if (row > kMaxRows) { m_rowsLeftOut = true; return; }
            if (row < 1 || column > kSheetColumns) continue;
            // References not yet stored count as cells together with those already in the rows;
            // otherwise a sheet of shared strings alone could grow refs far beyond the budget.
            if (m_cells + qsizetype(refs.size()) >= kMaxCells) { m_overBudget = true; return; }
            refs.push_back({row, column, i, styleIndex});
            continue;
        }
        case Type::Inline:
            cell.kind = Cell::Kind::Text;
            cell.text = inl;
            break;
        case Type::Text:
            cell.kind = Cell::Kind::Text;
            cell.text = v;
            break;
        case Type::Boolean:
            cell.kind = Cell::Kind::Text;
            cell.text = v.trimmed() == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            break;
        case Type::Number:
            // A number cell with an empty or unreadable value keeps the kind Empty, and setCell()
            // then ignores it.
            if (haveV && !v.isEmpty()) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok) {
                    cell.kind = style.date ? Cell::Kind::Date : Cell::Kind::Number;
                    // The 1904 date system starts 1462 days later than the 1900 one. Its serial 0
                    // becomes 1462, which dateText() shows as 1904-01-01, so the rest of the class
                    // knows only one system.
                    cell.number = style.date && m_date1904 ? d + 1462 : d;
                }
            }
            break;
        }
        going = setCell(row, column, std::move(cell));
        if (m_cells + qsizetype(refs.size()) > kMaxCells) { m_overBudget = true; return; }
    }
}

// Needs wanted sorted and without duplicates, since the items are passed once from front to back.
// With wanted 2 and 5, items 0 and 1 are skipped, item 2 goes to texts[0], 3 and 4 are skipped,
// item 5 goes to texts[1] and reading ends. False means too much text; a part that ends early
// shows by next staying below the size of wanted.
template <class Xml>
bool SheetReader::readSharedStrings(Xml& xml, const std::vector<int>& wanted, std::vector<QString>& texts, size_t& next)
{
    int item = -1;
    qint64 kept = 0;
    while (next < wanted.size() && !xml.atEnd()) {
        if (xml.readNext() != XmlToken::StartElement || xml.name() != "si"_L1) continue;
        if (++item != wanted[next]) {
            xml.skipCurrentElement();
            continue;
        }
        texts[next] = readStringItem(xml, "si"_L1);
        kept += texts[next++].size();
        if (kept > kMaxTextChars) return false;
    }
    return true;
}

// Works in the order styles, sheet, shared strings. The styles must come first because they decide
// whether a number is a date, and the shared strings last because only the sheet tells which of
// them are needed.
bool SheetReader::readXlsx(int index)
{
    const QString sheetPath = m_sheetParts.value(index);
    if (sheetPath.isEmpty())
        return fail(u"工作表[%1]不存在"_s.arg(m_sheetNames.value(index)));
    ZipReader zip(m_path);
    if (!zip.isOpen())
        return fail(u"不是有效的Excel(xlsx)文件"_s);

    // Style index → number format code; "" is General.
    using Style = XlsxStyle;
    std::vector<Style> styles;
    const QString stylesPart = u"xl/styles.xml"_s;
    if (zip.contains(stylesPart)) {
        const auto stream = zip.openXml(stylesPart);
        if (!stream) return fail(u"%1不能读取"_s.arg(stylesPart));
        QHash<int, QString> custom;
        QXmlStreamReader xml(stream.get());
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            if (tok == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") inCellXfs = false;
            if (tok != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"numFmt") {
                if (custom.size() < int(kMaxStyles))
                    custom.insert(xml.attributes().value(u"numFmtId"_s).toInt(),
                                  xml.attributes().value(u"formatCode"_s).toString());
            } else if (xml.name() == u"cellXfs") {
                // Only the xf entries inside cellXfs are counted: the style attribute of a cell is
                // an index into that list, and the xf entries of cellStyleXfs would shift it.
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf" && styles.size() < kMaxStyles) {
                const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                Style s;
                if (custom.contains(id)) {
                    s.code = custom.value(id);
                    s.date = codeIsDate(s.code);
                } else {
                    // A built-in id has no code in the workbook. Id 1 becomes "0", which
                    // displayed() treats as a whole number; other ids become a mark such as "#14",
                    // which does not match its pattern of zeros.
                    s.code = id == 0 ? QString() : id == 1 ? u"0"_s : id == 49 ? u"@"_s : u"#%1"_s.arg(id);
                    s.date = builtinIsDate(id);
                }
                if (s.code.compare(u"General"_s, Qt::CaseInsensitive) == 0) s.code.clear();
                styles.push_back(s);
            }
        }
        if (stream->overLimit()) return xlsxPartFailed(*stream, xml.errorString(), stylesPart);
    }

    const QString sstPart = u"xl/sharedStrings.xml"_s;

    // The sheet first: its shared-string cells wait for their texts, and only the texts they name are kept.
    // Each part is read by the plain scanner; one it leaves is read again by QXmlStreamReader.
    std::vector<SharedRef> refs;
    {
        auto stream = zip.openXml(sheetPath);
        if (!stream) return fail(u"工作表[%1]不能读取"_s.arg(m_sheetNames.value(index)));
        bool going = true, broken = false;
        QString error;
        bool again = false;
        {
            PlainXmlReader plain(stream.get());
            readCells(plain, styles, refs, going);
            // A part over its limit is not tried again, since the second reader would meet the
            // same limit.
            again = plain.leftToQt() && !stream->overLimit();
        }
        if (again) {
            // The first scan may have stored cells and references before it gave up. Keeping them
            // would double the references and count the cells twice.
            clearCells();
            refs.clear();
            going = true;
            stream.reset(); // one entry of the archive is open at a time
            stream = zip.openXml(sheetPath);
            if (!stream) return fail(u"工作表[%1]不能读取"_s.arg(m_sheetNames.value(index)));
            QtXmlReader xml(stream.get());
            readCells(xml, styles, refs, going);
            broken = xml.hasError();
            error = xml.errorString();
        }
        if (m_overBudget) return budgetFail();
        if (stream->overLimit()) return xlsxPartFailed(*stream, error, sheetPath);
        // An XML error counts only if the scan ran on to it. When the row limit ended the reading,
        // what follows was not wanted anyway.
        if (going && !m_rowsLeftOut && broken)
            return fail(u"工作表内容有误："_s + error);
    }

    if (refs.empty())
        return true;
    // The distinct indexes in ascending order; texts runs parallel to it, so a string used by
    // thousands of cells is read and held here once.
    std::vector<int> wanted;
    wanted.reserve(refs.size());
    for (const SharedRef& ref : refs) wanted.push_back(ref.index);
    // Writers number their shared strings in the order the cells first name them: mostly sorted already.
    if (!std::is_sorted(wanted.begin(), wanted.end())) std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<QString> texts(wanted.size());
    if (zip.contains(sstPart)) {
        // Read only as far as the last text wanted; the bytes read bound the time spent.
        auto stream = zip.openXml(sstPart, kMaxSharedStringBytes);
        if (!stream) return fail(u"%1不能读取"_s.arg(sstPart));
        size_t next = 0; // the first wanted index not read yet
        bool within = true, again = false, broken = false;
        QString error;
        {
            PlainXmlReader plain(stream.get());
            within = readSharedStrings(plain, wanted, texts, next);
            again = within && plain.leftToQt() && !stream->overLimit();
        }
        if (again) {
            next = 0;
            texts.assign(wanted.size(), QString());
            stream.reset();
            stream = zip.openXml(sstPart, kMaxSharedStringBytes);
            if (!stream) return fail(u"%1不能读取"_s.arg(sstPart));
            QtXmlReader xml(stream.get());
            within = readSharedStrings(xml, wanted, texts, next);
            broken = xml.hasError();
            error = xml.errorString();
        }
        if (!within) return overBudgetFail(u"文本字符"_s, kMaxTextChars);
        if (stream->overLimit()) return xlsxPartFailed(*stream, error, sstPart);
        // An error behind the last wanted text does no harm; it matters only when texts are still
        // missing.
        if (broken && next < wanted.size()) return xlsxPartFailed(*stream, error, sstPart);
    }
    // Each row grows once to its size, not by doubling: a sheet at the cell budget stays within memory.
    {
        // Row numbers in refs are at least 1, as readCells() drops the others, so the subtraction
        // below cannot go under zero.
        std::vector<int> perRow;
        for (const SharedRef& ref : refs) {
            if (perRow.size() < size_t(ref.row)) perRow.resize(size_t(ref.row), 0);
            ++perRow[size_t(ref.row - 1)];
        }
        if (m_rows.size() < perRow.size()) m_rows.resize(perRow.size());
        for (size_t r = 0; r < perRow.size(); ++r)
            if (perRow[r]) m_rows[r].reserve(m_rows[r].size() + size_t(perRow[r]));
    }
    // These cells arrive after the numbers of the same row: with a text in A1 and a number in B1,
    // B1 is stored already and setCell() inserts A1 before it. The search finds the exact index,
    // because wanted was built from these same references.
    for (const SharedRef& ref : refs) {
        const auto it = std::lower_bound(wanted.begin(), wanted.end(), ref.index);
        Cell cell;
        cell.kind = Cell::Kind::Text;
        cell.text = texts[size_t(it - wanted.begin())];
        if (ref.style >= 0 && size_t(ref.style) < styles.size()) cell.format = styles[size_t(ref.style)].code;
        if (!setCell(ref.row, ref.column, std::move(cell)) && m_overBudget) break;
    }
    if (m_overBudget) return budgetFail();
    return true;
}

// Sets the damage flag besides the message. A reason that starts with a parenthesis is appended
// directly, another one after a colon.
bool SheetReader::xlsDamaged(const QString& why)
{
    m_damaged = true;
    return fail(u"不是有效的Excel(xls)文件"_s + (why.startsWith(u'(') ? why : u"："_s + why));
}

// The order matters: an exceeded answer size and a reader that is not installed are told apart
// first, so that neither is reported as damage to the user's file.
bool SheetReader::xlsRead(const XlsProcess::Result& r)
{
    if (r.overBudget)
        return overBudgetFail(u"字节"_s, int(XlsProcess::kMaxAnswerBytes));
    if (r.notInstalled) {
        m_installFault = true;
        return fail(r.error);
    }
    return r.ok || xlsDamaged(r.error);
}

// Only checks the file; despite the result the sheet names are still empty afterwards and are
// filled by readXls(). The inner block closes the file and frees its bytes before the reader
// process starts.
bool SheetReader::listXls()
{
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCsvBytes)
            return overBudgetFail(u"字节"_s, int(kMaxCsvBytes));
        // Most damaged files are refused here, before the reader process walks them.
        const CompoundFile file(f.readAll());
        if (!file.isValid())
            return xlsDamaged(file.errorString());
        // What the reader cannot take is refused before it runs, with what to do: .xlsx has neither limit.
        const auto tooLarge = [&](const QString& what, qint64 limit) {
            m_overBudget = true;
            return fail(u"文件[%1]%2超过%3个，超出.xls读取程序的上限，请另存为.xlsx后导入"_s.arg(m_path, what).arg(limit));
        };
        if (file.declaredTexts() > kMaxXlsTexts)
            return tooLarge(u"的工作表中不同的文本"_s, kMaxXlsTexts);
        if (file.declaredSheets() > kMaxXlsSheets)
            return tooLarge(u"的工作表"_s, kMaxXlsSheets);
        if (file.declaredArea() > kMaxXlsArea)
            return tooLarge(u"各工作表的单元格区域共"_s, kMaxXlsArea);
    }
    return true;
}

// Each cell the reader process delivers is passed to setCell(), whose result tells the process
// whether to go on. The cells carry no format, so displayed() shows their numbers plainly.
bool SheetReader::readXls(int index)
{
    // The first read of a workbook lists its sheets too.
    const bool listing = m_sheetNames.isEmpty();
    const XlsProcess::Result r =
        XlsProcess::readSheet(m_path, index, kMaxRows, kMaxCells, [this](XlsProcess::Cell&& x) {
            Cell cell;
            if (x.isText) {
                cell.kind = Cell::Kind::Text;
                cell.text = std::move(x.text);
            } else {
                cell.kind = Cell::Kind::Number;
                cell.number = x.number;
            }
            return setCell(x.row, x.column, std::move(cell));
        }, listing ? &m_sheetNames : nullptr);
    if (!xlsRead(r))
        return false;
    // open() leaves the check for a workbook without sheets to this place, as the names are known
    // only after the first read.
    if (m_sheetNames.isEmpty())
        return xlsDamaged(u"工作簿中没有工作表"_s);
    if (r.rowsLeftOut)
        m_rowsLeftOut = true;
    // The cell limit can be met on either side, by setCell() here or by the reader process, and
    // both end in the same message.
    if (m_overBudget || r.cellsOverBudget)
        return budgetFail();
    return true;
}

// Stores each field as text, so a code such as 007 keeps its zeros. Reaching the row limit is no
// failure: the rows so far are kept and m_rowsLeftOut is set.
bool SheetReader::readCsv()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
    if (f.size() > kMaxCsvBytes) return overBudgetFail(u"字节"_s, int(kMaxCsvBytes));
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Without a byte order mark the bytes are tried as UTF-8 first and read as GBK only if
        // that fails. Stateless makes an incomplete sequence at the end count as an error too,
        // which a stateful decoder would hold back.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) text = fromGbk(bytes);
    }
    int row = 1, column = 1;
    QString field;
    // any tells whether the current line has begun. After "a,b" and a line break it is false, so
    // the end of the text adds no further field; without the final break it is true and the last
    // field is still stored.
    bool quoted = false, any = false;
    bool going = true;
    // Ends a field. An empty one stores nothing, yet the column still advances, so "a,,c" puts c
    // in column 3.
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
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b. Commas and line
                // breaks there belong to the field and do not end it.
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
            // A carriage return with its line feed is one line end; counted separately they would
            // put an empty row after each line.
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
    if (m_overBudget) return budgetFail();
    return true;
}
