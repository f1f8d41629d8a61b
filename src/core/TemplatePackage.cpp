/*
 * Reads and writes template packages: SQLite files that hold templates with their pictures, print
 * items and options. A TemplatePackage checks the kind and schema of a file before it reads the
 * tables, then hands out one template at a time through entry(), which finds rows through an index
 * built on first use, or by scanning when that index could not be built. Its reads share one
 * connection, a set of prepared statements and a statement timer. The checks on pictures, numbers
 * and text lengths are separate functions that entry() does not call. A PackageExporter fills a
 * hidden copy of an empty package, one transaction per template, and finish() moves that copy onto
 * the target.
 */
#include "core/TemplatePackage.h"

#include "core/AppCore.h"
#include "core/BoxFit.h"
#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Functions.h"
#include "core/ImportLog.h"
#include "core/IniFile.h"
#include "core/StoredRanges.h"
#include "core/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sqlite3.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

using namespace Qt::StringLiterals;

namespace PackageFiles {

bool isPackagePath(const QString& path)
{
    return path.contains(u".bpk"_s) || path.contains(u".tgl"_s);
}

// Goes by the first bytes and ignores the file name. A file that cannot be opened, or is too short
// for either signature, counts as Other.
FileKind fileKind(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Other;
    // Enough for both signatures: SQLite's takes 16 bytes, its closing zero included, and Jet's
    // takes 15 after the first 4, so 19.
    const QByteArray head = f.read(20);
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return FileKind::Sqlite;
    if (head.mid(4, 15) == "Standard Jet DB")
        return FileKind::Jet;
    return FileKind::Other;
}

namespace {

// libjpeg reports through longjmp; nothing with a destructor lives in the frames it jumps over.
struct JpegErrors {
    // Must stay the first member: libjpeg hands back a pointer to this part, and jpegFailed()
    // casts it to the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect its error_exit to return. The text is formatted before the jump, while
// the codec object still holds the error's parameters.
[[noreturn]] void jpegFailed(j_common_ptr c)
{
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, e->message);
    longjmp(e->jump, 1);
}

// A warning means cut or damaged data (libjpeg would fill in grey and go on): it ends the decoding.
void jpegMessage(j_common_ptr c, int level)
{
    // Negative levels are warnings; zero and above are trace messages, which are dropped.
    if (level < 0)
        jpegFailed(c);
}

constexpr long kMaxJpegMemory = 128L * 1024 * 1024;

enum class JpegCheck { Whole, TooLarge, NeedsTooMuchMemory, Damaged };

// Decodes every scanline of the picture into one row buffer: the whole picture is read without being kept.
JpegCheck decodeWhole(const unsigned char* data, unsigned long size, char* message)
{
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    // Volatile because it is assigned after setjmp: an ordinary local changed in between has no
    // defined value after longjmp. It starts as null so that the handler can free it even when the
    // error comes before the allocation.
    JSAMPLE* volatile row = nullptr;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFailed;
    errors.mgr.emit_message = jpegMessage;
    errors.message[0] = 0;
    // The jump target is set before the first libjpeg call that can fail, since even creating the
    // object reports errors through error_exit.
    if (setjmp(errors.jump)) {
        // Running out of memory is told apart from damage, so that a sound but very large
        // progressive picture is not reported as broken.
        const JpegCheck result =
            cinfo.err->msg_code == JERR_NO_BACKING_STORE || cinfo.err->msg_code == JERR_OUT_OF_MEMORY
                ? JpegCheck::NeedsTooMuchMemory
                : JpegCheck::Damaged;
        // The text lives in this frame, so it is copied out before returning; the caller's buffer
        // must hold JMSG_LENGTH_MAX bytes.
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        std::free(row);
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    jpeg_create_decompress(&cinfo);
    // Progressive pictures keep all their coefficients; beyond this they are refused, not swapped out.
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    // libjpeg reads straight from this buffer without copying it, so the bytes must outlive the
    // decoding.
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // The header alone gives the size, so an oversized picture is turned away before
    // jpeg_start_decompress allocates working memory for it.
    if (cinfo.image_width > unsigned(kMaxPictureSide) || cinfo.image_height > unsigned(kMaxPictureSide)) {
        jpeg_destroy_decompress(&cinfo);
        return JpegCheck::TooLarge;
    }
    // Read at an eighth of its size: every coefficient is still decoded (damage anywhere is found), while the
    // transform and colour work that showing it would need is mostly skipped.
    cinfo.scale_num = 1;
    // A picture of 4000 x 3000 comes out as 500 x 375, so a colour row takes 500 * 3 = 1500 bytes.
    cinfo.scale_denom = 8;
    // The pixels are thrown away, so speed counts and their quality does not.
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    // Allocated with malloc because a longjmp would skip a container's destructor. The output
    // sizes are valid only after jpeg_start_decompress.
    row = static_cast<JSAMPLE*>(std::malloc(size_t(cinfo.output_width) * size_t(cinfo.output_components)));
    if (!row) {
        jpeg_destroy_decompress(&cinfo);
        return JpegCheck::NeedsTooMuchMemory;
    }
    // Cut data cannot keep this loop turning: the memory source warns at the end of the bytes, and
    // jpegMessage() makes that warning a jump to the handler.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // This call can still fail and jump, so the row is freed after it; freed earlier, the handler
    // would free the same pointer a second time.
    jpeg_finish_decompress(&cinfo);
    std::free(row);
    jpeg_destroy_decompress(&cinfo);
    return JpegCheck::Whole;
}

} // namespace

// Returns the reason for refusing the picture, or an empty string. The tests run from cheap to
// costly: presence, byte size, signature, then a full decode. When the caller wants the image, it
// is decoded a second time at full size through Qt, since decodeWhole() keeps no pixels.
QString checkPicture(const QByteArray& bytes, QImage* decoded)
{
    if (bytes.isEmpty())
        return u"没有图片"_s;
    if (bytes.size() > kMaxPictureBytes)
        return u"图片超过16MB"_s;
    if (!bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)))
        return u"图片不是JPEG格式"_s;
    char message[JMSG_LENGTH_MAX] = {};
    // The size limit above also keeps the byte count well within unsigned long.
    switch (decodeWhole(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size(),
                        message)) {
    case JpegCheck::Whole: break;
    case JpegCheck::TooLarge: return u"图片尺寸超过%1×%1"_s.arg(kMaxPictureSide);
    case JpegCheck::NeedsTooMuchMemory: return u"图片解码所需内存超过%1MB"_s.arg(kMaxJpegMemory / (1024 * 1024));
    case JpegCheck::Damaged: return u"图片无法解码:"_s + QString::fromLocal8Bit(message);
    }
    if (decoded) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        *decoded = reader.read();
        // Qt can still refuse a picture that passed libjpeg, for example when it exceeds the
        // reader's allocation limit, which allowLargestPictures() raises.
        if (decoded->isNull())
            return u"图片无法解码:"_s + reader.errorString();
    }
    return QString();
}

