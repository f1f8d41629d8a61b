/*
 * Turns the current row of a query result into template, item and dictionary structs, and fetches
 * single template items by template id and control name. The read functions wrap the query in a
 * Row, which finds columns through a ResultColumns and converts the stored values, so the query
 * must already stand on a row. TemplateItemReader keeps its own prepared statements and answers
 * either with one query per item or from the held rows of one template. A failed statement
 * surfaces as DbError, an absent item as an empty optional.
 */
#include "core/TemplateRows.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lengths.h"
#include "core/StoredRanges.h"

#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <limits>

// The record is taken on the first call and never refreshed, so one object must serve only one
// result layout. A missing column is cached too, as -1.
int ResultColumns::index(const QSqlQuery& q, const char* name)
{
    if (!m_read) {
        m_record = q.record();
        m_read = true;
    }
    auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        it = m_index.insert(name, m_record.indexOf(QLatin1String(name)));
    return *it;
}

// The query is held by reference and must outlive the Row. m_columns may point into this very
// object, which is why a Row can't be copied.
Row::Row(const QSqlQuery& q, ResultColumns* columns) : m_q(q), m_columns(columns ? columns : &m_own) {}

QVariant Row::field(const char* name) const
{
    const int i = m_columns->index(m_q, name);
    // An unknown column gives an invalid QVariant, which counts as null: text() then yields an
    // empty string and number() yields 0.
    return i < 0 ? QVariant() : m_q.value(i);
}

double Row::number(const char* name) const
{
    const QVariant v = field(name);
    if (v.isNull())
        return 0;
    // A whole number needs no round trip through its text; Val of it is the number.
    switch (v.typeId()) {
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::LongLong:
        return double(v.toLongLong());
    default:
        return Db::jetVal(v.toString());
    }
}

int Row::integer(const char* name) const
{
    const double v = std::trunc(number(name));
    // NaN would pass through the clamp, and converting it to int is undefined; infinity also gives
    // 0, not a limit.
    if (!std::isfinite(v))
        return 0;
    // Clamping comes before the cast because an out-of-range double has no defined int value:
    // 3000000000 becomes 2147483647, while 2.9 has already become 2 and -2.9 has become -2.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int Row::bounded(const char* name) const
{
    // The column name picks the unit, and with it the range, so the name passed here matters
    // beyond the lookup.
    return StoredRanges::clamp(StoredRanges::unitOf(QLatin1String(name)), std::trunc(number(name)));
}

TemplateRecord readTemplate(const QSqlQuery& q)
{
    const Row row(q);
    TemplateRecord r;
    r.id = row.integer("CheckTypeID");
    r.typeFirstName = row.text("TypeFirstName");
    r.typeDescribe = row.text("TypeDescribe");
    r.typeName = row.text("TypeName");
    r.imgFile = row.text("ImgFile");
    r.preImgUrl = row.text("PreImgURL");
    r.iniFile = row.text("IniFile");
    r.xMove = TenthMm(row.bounded("XMove"));
    r.yMove = TenthMm(row.bounded("YMove"));
    r.hvPrint = row.text("HVPrint");
    r.storedPaperWidth = TenthMm(row.bounded("PWidth"));
    r.storedPaperHeight = TenthMm(row.bounded("PHeight"));
    r.screenWidth = ScreenPx(row.bounded("TWidth"));
    r.screenHeight = ScreenPx(row.bounded("THeight"));
    r.visiable = row.text("Visiable");
    r.isDefault = row.text("IsDefault");
    r.isCommon = row.text("IsCommon");
    r.checkBoxs = row.text("CheckBoxs");
    r.showOrd = row.integer("ShowOrd");
    // Colours stay raw variants, so a NULL remains distinguishable from a stored 0.
    r.inputBgColor = row.field("InputBgColor");
    r.inputFtColor = row.field("InputFtColor");
    return r;
}

TemplateItem readItem(const QSqlQuery& q, ResultColumns* columns)
{
    const Row row(q, columns);
    TemplateItem it;
    it.rowId = row.integer("ID");
    it.templateId = row.integer("CheckTypeID");
    it.ctlName = row.text("CtlName");
    it.ctlCName = row.text("CtlCName");
    it.ctlType = row.text("CtlType");
    // Positions reach the conversion with their fraction, unlike the sizes below, which bounded()
    // truncates first.
    it.ctlX = tenthsFromStored(row.field("CtlX").toDouble());
    it.ctlY = tenthsFromStored(row.field("CtlY").toDouble());
    it.ctlW = TenthMm(row.bounded("CtlW"));
    it.ctlH = TenthMm(row.bounded("CtlH"));
    it.storedLineStep = TenthMm(row.bounded("CtlLH"));
    it.srcX = ScreenPx(row.bounded("SrcX"));
    it.srcY = ScreenPx(row.bounded("SrcY"));
    it.srcW = ScreenPx(row.bounded("SrcW"));
    it.srcH = ScreenPx(row.bounded("SrcH"));
    it.storedFontName = row.text("CtlFontName");
    it.fontSize = row.bounded("CtlFontSize");
    it.storedBreakFontSize = row.bounded("BreakFontSize");
    it.storedFontColor = row.text("CtlFontColor");
    it.bold = row.integer("Bold");
    it.italic = row.integer("Italic");
    it.underLine = row.integer("UnderLine");
    it.fitParam = row.text("FitParam");
    it.breakNum = row.text("BreakNum");
    it.showOrd = row.integer("ShowOrd");
    it.needShow = row.integer("NeedShow");
    it.needPrint = row.integer("NeedPrint");
    it.initValue = row.text("InitValue");
    return it;
}

DictItem readDictItem(const QSqlQuery& q, ResultColumns* columns)
{
    const Row row(q, columns);
    DictItem d;
    d.rowId = row.integer("ID");
    d.kind = row.text("CheckTypeName");
    d.ctlName = row.text("CtlName");
    d.ctlLabel = row.text("CtlLabel");
    d.storedType = row.text("CtlType");
    d.ctlData = row.text("CtlData");
    d.groups = row.text("Groups");
    d.printItem = row.integer("PrintItem");
    d.showOrd = row.integer("ShowOrd");
    return d;
}

namespace {

// NOCASE folds ASCII letters only.
QString asciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        // Lower case lies 32 above upper case, so 'a' (97) becomes 'A' (65), while 'ä' stays as it
        // is; QString::toUpper would change that too.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

} // namespace

// The SQL text isn't compared with the prepared one, so each query object must always be passed
// the same statement.
void TemplateItemReader::prepare(QSqlDatabase& db, QSqlQuery& query, const QString& sql)
{
    // The main connection is opened anew by a new run folder; the statement follows it.
    if (query.driver() == db.driver() && !query.lastQuery().isEmpty())
        return;
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        const QString error = query.lastError().text();
        // An empty query has no last statement, so the next call prepares again instead of reusing
        // the failed one.
        query = QSqlQuery();
        throw DbError(error);
    }
}