// The limit is static in QImageReader, so it applies to the whole program and not to a single
// reader.
void allowLargestPictures()
{
    if (QImageReader::allocationLimit() < kPictureAllocationMiB)
        QImageReader::setAllocationLimit(kPictureAllocationMiB);
}

// The order is a contract. entry() fills an item's values in this order and writeTemplate() binds
// them in it, so a value is found by its column's index. CheckTypeID is left out because it is
// written separately, ahead of these.
const QStringList& itemColumns()
{
    static const QStringList columns = {
        u"CtlName"_s,     u"CtlCName"_s,    u"CtlType"_s,       u"CtlX"_s,      u"CtlY"_s,     u"CtlW"_s,
        u"CtlH"_s,        u"CtlLH"_s,       u"SrcX"_s,          u"SrcY"_s,      u"SrcH"_s,     u"SrcW"_s,
        u"NeedPrint"_s,   u"NeedShow"_s,    u"CtlFontName"_s,   u"CtlFontSize"_s, u"BreakFontSize"_s, u"Bold"_s,
        u"Italic"_s,      u"UnderLine"_s,   u"FitParam"_s,      u"BreakNum"_s,  u"InitValue"_s, u"ShowOrd"_s};
    return columns;
}

namespace {

// What an item column takes in place of an empty or missing value.
enum class ItemDefault { None, LineStep, SrcXY, SrcW, SrcH, Flag, Type, Zero, BreakSize, BreakNum };

// Columns without a rule, such as CtlX or CtlFontName, get None and pass through unchanged, null
// included.
ItemDefault itemDefaultOf(const QString& column)
{
    const auto is = [&](const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("CtlLH"))
        return ItemDefault::LineStep;
    if (is("SrcX") || is("SrcY"))
        return ItemDefault::SrcXY;
    if (is("SrcW"))
        return ItemDefault::SrcW;
    if (is("SrcH"))
        return ItemDefault::SrcH;
    if (is("NeedPrint") || is("NeedShow"))
        return ItemDefault::Flag;
    if (is("CtlType"))
        return ItemDefault::Type;
    if (is("Bold") || is("Italic") || is("UnderLine") || is("ShowOrd"))
        return ItemDefault::Zero;
    if (is("BreakFontSize"))
        return ItemDefault::BreakSize;
    if (is("BreakNum"))
        return ItemDefault::BreakNum;
    return ItemDefault::None;
}

// The rules differ in what they replace: some act on null and on empty text, while Zero, BreakSize
// and BreakNum act on null only and keep an empty text as stored.
QVariant itemValue(ItemDefault rule, const QVariant& value)
{
    if (rule == ItemDefault::None)
        return value;
    const bool isNull = value.isNull();
    // A whole number is never an empty text; it is "0" only when it is 0.
    const bool whole = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    // Integers skip the conversion to text. Only a line step of 0 is replaced: CtlLH 0 becomes 50,
    // while SrcW 0 stays 0.
    if (whole && !isNull)
        return rule == ItemDefault::LineStep && value.toLongLong() == 0 ? QVariant(50) : value;
    const bool empty = isNull || value.toString().isEmpty();
    switch (rule) {
    case ItemDefault::None: break;
    // The same rule for values that did not arrive as integers: the text "0" also becomes 50.
    case ItemDefault::LineStep: return empty || value.toString() == u"0"_s ? QVariant(50) : value;
    case ItemDefault::SrcXY: return empty ? QVariant(10) : value;
    case ItemDefault::SrcW: return empty ? QVariant(50) : value;
    case ItemDefault::SrcH: return empty ? QVariant(20) : value;
    case ItemDefault::Flag: return empty ? QVariant(1) : value;
    case ItemDefault::Type: return empty ? QVariant(u"Text"_s) : value;
    case ItemDefault::Zero: return isNull ? QVariant(0) : value;
    case ItemDefault::BreakSize: return isNull ? QVariant(7) : value;
    // An empty text, not null, so the column is written as '' and not as NULL.
    case ItemDefault::BreakNum: return isNull ? QVariant(QString(u""_s)) : value;
    }
    return value;
}

} // namespace

// Looks the rule up by name on each call. entry() finds the rules once per template and calls the
// other overload for its rows.
QVariant itemValue(const QString& column, const QVariant& value)
{
    return itemValue(itemDefaultOf(column), value);
}

QString accessMessage(const QString& path, const QString& reason)
{
    if (reason.isEmpty())
        return kAccessMessage + u"\n"_s + path;
    // A reason that already names the path is used as it is, so the path does not appear twice.
    return kAccessMessage + u"\n"_s + (reason.contains(path) ? reason : reason + u":"_s + path);
}

// Checks the template's own four numbers first, then the items row by row, and returns the first
// problem found, or an empty string when there is none. It only reports: no value is clamped or
// changed.
QString numbersProblem(const TemplateRepository::PackagedTemplate& t)
{
    // Pointers to the values, so that the variants are not copied for the check.
    const std::pair<const char*, const QVariant*> own[] = {
        {"XMove", &t.xMove}, {"YMove", &t.yMove}, {"THeight", &t.tHeight}, {"TWidth", &t.tWidth}};
    for (const auto& [name, value] : own) {
        const QString problem = StoredRanges::outOfRange(QLatin1String(name), *value);
        if (!problem.isEmpty())
            return problem;
    }
    // The numeric columns are found once.
    struct Numeric {
        int field;
        StoredRanges::Unit unit;
    };
    QList<Numeric> numeric;
    for (int i = 0; i < t.itemColumns.size(); ++i) {
        const StoredRanges::Unit unit = StoredRanges::unitOf(t.itemColumns.at(i));
        if (unit != StoredRanges::Unit::None)
            numeric.append({i, unit});
    }
    // Used only to name the item in the message. If the column is absent the index is -1, and
    // value() then gives an empty variant instead of failing.
    const qsizetype name = t.itemColumns.indexOf(u"CtlName"_s);
    for (const QVariantList& item : t.items) {
        for (const Numeric& n : numeric) {
            // A row shorter than the column list yields a null here, which outOfRange() accepts.
            const QString problem = StoredRanges::outOfRange(n.unit, t.itemColumns.at(n.field), item.value(n.field));
            if (!problem.isEmpty())
                return u"打印项目"_s + item.value(name).toString().left(40) + u"的"_s + problem;
        }
    }
    return QString();
}

namespace {

// What a text column holds, in GBK bytes: its width in characters, each as wide as a Chinese one.
int textLimit(const QString& column)
{
    const auto is = [&](const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // Twice the character count, since a Chinese character takes two bytes in GBK: InitValue holds
    // 80 of them, or 160 bytes. Columns that are not named here return 0, which means no limit.
    if (is("InitValue"))
        return 2 * 80;
    if (is("CtlType"))
        return 2 * 30;
    if (is("CtlName") || is("CtlCName") || is("CtlFontName") || is("FitParam") || is("BreakNum")
        || is("TypeDescribe") || is("CheckBoxs"))
        return 2 * kMaxNameLength;
    return 0;
}

// The text kept to its column; the cut is noted.
QString fitted(const QString& text, const QString& column, int row, QList<ImportCut>& cuts)
{
    const int limit = textLimit(column);
    // A quick way out: at two bytes a character at most, a text this short must fit. For
    // InitValue, 80 characters give 160 and pass, whereas 100 Latin letters give 200 and need the
    // real measure below.
    if (limit == 0 || text.size() * 2 <= limit)
        return text;
    const QString kept = BoxFit::leftBytes(text, limit);
    // Texts that were measured but turned out to fit leave no entry, so the list holds real cuts
    // only.
    if (kept.size() < text.size())
        cuts.append({row, column, limit});
    return kept;
}

} // namespace

// Shortens the texts inside t itself and adds the cuts to the caller's list under the given row.
// The list is appended to and not cleared, so one list can serve several templates.
void fitTexts(TemplateRepository::PackagedTemplate& t, int row, QList<ImportCut>& cuts)
{
    t.variant = fitted(t.variant, u"TypeDescribe"_s, row, cuts);
    // A null is left alone; passing it through toString() would turn it into a text value.
    if (!t.checkBoxs.isNull())
        t.checkBoxs = fitted(t.checkBoxs.toString(), u"CheckBoxs"_s, row, cuts);
    // The text columns and their limits are found once.
    struct Text {
        int field;
        int limit;
    };
    QList<Text> texts;
    for (int i = 0; i < t.itemColumns.size(); ++i) {
        const int limit = textLimit(t.itemColumns.at(i));
        if (limit > 0)
            texts.append({i, limit});
    }
    for (QVariantList& item : t.items) {
        for (const Text& text : texts) {
            // A row may be shorter than the column list, and at() must not be called past its end.
            if (text.field >= item.size())
                continue;
            const QVariant& v = item.at(text.field);
            // Numbers and nulls keep their type, and the write, which may detach the row's shared
            // data, happens only for texts that might be too long.
            if (v.typeId() == QMetaType::QString && v.toString().size() * 2 > text.limit)
                item[text.field] = fitted(v.toString(), t.itemColumns.at(text.field), row, cuts);
        }
    }
}

// The same key is written each time, and the file is flushed at once so that the error does not
// wait for a later save.
void recordLastError(const QString& text)
{
    IniFile& ini = AppCore::instance().userIni();
    ini.writeString(u"ERROR"_s, u"LASTERROR"_s, text);
    ini.flush();
}

// There are three wordings: 3 imported and 0 failed reports success alone, 3 and 1 reports both
// counts, 0 and 1 reports the failure alone.
QString importReport(int imported, int failed)
{
    if (failed == 0)
        return u"导入结束，成功导入单据"_s + QString::number(imported) + u"个!"_s;
    if (imported > 0)
        return u"导入结束，成功导入单据"_s + QString::number(imported) + u"个，失败"_s + QString::number(failed)
            + u"个!"_s;
    return u"导入结束，失败"_s + QString::number(failed) + u"个!"_s;
}

// With no failure the first wording is used even when the export count is 0.
QString exportReport(int exported, int failed)
{
    if (failed == 0)
        return u"导出完成,成功导出"_s + QString::number(exported) + u"个单据！"_s;
    QString text = u"导出结束,失败"_s + QString::number(failed) + u"个模板！"_s;
    if (exported == 0)
        text += u",模板未能导出成功！"_s;
    else
        text += u"成功导出"_s + QString::number(exported) + u"个模板"_s;
    return text;
}

// Builds the name from the first chosen template. Its first full-width opening bracket becomes a
// hyphen and its first closing one is dropped: "支票（工行）" gives "支票-工行.bpk", and with three chosen
// "支票-工行等3个模板.bpk".
QString proposedFileName(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return u"棠鹭票据模板.bpk"_s;
    QString name = chosen.first();
    qsizetype at = name.indexOf(u"（"_s);
    if (at >= 0)
        name.replace(at, 1, u"-"_s);
    at = name.indexOf(u"）"_s);
    if (at >= 0)
        name.remove(at, 1);
    if (chosen.size() == 1)
        return name + u".bpk"_s;
    return name + u"等"_s + QString::number(chosen.size()) + u"个模板.bpk"_s;
}

} // namespace PackageFiles