// Switching either way drops the held rows; calling it with true again therefore forces a fresh
// read.
void TemplateItemReader::holdTemplates(bool on)
{
    m_hold = on;
    m_held = false;
    m_rows.clear();
}

std::optional<TemplateItem> TemplateItemReader::item(int id, const QString& ctlName)
{
    QSqlDatabase db = AppCore::instance().database();
    if (!db.isOpen())
        throw DbError(db.lastError().text());
    if (!m_hold)
        return readOne(db, id, ctlName);
    // m_held is separate from the rows so that a template without items is remembered as well and
    // not queried for every name.
    if (!m_held || m_heldId != id) {
        prepare(db, m_all, QStringLiteral("select * from ckControl where CheckTypeID = ? order by ID"));
        m_all.bindValue(0, id);
        if (!m_all.exec()) {
            const QString error = m_all.lastError().text();
            m_all = QSqlQuery();
            throw DbError(error);
        }
        m_rows.clear();
        // One column lookup serves all rows of this execution.
        ResultColumns columns;
        while (m_all.next()) {
            TemplateItem it = readItem(m_all, &columns);
            const QString key = asciiUpper(it.ctlName);
            // The first row wins, as in readOne: with IDs 5 and 9 named "Amt" and "AMT", both keys
            // are "AMT" and ID 5 is kept.
            if (!m_rows.contains(key))
                m_rows.insert(key, std::move(it));
        }
        // Ends the read but keeps the statement prepared for the next template.
        m_all.finish();
        m_heldId = id;
        m_held = true;
    }
    const auto it = m_rows.constFind(asciiUpper(ctlName));
    if (it == m_rows.constEnd())
        return std::nullopt;
    return *it;
}

// Here the database compares the names, and only the row with the lowest ID is used.
std::optional<TemplateItem> TemplateItemReader::readOne(QSqlDatabase& db, int id, const QString& ctlName)
{
    prepare(db, m_query, QStringLiteral("select * from ckControl where CheckTypeID = ? and CtlName = ? order by ID"));
    m_query.bindValue(0, id);
    m_query.bindValue(1, ctlName);
    if (!m_query.exec()) {
        const QString error = m_query.lastError().text();
        m_query = QSqlQuery();
        throw DbError(error);
    }
    std::optional<TemplateItem> out;
    if (m_query.next())
        out = readItem(m_query);
    // No read stays open between items: a writer must not wait on the print loop.
    m_query.finish();
    return out;
}