using namespace PackageFiles;

namespace {

// The statement that reads those rows of a table by rowid, in table order; the rowids go to values as one
// list, so that the statement is the same for every template.
QString rowsStatement(const QString& columns, const QString& table, const QList<qint64>& rows, QVariantList& values)
{
    QStringList ids;
    ids.reserve(rows.size());
    for (const qint64 row : rows)
        ids << QString::number(row);
    // Rows 3 and 7 become the single text value "[3,7]", which json_each takes apart again. With
    // no rows it is "[]", which matches nothing. Because the SQL text stays the same, statement()
    // can reuse one prepared query for it.
    values = {QString(u"["_s + ids.join(u',') + u"]"_s)};
    return u"select "_s + columns + u" from "_s + table
           + u" where rowid in (select value from json_each(?)) order by rowid"_s;
}

QString newConnectionName(const char* prefix)
{
    // Qt's connection names are shared by the whole process, and adding a name already in use
    // replaces the earlier connection. The atomic counter keeps names distinct across threads too.
    static std::atomic<int> counter{0};
    return QLatin1String(prefix) + QString::number(++counter);
}

// A column the package lacks gives an invalid variant, which the callers read as an empty text or
// as 0.
QVariant column(const QSqlRecord& record, const QString& name)
{
    // Package columns are matched without regard to letter case (QSqlRecord::indexOf ignores it).
    const int i = record.indexOf(name);
    return i < 0 ? QVariant() : record.value(i);
}

// The package's tables, by lower-case name: type and statement in sqlite_master.
struct SchemaEntry {
    QString type, sql;
};

// Why the package cannot be read through its tables; empty when it can. Views, virtual tables and missing
// tables are refused: reading them could run anything their definition says.
QString schemaProblem(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // SQLite ignores letter case in table names, so they are compared and stored in lower case.
    if (!q.exec(u"select lower(name), type, sql from sqlite_master "
                "where lower(name) in ('_cktypetable', '_ckcontrol', '_config')"_s))
        return q.lastError().text();
    QHash<QString, SchemaEntry> found;
    while (q.next())
        found.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid())
        return q.lastError().text();
    const auto plainTable = [&](const QString& name) {
        // A missing table yields a default entry with an empty type, so absence and a wrong type
        // fail the same test.
        const SchemaEntry e = found.value(name);
        // Virtual tables are also listed with type 'table' and can be told only by their
        // statement. simplified() folds the white space so that odd spacing cannot hide the two
        // words.
        return e.type == u"table"_s && !e.sql.simplified().startsWith(u"create virtual"_s, Qt::CaseInsensitive);
    };
    for (const QString& name : {u"_cktypetable"_s, u"_ckcontrol"_s}) {
        if (!plainTable(name))
            return u"票据包中的"_s + name + u"不是数据表"_s;
    }
    // _Config may be missing, but when it is there it has to be a plain table as well.
    if (found.contains(u"_config"_s) && !plainTable(u"_config"_s))
        return u"票据包中的_config不是数据表"_s;
    // A generated column is computed while it is read, and could make any value of any size out of nothing.
    for (const QString& name : found.keys()) {
        // The values 2 and 3 mark virtual and stored generated columns. The name is one of the
        // three literals asked for above, so no text from the package enters the statement.
        if (!q.exec(u"select name from pragma_table_xinfo('"_s + name + u"') where hidden in (2, 3) limit 1"_s))
            return q.lastError().text();
        if (q.next())
            return u"票据包中的"_s + name + u"含有计算列"_s + q.value(0).toString();
    }
    return QString();
}

} // namespace

// Either leaves an open, checked connection or throws PackageError. The kind is tested before
// opening, so that an old Jet file gets its own message. The order inside matters: the value limit
// and the timer are set before schemaProblem() reads the first row.
TemplatePackage::TemplatePackage(const QString& path) : m_path(path), m_connection(newConnectionName("package_read_"))
{
    if (!QFileInfo(path).isFile())
        throw PackageError(kAccessMessage, u"文件不存在:"_s + path);
    switch (fileKind(path)) {
    case FileKind::Jet:
        throw PackageError(kOldFormatMessage, u"Jet数据库:"_s + path);
    case FileKind::Other:
        throw PackageError(kAccessMessage, u"不是有效的票据包:"_s + path);
    case FileKind::Sqlite:
        break;
    }
    QString problem;
    {
        QSqlDatabase db = Db::open(m_connection, path, true);
        if (db.isOpen()) {
            // A damaged page is an error, not something to read through; no value may be longer than a picture.
            QSqlQuery q(db);
            q.exec(u"PRAGMA cell_size_check = ON"_s);
            // SQLite itself then refuses a longer value, and failureText() turns that code into a
            // readable message.
            sqlite3_limit(Db::handleOf(db), SQLITE_LIMIT_LENGTH, int(kMaxValueBytes));
            m_timer = std::make_unique<Db::StatementTimer>(db, kStatementLimitMs);
            problem = schemaProblem(db);
            // Once the timer has run out, SQLite's own error would say only that the statement was
            // interrupted.
            if (m_timer->expired())
                problem = timeoutText();
            m_timer->restart();
            // Tells whether _Config can be read without fetching a row. The answer decides whether
            // entry() reads print items at all; the importer keeps the local items when it does
            // not.
            m_withItems = problem.isEmpty() && q.exec(u"select * from _Config limit 0"_s);
        } else {
            problem = db.lastError().text();
            if (problem.trimmed().isEmpty())
                problem = u"无法打开"_s;
        }
    }
    // The destructor does not run when a constructor throws, so the connection is released here.
    // This stands outside the block above because Qt wants its handle and queries gone before a
    // connection is removed.
    if (!problem.isEmpty()) {
        m_timer.reset();
        Db::close(m_connection);
        throw PackageError(kAccessMessage, problem + u":"_s + path);
    }
}

TemplatePackage::~TemplatePackage()
{
    // Prepared statements and the timer both depend on the connection, so they go first.
    m_statements.clear();
    m_timer.reset();
    Db::close(m_connection);
}

QSqlDatabase TemplatePackage::database() const
{
    // The false keeps Qt from opening the connection again if it is closed.
    return QSqlDatabase::database(m_connection, false);
}

QString TemplatePackage::timeoutText() const
{
    return u"票据包的读取超过%1秒，已中止"_s.arg(kStatementLimitMs / 1000);
}

// Runs a one-off statement in the caller's query under a fresh time limit, and turns a failure
// into a DbError that names the package.
void TemplatePackage::query(QSqlQuery& q, const QString& sql, const QVariantList& values) const
{
    m_timer->restart();
    if (!Db::exec(q, sql, values))
        throw DbError(failureText(q));
}

// Keeps one prepared query per SQL text and runs it again with new values. The reference is to
// that shared query, so a second call with the same text ends the earlier result: read what is
// needed before calling again.
QSqlQuery& TemplatePackage::statement(const QString& sql, const QVariantList& values) const
{
    std::shared_ptr<QSqlQuery>& q = m_statements[sql];
    m_timer->restart();
    if (!q) {
        auto prepared = std::make_shared<QSqlQuery>(database());
        prepared->setForwardOnly(true);
        // The query enters the cache only after it is prepared. After a failure the slot stays
        // null, and the next call tries again.
        if (!prepared->prepare(sql))
            throw DbError(failureText(*prepared));
        q = prepared;
    }
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, Db::bound(values.at(i)));
    if (!q->exec())
        throw DbError(failureText(*q));
    return *q;
}

bool TemplatePackage::nextRow(QSqlQuery& q) const
{
    // The limit is for SQLite finding the next row, not for what is done with the rows already found.
    m_timer->restart();
    return q.next();
}

QString TemplatePackage::failureText(const QSqlQuery& q) const
{
    if (m_timer->expired())
        return timeoutText() + u":"_s + m_path;
    // The mask strips the extended part of the result code and leaves the primary one.
    if ((q.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_TOOBIG)
        return u"票据包中的值超过%1MB:"_s.arg(kMaxValueBytes / (1024 * 1024)) + m_path;
    return q.lastError().text() + u":"_s + m_path;
}

// Lists the names in table order and refills the positions and refusals on every call. A name that
// is blank or too long does not stop the listing: a placeholder with its position takes its place,
// and refusal() gives the reason for it.
QStringList TemplatePackage::templateNames() const
{
    // One character more than allowed is read, which is enough to recognise a name as too long
    // without loading all of it.
    QSqlQuery q(database());
    // Table order; one row past the limit tells that there are more. A name is read no further than a name
    // column holds.
    query(q, u"select checktypeid, substr(typename, 1, %1) from _ckTypeTable limit "_s.arg(kMaxNameLength + 1)
                 + QString::number(kMaxTemplates + 1));
    QStringList out;
    m_positions.clear();
    m_refusals.clear();
    while (nextRow(q)) {
        QString name = q.value(1).toString();
        const int place = int(out.size()) + 1;
        QString refusal;
        if (trimText(name).isEmpty())
            refusal = u"票据包中第%1个单据没有名称"_s.arg(place);
        else if (name.size() > kMaxNameLength)
            refusal = u"票据包中第%1个单据的名称超过%2个字符"_s.arg(place).arg(kMaxNameLength);
        if (!refusal.isEmpty()) {
            // The placeholder is both what the list shows and the key of the refusal, so callers
            // must pass it back exactly as listed.
            name = u"（第%1个单据）"_s.arg(place);
            m_refusals.insert(name, refusal);
        }
        // A name the package holds twice is the first of them, as the import finds it.
        if (!m_positions.contains(name))
            m_positions.insert(name, place);
        out << name;
    }
    // The end of the rows and a failed read both end the loop, and only the error tells them
    // apart.
    if (q.lastError().isValid())
        throw DbError(failureText(q));
    if (out.size() > kMaxTemplates)
        throw DbError(u"票据包中的模板超过%1个:"_s.arg(kMaxTemplates) + m_path);
    return out;
}

// Reads the row numbers of the three tables once, so that entry() need not scan whole tables for
// each template. It never reports failure: on a problem the index stays off and entry() uses its
// slower statements.
void TemplatePackage::buildIndex() const
{
    if (m_indexBuilt)
        return;
    // Set before the work, so a scan that fails or is too long is not repeated for every template.
    m_indexBuilt = true;
    // Far more rows than any package of a thousand templates holds; past it every template is scanned for.
    constexpr qsizetype kMostIndexed = 1000000;
    m_indexed = false;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    m_templateRows.clear();
    m_itemRows.clear();
    m_optionRows.clear();
    // Passes each row to the given function. False means that the statement failed, a read broke
    // off or the table has more rows than the cap.
    const auto scan = [&](const QString& sql, const auto& take) {
        m_timer->restart();
        if (!q.exec(sql))
            return false;
        qsizetype rows = 0;
        while (nextRow(q)) {
            if (++rows > kMostIndexed)
                return false;
            take();
        }
        return !q.lastError().isValid();
    };
    // A row belongs to the template whose id its own equals as a whole number, as the statement compares them.
    const auto add = [&](QHash<int, QList<qint64>>& to) {
        bool whole = false;
        const int id = q.value(1).toInt(&whole);
        if (!q.value(1).isNull() && whole)
            to[id].append(q.value(0).toLongLong());
    };
    bool ok = scan(u"select rowid, typename from _CKTypeTable"_s, [&] {
        const QString name = q.value(1).toString();
        // The first row with a name wins, as "limit 1" does in the statement without an index.
        if (!m_templateRows.contains(name))
            m_templateRows.insert(name, q.value(0).toLongLong());
    });
    if (ok && m_withItems)
        ok = scan(u"select rowid, checktypeid from _ckControl"_s, [&] { add(m_itemRows); });
    if (ok && m_withItems)
        ok = scan(u"select rowid, checktypeid from _Config"_s, [&] { add(m_optionRows); });
    if (!ok) {
        // A partial index would make templates look as if they had fewer items than they do, so
        // all three maps are dropped together.
        m_templateRows.clear();
        m_itemRows.clear();
        m_optionRows.clear();
        return;
    }
    m_indexed = true;
}

// Empty for a name that was listed without a problem, and also for one that was not listed.
QString TemplatePackage::refusal(const QString& listed) const
{
    return m_refusals.value(listed);
}

// Positions count from 1, so 0 means not found or not readable. The listing is made on demand if
// no positions are held yet.
int TemplatePackage::position(const QString& listed) const
{
    if (m_positions.isEmpty()) {
        try {
            templateNames();
        } catch (const DbError&) {
            return 0;
        }
    }
    return m_positions.value(listed);
}

// Collects one template with its items and options. An unknown name gives nullopt and an
// unreadable row or item throws, but trouble with the options is only noted in optionsError.
std::optional<TemplatePackage::Entry> TemplatePackage::entry(const QString& fullName) const
{
    buildIndex();
    // A name missing from the index is looked up as rowid -1.
    QSqlQuery& row = m_indexed ? statement(u"select * from _CKTypeTable where rowid = ?"_s,
                                           {m_templateRows.value(fullName, -1)})
                               : statement(u"select * from _CKTypeTable where TypeName = ? limit 1"_s, {fullName});
    if (!row.next()) {
        if (row.lastError().isValid())
            throw DbError(failureText(row));
        return std::nullopt;
    }
    const QSqlRecord stored = row.record();
    Entry e;
    e.packageId = column(stored, u"CheckTypeID"_s).toInt();
    TemplateRepository::PackagedTemplate& t = e.data;
    t.typeName = column(stored, u"TypeName"_s).toString();
    // The kind is derived from the name only when the package lacks the column; a stored empty
    // kind stays empty here, and importPackaged() handles it.
    t.kind = stored.indexOf(u"TypeFirstName"_s) < 0 ? TemplateNames::kindFromTypeName(t.typeName)
                                                 : column(stored, u"TypeFirstName"_s).toString();
    t.variant = column(stored, u"TypeDescribe"_s).toString();
    t.xMove = column(stored, u"XMove"_s);
    t.yMove = column(stored, u"YMove"_s);
    t.tHeight = column(stored, u"THeight"_s);
    t.tWidth = column(stored, u"TWidth"_s);
    t.hvPrint = column(stored, u"HVPrint"_s);
    t.checkBoxs = column(stored, u"CheckBoxs"_s);
    t.picture = column(stored, u"Img_Bytes"_s).toByteArray();
    // The values are copied by now, so the cached statement is released and keeps no read open.
    row.finish();

    t.withItems = m_withItems;
    if (m_withItems) {
        QSqlQuery* q = nullptr;
        if (m_indexed) {
            const QList<qint64> rows = m_itemRows.value(e.packageId);
            // The index already knows the count, so too many items are refused before one of them
            // is read.
            if (rows.size() > kMaxItems)
                throw DbError(u"票据包中单据的打印项目超过%1个:"_s.arg(kMaxItems) + m_path);
            QVariantList values;
            const QString sql = rowsStatement(u"*"_s, u"_ckControl"_s, rows, values);
            q = &statement(sql, values);
        } else {
            // One row past the limit is asked for; if it arrives, the check in the loop below
            // throws.
            q = &statement(u"select * from _ckControl where CheckTypeID = ? limit "_s + QString::number(kMaxItems + 1),
                           {e.packageId});
        }
        // Every row of the statement has the same columns: where each item column lies, and its default, are
        // found once.
        struct Source {
            // Stays -1 when the package has no such column; the value is then null and the
            // column's default applies.
            int stored = -1;
            ItemDefault rule = ItemDefault::None;
        };
        QList<Source> sources;
        t.itemColumns = itemColumns();
        while (nextRow(*q)) {
            if (t.items.size() == kMaxItems)
                throw DbError(u"票据包中单据的打印项目超过%1个:"_s.arg(kMaxItems) + m_path);
            if (sources.isEmpty()) {
                const QSqlRecord first = q->record();
                for (const QString& name : t.itemColumns)
                    sources.append({int(first.indexOf(name)), itemDefaultOf(name)});
            }
            QVariantList item;
            item.reserve(sources.size());
            for (int i = 0; i < sources.size(); ++i) {
                const Source& from = sources.at(i);
                // An older package lacks InitValue: read as empty.
                QVariant value;
                if (from.stored >= 0)
                    value = q->value(from.stored);
                else if (t.itemColumns.at(i) == u"InitValue"_s)
                    value = QString(u""_s);
                // Missing and empty values get their defaults here: a package without CtlLH gives
                // each item a line step of 50.
                item.append(itemValue(from.rule, value));
            }
            t.items << item;
        }
        if (q->lastError().isValid())
            throw DbError(failureText(*q));
        q->finish();
    }
    // Table order, which is the order the export wrote them in.
    const QList<qint64> optionRows = m_optionRows.value(e.packageId);
    QString optionSql = u"select DMName, DMValue from _Config where CheckTypeId = ? limit "_s + QString::number(kMaxItems + 1);
    QVariantList optionValues{e.packageId};
    // One row beyond the limit is kept, so that the check below can still notice an excess.
    if (m_indexed)
        optionSql = rowsStatement(u"DMName, DMValue"_s, u"_Config"_s, optionRows.mid(0, kMaxItems + 1), optionValues);
    // A package without _Config also ends up here: preparing the statement fails and the error is
    // noted. The options then stay unset, and importPackaged() passes the error on while leaving
    // the local options untouched.
    try {
        QSqlQuery& options = statement(optionSql, optionValues);
        QList<std::pair<QString, QString>> rows;
        while (rows.size() <= kMaxItems && nextRow(options))
            rows.append({options.value(0).toString(), options.value(1).toString()});
        if (options.lastError().isValid())
            t.optionsError = failureText(options);
        else if (rows.size() > kMaxItems)
            t.optionsError = u"票据包中单据的配置项目超过%1个:"_s.arg(kMaxItems) + m_path;
        else
            t.options = rows;
        options.finish();
    } catch (const DbError& failed) {
        t.optionsError = failed.message();
    }
    return e;
}

// Fetches the picture alone, without building the index or reading items. An unknown name and a
// template without a picture both give an empty array.
QByteArray TemplatePackage::pictureBytes(const QString& fullName) const
{
    QSqlQuery q(database());
    query(q, u"select Img_Bytes from _CKTypeTable where TypeName = ? limit 1"_s, {fullName});
    if (q.next())
        return q.value(0).toByteArray();
    if (q.lastError().isValid())
        throw DbError(failureText(q));
    return QByteArray();
}

// Prepares the part file that the templates are written to. Trouble with the files throws, while a
// copy whose tables cannot be prepared leaves the reason in m_failure and m_started false, which
// makes finish() discard the part.
PackageExporter::PackageExporter(const QString& emptyPackage, const QString& target, const QString& programVersion,
                                 TemplateRepository repository)
    : m_repository(std::move(repository)), m_connection(newConnectionName("package_write_"))
{
    // This test must come first: canonicalFilePath() is empty for a file that does not exist, and
    // two missing files would otherwise compare as the same one below.
    if (!QFileInfo(emptyPackage).isFile())
        throw TemplateError(u"找不到空白票据包:"_s + emptyPackage);
    // The empty package itself is never the target: it would be removed before it is copied.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(emptyPackage).canonicalFilePath())
        throw TemplateError(u"无法替换文件:"_s + target);
    // The package is built under a hidden name beside the target, so the target's file system holds it and
    // the rename at the end is one step.
    {
        QTemporaryFile part(QFileInfo(target).absolutePath() + u"/."_s + QFileInfo(target).fileName() + u".XXXXXX"_s);
        if (!part.open())
            throw TemplateError(target + u": "_s + part.errorString());
        // The file has to outlive this object, which serves only to reserve a unique name.
        part.setAutoRemove(false);
        m_part = part.fileName();
    }
    m_target = target;
    QString copyError;
    if (!WholeFile::copy(emptyPackage, m_part, &copyError)) {
        QFile::remove(m_part);
        m_part.clear();
        // Takes the text after the last ": ", so the message names the target and not the hidden
        // part file.
        throw TemplateError(target + u": "_s + copyError.section(u": "_s, -1));
    }
    // The owner's rights are added because the part must be opened for writing next.
    QFile::setPermissions(m_part, QFile::permissions(m_part) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QSqlDatabase db = Db::open(m_connection, m_part);
    if (!db.isOpen()) {
        const QString why = db.lastError().text();
        // Not started yet, so finish() closes the connection and deletes the part; the destructor
        // will not run after the throw.
        finish();
        throw TemplateError(target + u": "_s + why);
    }
    QSqlQuery q(db);
    QString error;
    for (const QString& statement : {u"delete from _ckTypeTable"_s, u"delete from _ckControl"_s}) {
        // The first error is the one kept; a later one may only follow from it.
        if (!Db::exec(q, statement) && error.isEmpty())
            error = q.lastError().text();
    }
    // Updates the version row and inserts it when there was none to update.
    const auto writeVersion = [&] {
        if (!Db::exec(q, u"update _Config set DMValue = ? where DMName = 'version'"_s, {programVersion}))
            return false;
        if (q.numRowsAffected() > 0)
            return true;
        return Db::exec(q, u"insert into _Config (DMName, DMValue, CheckTypeId) values ('version', ?, 0)"_s,
                        {programVersion});
    };
    if (!writeVersion()) {
        // A failure is first taken to mean that _Config is missing: the table is created and the
        // version written once more. Only if that fails too is the empty package given up.
        if (!Db::exec(q, u"create table _Config (Id integer primary key autoincrement, DMName text collate nocase, "
                          "DMValue text collate nocase, CheckTypeId integer)"_s)
            || !writeVersion()) {
            if (error.isEmpty())
                error = q.lastError().text();
        }
    }
    if (!error.isEmpty()) {
        m_failure = u"空白票据包%1无法写入，未能导出:%2"_s.arg(emptyPackage, error);
        recordLastError(m_failure);
        return;
    }
    m_started = true;
}

PackageExporter::~PackageExporter()
{
    // An exporter destroyed without a call to finish() still puts its package in place, or
    // discards it, but the error is lost.
    finish();
}

// Closes the connection, then either moves the part onto the target or deletes it. The target is
// replaced by the last step only, so a failure before it leaves the old package file there.
bool PackageExporter::finish(QString* error)
{
    Db::close(m_connection);
    if (m_part.isEmpty())
        return !m_target.isEmpty() && QFileInfo::exists(m_target);
    // Emptied at once, so a second call, such as the destructor's, does not handle the part again.
    const QString part = std::exchange(m_part, QString());
    const auto discard = [&part](const QString& why, QString* error) {
        QFile::remove(part);
        if (error)
            *error = why;
        return false;
    };
    // An export in which every template failed leaves no package, and the error text is empty.
    // With nothing exported and nothing failed, the empty package is kept.
    if (!m_started || (m_exported == 0 && m_failed > 0))
        return discard(QString(), error);
    // A journal left beside the part belongs to it: without it the part is not whole.
    if (QFileInfo::exists(part + u"-journal"_s) || QFileInfo::exists(part + u"-wal"_s)) {
        QFile::remove(part + u"-journal"_s);
        QFile::remove(part + u"-wal"_s);
        return discard(m_target + u": "_s + WholeFile::reasonOf(0), error);
    }
    QString why;
    if (!WholeFile::settle(part, &why))
        return discard(m_target + u": "_s + why, error);
    // A journal an export stopped midway left beside the target belongs to the file now replaced: SQLite
    // would play it into the new package.
    for (const QString& leftover : {m_target + u"-journal"_s, m_target + u"-wal"_s}) {
        if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
            return discard(u"无法替换文件:"_s + leftover, error);
    }
    if (!WholeFile::rename(part, m_target, &why))
        return discard(m_target + u": "_s + why, error);
    return true;
}

// Gathers and checks everything from the local database first, then writes the template, its items
// and its options in one transaction. A failure there rolls back this template alone, and those
// already exported stay.
PackageExporter::Outcome PackageExporter::writeTemplate(const QString& fullName)
{
    Outcome out;
    const QString name = trimText(fullName);
    if (name.isEmpty())
        return out;
    // Set in advance, so that the early returns below count as failures; only the end of the
    // method changes it. A blank name has returned before this line.
    out.status = Status::Failed;

    std::optional<TemplateRecord> r;
    QList<QSqlRecord> items;
    QList<std::pair<QString, QString>> options;
    try {
        const std::optional<int> id = m_repository.idByFullName(name);
        r = id ? m_repository.load(*id) : std::nullopt;
        if (!r)
            return out;
        items = m_repository.storedItems(r->id);
        options = m_repository.allOptions(r->id);
    } catch (const DbError&) {
        return out;
    }
    // A template travels with its picture or not at all.
    const QString picturePath = m_repository.picturePath(r->imgFile);
    QByteArray picture;
    {
        QFile f(picturePath);
        // The size is tested before reading. A file that is missing or too large leaves the
        // picture empty, and checkPicture() refuses that.
        if (!picturePath.isEmpty() && f.open(QIODevice::ReadOnly) && f.size() <= kMaxPictureBytes)
            picture = f.readAll();
    }
    if (!checkPicture(picture).isEmpty()) {
        out.messages << u"图片获取失败,"_s + m_repository.imageFolder() + r->imgFile;
        return out;
    }

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        out.messages << u"导出失败，单据："_s + name;
        recordLastError(db.lastError().text());
        return out;
    }
    // The error text is an argument, so it is taken from the query before the rollback here can
    // change anything.
    const auto failWith = [&](const QString& message, const QString& error, bool record) {
        db.rollback();
        out.messages << message;
        if (record)
            recordLastError(error);
        return out;
    };
    QSqlQuery q(db);
    // The local database may hold the flag in either spelling; the package gets one of the two
    // constants.
    const bool isDefault = r->isDefault == TemplateNames::kDefault || r->isDefault == u"1"_s;
    if (!Db::exec(q,
                  u"insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, XMove, YMove, THeight, "
                  "TWidth, HVPrint, ImgFile, Visiable, CheckBoxs, IsCommon, ShowOrd, IsDefault, Img_Bytes, Ini_Text) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {r->id, r->typeName, r->kind(), r->typeDescribe, r->xMove.value, r->yMove.value, r->screenHeight.value,
                   r->screenWidth.value, r->hvPrint, r->imgFile, TemplateNames::kEnabled, r->checkBoxs,
                   TemplateNames::kCommon, u"0"_s, isDefault ? TemplateNames::kDefault : TemplateNames::kNotDefault,
                   picture, u" "_s}))
        return failWith(u"导出失败，单据："_s + name, q.lastError().text(), true);

    QStringList quoted;
    for (const QString& c : itemColumns())
        quoted << Db::quoteIdent(c);
    QSqlQuery insert(db);
    // One mark for the id and one for each of the 24 item columns, 25 in all. The statement is
    // prepared once and run for every item.
    const bool prepared = insert.prepare(u"insert into _ckControl (CheckTypeID, "_s + quoted.join(u", "_s)
                                         + u") values (?"_s + u", ?"_s.repeated(quoted.size()) + u")"_s);
    if (!prepared)
        return failWith(u"Export Controls Error:"_s + insert.lastError().text(), QString(), false);
    for (const QSqlRecord& item : items) {
        insert.bindValue(0, r->id);
        // Place 0 holds the id, so columns start at 1. Empty values get their defaults here, just
        // as entry() fills them on reading.
        for (int c = 0; c < itemColumns().size(); ++c)
            insert.bindValue(c + 1, itemValue(itemColumns().at(c), column(item, itemColumns().at(c))));
        if (!insert.exec())
            return failWith(u"Export Controls Error:"_s + insert.lastError().text(), QString(), false);
    }

    const QString configFailure = u"导出配置项目失败-"_s + name;
    // The constructor does not clear _Config, so rows the empty package holds under this id would
    // mix with the template's own options.
    if (!Db::exec(q, u"delete from _Config where CheckTypeId = ?"_s, {r->id}))
        return failWith(configFailure, q.lastError().text(), true);
    for (const auto& [dmName, dmValue] : options) {
        if (!Db::exec(q, u"insert into _Config (DMName, DMValue, CheckTypeId) values (?, ?, ?)"_s, {dmName, dmValue, r->id}))
            return failWith(configFailure, q.lastError().text(), true);
    }
    // Neither statement may still be active on the connection when the transaction commits.
    q.finish();
    insert.finish();
    if (!db.commit())
        return failWith(u"导出失败，单据："_s + name, db.lastError().text(), true);
    out.status = Status::Exported;
    return out;
}

PackageExporter::Outcome PackageExporter::exportTemplate(const QString& fullName)
{
    Outcome out = writeTemplate(fullName);
    // The comparison adds 0 or 1. finish() uses both counters to decide whether the package is
    // worth keeping.
    m_exported += out.status == Status::Exported;
    m_failed += out.status == Status::Failed;
    return out;
}
