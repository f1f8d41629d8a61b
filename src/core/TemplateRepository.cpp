/*
 * Reads and changes the templates in CKTypeTable, with their print items in ckControl, their
 * options in DMTable and the dictionary NameDict, which is tied to templates by kind and to items
 * by name. Methods ask database() for the connection at the moment they run, so an object follows
 * either the application's main connection or the one it was given. A change made of several
 * statements runs in a local Transaction that rolls back unless committed. Picture files are
 * outside that protection, so cloning copies the file just before the commit and deleting removes
 * it just after. The TemplateNames functions build and take apart the names that the lookups,
 * clones and renames rely on.
 */
#include "core/TemplateRepository.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/Lookups.h"
#include "core/TemplateRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace TemplateNames {

// Drops these characters wherever they stand, not only at the ends: "A (1)%" becomes "A1".
// Brackets must go because kindFromTypeName and renameDefaultAnswer use them to find where the
// kind ends.
static QString removeNameCharacters(QString text)
{
    static const QString removed = QStringLiteral("()（）'%*? ");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!removed.contains(c))
            out += c;
    }
    return out;
}

// The result can be empty, for instance for "()"; cloneTemplate and rename answer
// NameStatus::Invalid then.
QString cleanVariantName(const QString& text)
{
    return removeNameCharacters(trimText(text));
}

// Full-width commas become ASCII ones first, since tickCaptions splits only at those: "a b，c"
// gives "ab,c". Empty places between commas stay, so the captions keep their positions.
QString cleanCheckBoxCaptions(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("，"), QStringLiteral(","));
    return removeNameCharacters(t);
}

// A caption's position tells which tick box it belongs to, so empty parts are kept: "a,,b" gives
// three captions. A shorter list is not filled up.
QStringList tickCaptions(const QString& checkBoxs)
{
    // Splitting an empty text would give one empty caption instead of none.
    if (checkBoxs.isEmpty())
        return {};
    // Captions beyond the first kTickItems are dropped.
    QStringList parts = checkBoxs.split(QLatin1Char(','));
    if (parts.size() > kTickItems)
        parts.resize(kTickItems);
    return parts;
}

// Joins the two with full-width brackets, "A" and "B" to "A（B）"; kindFromTypeName gets the kind
// back from that form.
QString fullName(const QString& kind, const QString& variant)
{
    return kind + QStringLiteral("（") + variant + QStringLiteral("）");
}

// The full-width bracket is looked for first, even when an ASCII one stands before it: "A(1)（B）"
// gives "A(1)", while "A(1)" gives "A". Without a bracket, or with one at the very start, the kind
// is empty.
QString kindFromTypeName(const QString& typeName)
{
    qsizetype at = typeName.indexOf(QStringLiteral("（"));
    if (at < 0)
        at = typeName.indexOf(QLatin1Char('('));
    if (at < 0)
        return QString();
    return typeName.left(at);
}

// Takes the kind and one bracket of each sort out of the full name, so "A（B）" with kind "A" leaves
// "B". Only the first occurrence of each goes; a kind repeated inside the variant stays. The
// method rename compares the answer with this text to see that nothing was changed.
QString renameDefaultAnswer(const QString& typeName, const QString& kind)
{
    QString answer = typeName;
    if (!kind.isEmpty()) {
        const qsizetype at = answer.indexOf(kind);
        if (at >= 0)
            answer.remove(at, kind.size());
    }
    for (const QString& bracket : {QStringLiteral("（"), QStringLiteral("）")}) {
        const qsizetype at = answer.indexOf(bracket);
        if (at >= 0)
            answer.remove(at, bracket.size());
    }
    return answer;
}

// Code "X" and id 12 give "X12.jpg"; the id keeps pictures of one kind apart.
QString clonePictureName(const QString& kindCode, int id)
{
    return kindCode + QString::number(id) + QStringLiteral(".jpg");
}

// A kind without a code gets the prefix "img", so id 12 gives "img12.jpg" rather than a name of
// digits alone.
QString packagePictureName(const QString& kindCode, int id)
{
    return clonePictureName(kindCode.isEmpty() ? QStringLiteral("img") : kindCode, id);
}

QString cacheFileName(int id)
{
    return QString::number(id) + QStringLiteral(".ini");
}

// The mark counts anywhere in the name and in either letter case. deleteTemplate keeps such files
// even when the template naming them goes.
bool isSystemPicture(const QString& fileName)
{
    return fileName.contains(QStringLiteral("SYS_"), Qt::CaseInsensitive);
}

// Accepts only names that stay inside the folder they are appended to: no separators, no drive
// colon and no "..", which also refuses a name such as "a..b.jpg". cloneTemplate and
// deleteTemplate ask this before they touch a file named by the database.
bool isBareFileName(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName.contains(QStringLiteral("..")))
        return false;
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QLatin1Char(':')))
        return false;
    for (const QChar c : fileName) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace TemplateNames

using namespace TemplateNames;

// A row whose TypeFirstName is empty still has a kind when its full name holds a bracket; without
// one the result is empty.
QString TemplateRecord::kind() const
{
    return typeFirstName.isEmpty() ? kindFromTypeName(typeName) : typeFirstName;
}

// An empty ImgFile stands for the default picture, which is why deleteTemplate and
// removeOrphanPictures count such rows as users of that file.
QString TemplateRecord::pictureFile() const
{
    return imgFile.isEmpty() ? kDefaultPicture : imgFile;
}

// Only the exact text "1" prints landscape; showsLandscape is wider and takes anything but an
// empty text and "0".
bool TemplateRecord::printsLandscape() const
{
    return hvPrint == QLatin1String("1");
}

bool TemplateRecord::showsLandscape() const
{
    return !hvPrint.isEmpty() && hvPrint != QLatin1String("0");
}

QString TemplateItem::fontName() const
{
    return storedFontName.isEmpty() ? kDefaultFont : storedFontName;
}

QString TemplateItem::fontColor() const
{
    return storedFontColor.isEmpty() ? kWindowTextColor : storedFontColor;
}

// Zero means that no wrap width is set. That covers a text with anything but digits, a number
// textToInt cannot give, and "0" itself; "12" gives 12.
int TemplateItem::wrapWidth() const
{
    if (!isDigitsText(breakNum))
        return 0;
    const std::optional<int> n = textToInt(breakNum);
    return n && *n >= 1 ? *n : 0;
}

// The stored type is trimmed and put in upper case, so that callers can compare it with fixed
// words; an empty one counts as "TEXT".
QString DictItem::type() const
{
    const QString t = upperAscii(trimText(storedType));
    return t.isEmpty() ? QStringLiteral("TEXT") : t;
}

namespace {

// One transaction; rolled back unless committed.
class Transaction {
public:
    // When the transaction cannot begin, the constructor throws and the destructor does not run,
    // so nothing is rolled back that was never started.
    explicit Transaction(QSqlDatabase db) : m_db(std::move(db))
    {
        if (!m_db.transaction())
            throw DbError(m_db.lastError().text());
    }
    // This is what undoes the work when an exception or an early return leaves the scope before
    // commit().
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    void commit()
    {
        // Set before the attempt, because a failed commit is rolled back right here and the
        // destructor must not do it a second time.
        m_done = true;
        if (!m_db.commit()) {
            // The text is taken before the rollback, which may replace the connection's last
            // error.
            const QString text = m_db.lastError().text();
            m_db.rollback();
            throw DbError(text);
        }
    }

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

void run(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    runOrThrow(q, sql, values);
}

// The columns a clone copies, as the tables name them.
const QStringList kClonedTemplateColumns = {
    QStringLiteral("XMove"), QStringLiteral("YMove"), QStringLiteral("THeight"), QStringLiteral("TWidth"),
    QStringLiteral("HVPrint"), QStringLiteral("Visiable"), QStringLiteral("CheckBoxs"), QStringLiteral("ShowOrd"),
    QStringLiteral("IsCommon"), QStringLiteral("PWidth"), QStringLiteral("PHeight"), QStringLiteral("InputBgColor"),
    QStringLiteral("InputFtColor")};
// CheckTypeID and ID are left out on purpose: the clone's insert supplies the new template's id
// and leaves ID to the table, so copied rows never claim the source's row numbers.
const QStringList kClonedItemColumns = {
    QStringLiteral("CtlName"), QStringLiteral("CtlCName"), QStringLiteral("CtlX"), QStringLiteral("CtlY"),
    QStringLiteral("CtlH"), QStringLiteral("CtlW"), QStringLiteral("CtlLH"), QStringLiteral("SrcX"),
    QStringLiteral("SrcY"), QStringLiteral("SrcH"), QStringLiteral("SrcW"), QStringLiteral("CtlFontName"),
    QStringLiteral("CtlFontSize"), QStringLiteral("BreakFontSize"), QStringLiteral("CtlFontColor"),
    QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("UnderLine"), QStringLiteral("FitParam"),
    QStringLiteral("BreakNum"), QStringLiteral("ShowOrd"), QStringLiteral("NeedShow"), QStringLiteral("NeedPrint"),
    QStringLiteral("CtlType"), QStringLiteral("InitValue")};

// The listed columns that the table really has (an older database may lack some), bracketed.
QStringList presentColumns(const QSqlDatabase& db, const QString& table, const QStringList& wanted)
{
    QStringList out;
    // The order of wanted is kept. cloneTemplate puts the same list on both sides of an insert
    // from a select, where columns pair up by position.
    for (const QString& c : wanted) {
        const QString real = Db::realColumnName(db, table, c);
        if (!real.isEmpty())
            out << Db::quoteIdent(real);
    }
    return out;
}

} // namespace

TemplateRepository::TemplateRepository() : m_useMain(true) {}

// The path gets its closing slash here because imageFolder() only appends to it. An empty path
// stays empty, which makes the picture folder "Image/" relative to the working directory.
TemplateRepository::TemplateRepository(const QSqlDatabase& db, const QString& runPath) : m_db(db), m_runPath(runPath)
{
    if (!m_runPath.isEmpty() && !m_runPath.endsWith(QLatin1Char('/')))
        m_runPath += QLatin1Char('/');
}

// The main connection is looked up on each call and not kept, so a repository made early uses the
// connection the application has now.
QSqlDatabase TemplateRepository::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

QString TemplateRepository::imageFolder() const
{
    const QString run = m_useMain ? AppCore::instance().runPath() : m_runPath;
    return run + QStringLiteral("Image/");
}

std::optional<TemplateRecord> TemplateRepository::load(int id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from CKTypeTable where CheckTypeID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return readTemplate(q);
}

// Rows come in the order of their ID. The ResultColumns object is shared by the rows of this one
// result and starts fresh with each query.
QList<TemplateItem> TemplateRepository::items(int id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from ckControl where CheckTypeID = ? order by ID"), {id});
    QList<TemplateItem> out;
    ResultColumns columns;
    while (q.next())
        out << readItem(q, &columns);
    return out;
}

// When a template holds the same name twice, the row with the lowest ID is taken; saveItemColumn,
// by contrast, refuses such a pair.
std::optional<TemplateItem> TemplateRepository::item(int id, const QString& ctlName) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from ckControl where CheckTypeID = ? and CtlName = ? order by ID"), {id, ctlName});
    if (!q.next())
        return std::nullopt;
    return readItem(q);
}


// ID settles the order of entries with equal ShowOrd, so the list comes out the same each time.
QList<DictItem> TemplateRepository::dictItems(const QString& kind) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from NameDict where CheckTypeName = ? order by ShowOrd, ID"), {kind});
    QList<DictItem> out;
    ResultColumns columns;
    while (q.next())
        out << readDictItem(q, &columns);
    return out;
}

namespace {

// Nothing means that there was no row; a row holding NULL gives 0.
std::optional<int> firstId(QSqlQuery& q)
{
    if (q.next())
        return q.value(0).toInt();
    return std::nullopt;
}

QStringList firstColumn(QSqlQuery& q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    // next() returns false both at the end and on a failed read, so without this check a list cut
    // short would pass for a whole one.
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    return out;
}

// The first column of the first row a statement gives.
std::optional<int> firstIdOf(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    run(q, sql, values);
    return firstId(q);
}

// The first column of every row a statement gives.
QStringList firstColumnOf(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    run(q, sql, values);
    return firstColumn(q);
}

} // namespace

// Tries the two name columns first and then the full name, which finds a row with "A（B）" in
// TypeName though its TypeFirstName is empty. Duplicates give the lowest id; 0 means that neither
// way found a template.
int TemplateRepository::idByKindAndVariant(const QString& kind, const QString& variant) const
{
    if (const std::optional<int> id =
            firstIdOf(database(),
                      QStringLiteral("select CheckTypeID from CKTypeTable where TypeFirstName = ? and TypeDescribe = ? "
                                     "order by CheckTypeID limit 1"),
                      {kind, variant}))
        return *id;
    return idByFullName(fullName(kind, variant)).value_or(0);
}

// rowId is NameDict.ID, not a template id. An id that is not there changes nothing and raises no
// error.
void TemplateRepository::setDictTexts(int rowId, const QString& label, const QString& data)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update NameDict set CtlLabel = ?, CtlData = ? where ID = ?"), {label, data, rowId});
}

std::optional<int> TemplateRepository::idByFullName(const QString& name) const
{
    return firstIdOf(database(),
                     QStringLiteral("select CheckTypeID from CKTypeTable where TypeName = ? order by CheckTypeID limit 1"),
                     {name});
}

// Gives both columns as stored, so the first may be empty where TemplateRecord::kind() would fall
// back on the full name.
std::optional<std::pair<QString, QString>> TemplateRepository::kindColumns(const QVariant& id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select TypeFirstname,TypeName from ckTypeTable where CheckTypeId=?"), {id});
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toString(), q.value(1).toString()};
}

// The kind of the dictionary's first row by ID; an empty text when the dictionary has no rows.
QString TemplateRepository::firstKind() const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select CheckTypeName from NameDict order by ID limit 1"));
    return q.next() ? q.value(0).toString() : QString();
}

// Kinds come from the dictionary, so one without any template is listed too. PINYIN is no
// collation of SQLite's own: it must be registered on the connection, or this statement and the
// others sorting by it fail.
QStringList TemplateRepository::kinds() const
{
    return firstColumnOf(database(),
                         QStringLiteral("select distinct CheckTypeName from NameDict order by CheckTypeName collate PINYIN"));
}

// distinct works on the pair of name and default mark, so a variant stored both as default and as
// not default comes out twice.
QList<TemplateRepository::Variant> TemplateRepository::commonVariants(const QString& kind) const
{
    QSqlQuery q(database());
    run(q,
        QStringLiteral("select distinct TypeDescribe, IsDefault from CKTypeTable where Visiable = ? "
                       "and IsCommon = ? and TypeFirstName = ? order by TypeDescribe collate PINYIN, IsDefault"),
        {kEnabled, kCommon, kind});
    QList<Variant> out;
    while (q.next())
        out << Variant{q.value(0).toString(), q.value(1).toString() == kDefault};
    return out;
}

// Unlike commonVariants this ignores IsCommon and does not fold equal names together.
QStringList TemplateRepository::enabledVariants(const QString& kind) const
{
    return firstColumnOf(database(),
                         QStringLiteral("select TypeDescribe from CKTypeTable where TypeFirstName = ? and Visiable = ? "
                                        "order by TypeDescribe collate PINYIN"),
                         {kind, kEnabled});
}

// An empty kind means all kinds here, not rows whose kind is empty.
QStringList TemplateRepository::enabledFullNames(const QString& kind) const
{
    if (kind.isEmpty())
        return firstColumnOf(
            database(), QStringLiteral("select TypeName from CKTypeTable where Visiable = ? order by TypeName collate PINYIN"),
            {kEnabled});
    return firstColumnOf(database(),
                         QStringLiteral("select TypeName from CKTypeTable where TypeFirstName = ? and Visiable = ? "
                                        "order by TypeName collate PINYIN"),
                         {kind, kEnabled});
}

// Visiable is not asked for, so a default that is hidden is found as well; firstEnabledId is the
// lookup that leaves hidden templates out.
std::optional<int> TemplateRepository::defaultId(const QString& kind) const
{
    return firstIdOf(database(),
                     QStringLiteral("select CheckTypeID from CKTypeTable where TypeFirstName = ? and IsDefault = ? "
                                    "order by CheckTypeID limit 1"),
                     {kind, kDefault});
}

std::optional<int> TemplateRepository::firstEnabledId(const QString& kind) const
{
    return firstIdOf(database(),
                     QStringLiteral("select CheckTypeID from CKTypeTable where TypeFirstName = ? and Visiable = ? "
                                    "order by CheckTypeID limit 1"),
                     {kind, kEnabled});
}

// Looks at the two name columns only, without the fallback on the full name that
// idByKindAndVariant has.
bool TemplateRepository::exists(const QString& kind, const QString& variant) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select 1 from CKTypeTable where TypeFirstName = ? and TypeDescribe = ? limit 1"),
        {kind, variant});
    return q.next();
}

// Takes the offset of a single template, the first in ascending order of IsCommon, then IsDefault,
// then id. Hidden ones take part, a NULL offset reads as 0, and nothing is returned only when the
// kind has no template.
std::optional<std::pair<TenthMm, TenthMm>> TemplateRepository::usualOffset(const QString& kind) const
{
    QSqlQuery q(database());
    run(q,
        QStringLiteral("select XMove, YMove from CKTypeTable where TypeFirstName = ? "
                       "order by IsCommon collate PINYIN, IsDefault collate PINYIN, CheckTypeID limit 1"),
        {kind});
    if (!q.next())
        return std::nullopt;
    return std::pair{TenthMm(q.value(0).toInt()), TenthMm(q.value(1).toInt())};
}

// One above the highest id in use: 17 gives 18. The number is not reserved, so it holds only until
// another row is written.
qint64 TemplateRepository::newId() const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select max(CheckTypeID)+1 as MaxId from CKTypeTable"));
    // max() over an empty table still gives a row, with NULL in it; that case falls through to 1.
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toLongLong();
    return 1;
}

// The distance is absolute, so the order of a and b does not matter: 120 and 450 tenths give 330
// either way. Fewer than two rows give nothing rather than 0.
std::optional<TenthMm> TemplateRepository::itemDistance(int id, const QString& a, const QString& b) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select CtlX from ckControl where CheckTypeID = ? and (CtlName = ? or CtlName = ?)"),
        {id, a, b});
    QList<TenthMm> xs;
    while (xs.size() < 2 && q.next())
        xs.append(tenthsFromStored(q.value(0).toDouble()));
    // Tells a failed read from an item that is simply not there.
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    if (xs.size() < 2)
        return std::nullopt;
    return TenthMm(qAbs((xs.at(0) - xs.at(1)).value));
}

// Stores the cache's file name, "12.ini" for id 12; resetCaches empties the column again.
void TemplateRepository::markCacheBuilt(int id)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set IniFile = ? where CheckTypeID = ?"), {cacheFileName(id), id});
}

// Only options whose name begins with "cfg"; SQLite's like ignores ASCII letter case by default,
// so "CFG" counts as well. allOptions gives them without this filter.
QList<std::pair<QString, QString>> TemplateRepository::configOptions(int id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select DMName, DMValue from DMTable where CheckTypeID = ? and DMName like 'cfg%' order by ID"),
        {id});
    QList<std::pair<QString, QString>> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// No row gives nothing, while a row with a NULL value gives an empty text, so callers can tell an
// unset option from an empty one. SQLite has no ucase of its own; the connection must provide that
// function.
std::optional<QString> TemplateRepository::option(int id, const QString& name) const
{
    QSqlQuery q(database());
    run(q,
        QStringLiteral("select DMValue from DMTable where CheckTypeID = ? and ucase(DMName) = ucase(?) "
                       "order by ID limit 1"),
        {id, name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// Updates the row that option() would read, the one with the lowest ID under that name in any
// letter case, and inserts one when there is none. It opens no transaction, which lets setOptions
// call it inside its own.
void TemplateRepository::setOption(int id, const QString& name, const QString& value)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select ID from DMTable where CheckTypeID = ? and ucase(DMName) = ucase(?) order by ID limit 1"),
        {id, name});
    const QVariant rowId = q.next() ? q.value(0) : QVariant();
    // Ends the read before the same query object is used to write to the table.
    q.finish();
    if (rowId.isValid())
        run(q, QStringLiteral("update DMTable set DMValue = ? where ID = ?"), {value, rowId});
    else
        run(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"), {id, name, value});
}

// All values are stored or none. A name given twice ends with its later value, since the second
// call finds the row the first one wrote.
void TemplateRepository::setOptions(int id, const QList<QPair<QString, QString>>& values)
{
    Transaction t(database());
    for (const auto& [name, value] : values)
        setOption(id, name, value);
    t.commit();
}

// Groups by value and template, so two templates with the same value give it twice, and those with
// higher ids come first: with ids 3 and 7, the values of 7 lead.
QStringList TemplateRepository::optionValues(const QString& name, const QList<int>& ids) const
{
    // Without ids there is nothing to look for, and the list of marks would be empty.
    if (ids.isEmpty())
        return {};
    QStringList marks;
    // The name goes in first because its mark stands before those of the ids in the statement.
    QVariantList values{name};
    for (const int id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    return firstColumnOf(
        database(),
        QStringLiteral("select DMValue, CheckTypeID from DMTable where DMName = ? collate nocase and CheckTypeID in (")
            + marks.join(QLatin1Char(','))
            + QStringLiteral(") group by DMValue, CheckTypeID order by CheckTypeID desc, DMValue collate PINYIN"),
        values);
}

// Gives the row with every column of the table, for callers that need the values as stored; item()
// returns them read into a TemplateItem.
std::optional<QSqlRecord> TemplateRepository::storedItem(int id, const QString& ctlName) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from ckControl where CheckTypeID = ? and CtlName = ? order by ID"), {id, ctlName});
    if (!q.next())
        return std::nullopt;
    return q.record();
}

// Works in up to three steps: an update that touches the row only if some value differs, a check
// whether the row exists when nothing was updated, and an insert when it does not. Nothing
// therefore means that the row already held all the values or that the insert wrote none.
TemplateRepository::DesignSave TemplateRepository::saveDesignItem(int id, const QString& ctlName,
                                                                  const DesignItemValues& v)
{
    // One spelling serves the update, the check and the insert, so that the check cannot miss a
    // row the insert would double.
    const QString name = upperAscii(ctlName);
    const std::pair<const char*, QVariant> columns[] = {
        {"CtlX", v.ctlX},         {"CtlY", v.ctlY},         {"CtlLH", v.ctlLH},         {"SrcX", v.srcX},
        {"SrcY", v.srcY},         {"SrcW", v.srcW},         {"SrcH", v.srcH},           {"NeedPrint", v.needPrint},
        {"NeedShow", v.needShow}, {"CtlFontName", v.fontName}, {"CtlFontSize", v.fontSize}, {"InitValue", v.initValue},
        {"Bold", v.bold},         {"Italic", v.italic},     {"UnderLine", v.underLine}, {"FitParam", v.fitParam},
        {"BreakFontSize", v.breakFontSize}, {"BreakNum", v.breakNum},
    };
    // The two lists are filled side by side: sets holds the assignments, same the comparisons that
    // tell whether a row already has these values.
    QStringList sets, same;
    QVariantList values, unchanged;
    // A text column left empty reads the same whether it holds NULL or ''.
    static const QStringList texts = {QStringLiteral("CtlFontName"), QStringLiteral("InitValue"),
                                      QStringLiteral("FitParam"), QStringLiteral("BreakNum")};
    for (const auto& [column, value] : columns) {
        const QString c = QLatin1String(column);
        sets << c + QStringLiteral(" = ?");
        // Plain "=" gives NULL when a side is NULL, and the row would then never count as
        // different; "is" compares NULL as a value, and the text columns fold it into ''.
        same << (texts.contains(c) ? QStringLiteral("ifnull(") + c + QStringLiteral(", '') = ifnull(?, '')")
                                   : c + QStringLiteral(" is ?"));
        values << value;
        unchanged << value;
    }
    // The binding order follows the marks in the SQL: 18 new values, then id and name, then the
    // same 18 for the comparison, 38 in all. A column added to the table above keeps this in step
    // by itself.
    values << id << name;
    values += unchanged;
    // A row that already holds every value is left alone: nothing changed, nothing is written.
    QSqlQuery q(database());
    run(q,
        QStringLiteral("update ckControl set ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" where CheckTypeID = ? and CtlName = ? and not (") + same.join(QStringLiteral(" and "))
            + QStringLiteral(")"),
        values);
    // No affected row can mean equal values or a missing row; the select below tells the two
    // apart.
    if (q.numRowsAffected() > 0)
        return DesignSave::Updated;
    run(q, QStringLiteral("select 1 from ckControl where CheckTypeID = ? and CtlName = ?"), {id, name});
    if (q.next())
        return DesignSave::Nothing;
    // A new row starts with fixed sizes, 20 for SrcH and 100 for SrcW, and takes
    // insertBreakFontSize where an update takes breakFontSize. CtlCName is written only here;
    // updates leave it alone.
    run(q,
        QStringLiteral("insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlX, CtlY, CtlLH, SrcX, SrcY, SrcH, "
                       "SrcW, NeedPrint, NeedShow, CtlFontName, Bold, Italic, UnderLine, FitParam, BreakNum, "
                       "CtlFontSize, BreakFontSize) values (?, ?, ?, ?, ?, ?, ?, ?, 20, 100, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?)"),
        {id, name, v.ctlCName, v.ctlX, v.ctlY, v.ctlLH, v.srcX, v.srcY, v.needPrint, v.needShow, v.fontName, v.bold,
         v.italic, v.underLine, v.fitParam, v.breakNum, v.fontSize, v.insertBreakFontSize});
    return q.numRowsAffected() > 0 ? DesignSave::Inserted : DesignSave::Nothing;
}

// The captions are stored as given, without the cleaning of cleanCheckBoxCaptions. False means
// that there is no such template; writing the same text again still counts as a change in SQLite.
bool TemplateRepository::setCheckBoxs(int id, const QString& captions)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set CheckBoxs = ? where CheckTypeID = ?"), {captions, id});
    return q.numRowsAffected() > 0;
}

namespace {

// One bound mark per name: "?,?,…".
QString nameMarks(const QStringList& names, QVariantList& values)
{
    QStringList marks;
    // Names are appended behind whatever values holds already, so the marks must stand in the
    // statement after those of the earlier values; columnExtreme puts its id in first for that
    // reason.
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        values << name;
    }
    return marks.join(QLatin1Char(','));
}

} // namespace

// Collects the distinct values stored under any of the names, across all templates and the common
// rows. A negative limit means no limit, and 0 gives an empty list.
QStringList TemplateRepository::dictionaryValues(const QStringList& names, int limit) const
{
    if (names.isEmpty())
        return {};
    QVariantList values;
    QString sql = QStringLiteral("select distinct DMValue from DMTable where DMName in (") + nameMarks(names, values)
                  + QStringLiteral(")");
    if (limit >= 0) {
        sql += QStringLiteral(" limit ?");
        values << limit;
    }
    QSqlQuery q(database());
    run(q, sql, values);
    QStringList out;
    while (q.next()) {
        // NULL is dropped after the limit was applied, so the list can be one shorter than the
        // limit though more values exist.
        if (!q.value(0).isNull())
            out << q.value(0).toString();
    }
    return out;
}

// Rows with CheckTypeID 0 belong to all templates together; only those are searched here.
bool TemplateRepository::hasCommonValue(const QStringList& names, const QString& value) const
{
    if (names.isEmpty())
        return false;
    QVariantList values;
    const QString marks = nameMarks(names, values);
    // The value's mark comes after the list of names, so it is bound last.
    values << value;
    QSqlQuery q(database());
    run(q, QStringLiteral("select 1 from DMTable where CheckTypeID = 0 and DMName in (") + marks
               + QStringLiteral(") and DMValue = ? limit 1"),
        values);
    return q.next();
}

// Inserts without looking for an equal row; hasCommonValue is the way to ask for one beforehand.
bool TemplateRepository::addCommonValue(const QString& name, const QString& value)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, ?, ?)"), {name, value});
    return q.numRowsAffected() > 0;
}

// Writes Visiable alone, so a hidden template keeps its default and common marks.
bool TemplateRepository::setEnabled(int id, bool enabled)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set Visiable = ? where CheckTypeID = ?"),
        {enabled ? kEnabled : kHidden, id});
    return q.numRowsAffected() > 0;
}

// Clears the mark for the whole kind and then sets it on this template, in one transaction, so
// that no reader finds the kind between the two steps without its default. Returns the kind, or
// nothing when the template does not exist.
std::optional<QString> TemplateRepository::makeDefault(int id)
{
    const std::optional<TemplateRecord> r = load(id);
    if (!r)
        return std::nullopt;
    const QString kind = r->kind();
    QSqlDatabase db = database();
    Transaction t(db);
    {
        QSqlQuery q(db);
        // Must come first: run after the next statement, it would clear the mark just set.
        run(q, QStringLiteral("update CKTypeTable set IsDefault = ? where TypeFirstName = ?"), {kNotDefault, kind});
        // A default is made enabled and common as well; setOrdinary keeps to the same rule by
        // refusing it.
        run(q, QStringLiteral("update CKTypeTable set IsDefault = ?, Visiable = ?, IsCommon = ? where CheckTypeID = ?"),
            {kDefault, kEnabled, kCommon, id});
    }
    t.commit();
    return kind;
}

// Marking a template common also enables it, so a hidden one comes back into use.
TemplateRepository::CommonResult TemplateRepository::setCommon(int id)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set Visiable = ?, IsCommon = ? where CheckTypeID = ?"),
        {kEnabled, kCommon, id});
    return q.numRowsAffected() > 0 ? CommonResult::Written : CommonResult::NotFound;
}

// Takes the common mark away, but enables the template as setCommon does.
TemplateRepository::CommonResult TemplateRepository::setOrdinary(int id)
{
    const std::optional<TemplateRecord> r = load(id);
    if (!r)
        return CommonResult::NotFound;
    // The default of a kind has to stay common; another template must be made the default first.
    if (r->isDefaultOfKind())
        return CommonResult::RefusedDefault;
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set Visiable = ?, IsCommon = ? where CheckTypeID = ?"),
        {kEnabled, kOrdinary, id});
    return q.numRowsAffected() > 0 ? CommonResult::Written : CommonResult::NotFound;
}

// Copies a template under a new variant name of the same kind: its row, its items and its picture.
// Everything that can be refused without writing is checked before the transaction opens. Expected
// refusals come back as a status, while damaged or missing data throws; options in DMTable are not
// copied.
TemplateRepository::CloneResult TemplateRepository::cloneTemplate(int sourceId, const QString& answer)
{
    CloneResult result;
    const std::optional<TemplateRecord> source = load(sourceId);
    if (!source) {
        result.status = NameStatus::NotFound;
        return result;
    }
    // An empty answer or the source's own name asks for no copy, so the result goes back as it was
    // constructed.
    if (answer.isEmpty() || answer == source->typeDescribe)
        return result;
    const QString variant = cleanVariantName(answer);
    if (variant.isEmpty()) {
        result.status = NameStatus::Invalid;
        return result;
    }
    QSqlDatabase db = database();
    Lookups lookups(db);
    const QString kind = source->kind();
    if (lookups.CheckTypeExists(kind, variant)) {
        result.status = NameStatus::Exists;
        return result;
    }
    // The code begins the new picture's file name, so a kind without one stops here, before
    // anything is written.
    const QString code = Lookups::typeCodeByTypeName(kind);
    if (code.isEmpty())
        throw TemplateError(QStringLiteral("没有找到模板的主类型编码:") + kind);

    // The picture is copied from a bare name only; an empty ImgFile shows the default picture.
    const QString sourcePicture = source->pictureFile();
    // ImgFile comes from the database; a name with a path in it could otherwise make the copy read
    // a file outside the picture folder.
    if (!isBareFileName(sourcePicture))
        throw TemplateError(QStringLiteral("图片文件名无效:") + sourcePicture);
    const QString from = picturePath(sourcePicture);
    if (from.isEmpty())
        throw TemplateError(QStringLiteral("找不到模板图片:") + imageFolder() + sourcePicture);

    // Opened before the new id is found, so that finding it and using it belong to one
    // transaction. Each throw below rolls back through t.
    Transaction t(db);
    QString idText;
    lookups.loadMaxNewCheckTypeId(idText);
    const int newId = idText.toInt();
    const QString picture = clonePictureName(code, newId);
    {
        QSqlQuery q(db);
        // Guards against an id that is taken after all, as the number comes from a lookup and not
        // from the table itself.
        run(q, QStringLiteral("select count(*) from CKTypeTable where CheckTypeID = ?"), {newId});
        if (q.next() && q.value(0).toInt() > 0)
            throw TemplateError(QStringLiteral("模板已经存在，Id=") + QString::number(newId));
        // The copied columns follow the six new values on both sides. With XMove and YMove present
        // the statement ends in "IsDefault, [XMove], [YMove]) select ?, ?, ?, ?, ?, ?, [XMove],
        // [YMove] from CKTypeTable where CheckTypeID = ?", and sourceId is bound last. The clone
        // starts as not default, whatever its source is.
        const QStringList copied = presentColumns(db, QStringLiteral("CKTypeTable"), kClonedTemplateColumns);
        const QString list = copied.isEmpty() ? QString() : QStringLiteral(", ") + copied.join(QStringLiteral(", "));
        run(q,
            QStringLiteral("insert into CKTypeTable (CheckTypeID, ImgFile, TypeFirstName, TypeName, TypeDescribe, "
                           "IsDefault")
                + list + QStringLiteral(") select ?, ?, ?, ?, ?, ?") + list
                + QStringLiteral(" from CKTypeTable where CheckTypeID = ?"),
            {newId, picture, kind, fullName(kind, variant), variant, kNotDefault, sourceId});
        // The source was loaded before the transaction began and may have gone since.
        if (q.numRowsAffected() < 1)
            throw TemplateError(QStringLiteral("找不到源模板，ID=") + QString::number(sourceId));

        // A template without items is not cloned; the throw also undoes the row inserted above.
        run(q, QStringLiteral("select count(*) from ckControl where CheckTypeID = ?"), {sourceId});
        if (!q.next() || q.value(0).toInt() < 1)
            throw TemplateError(QStringLiteral("找不到源模板细节数据，ID=") + QString::number(sourceId));
        // Items left under the new id without a template would mix with the copied ones.
        run(q, QStringLiteral("select count(*) from ckControl where CheckTypeID = ?"), {newId});
        if (q.next() && q.value(0).toInt() > 0)
            throw TemplateError(QStringLiteral("模板已经存在，Id=") + QString::number(newId));
        const QString items = presentColumns(db, QStringLiteral("ckControl"), kClonedItemColumns).join(QStringLiteral(", "));
        // Copying in ID order gives the new rows the same sequence, and items() sorts by ID.
        run(q,
            QStringLiteral("insert into ckControl (CheckTypeID, ") + items + QStringLiteral(") select ?, ") + items
                + QStringLiteral(" from ckControl where CheckTypeID = ? order by ID"),
            {newId, sourceId});
    }

    // The picture goes in last, so that a failed copy leaves no template behind.
    QString to = picturePath(picture);
    // picturePath gives the file as it is really spelled when one exists, so an old file differing
    // only in letter case is replaced; otherwise the plain name is used.
    if (to.isEmpty())
        to = imageFolder() + picture;
    // QFile::copy does not overwrite, so a leftover file of that name has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw TemplateError(QStringLiteral("无法替换图片:") + to);
    QFile in(from);
    if (!in.copy(to))
        throw TemplateError(from + QStringLiteral(": ") + in.errorString());
    try {
        t.commit();
    } catch (...) {
        // Rolling back the rows does not take the copied file away; without this it would stay in
        // the folder with no template naming it.
        QFile::remove(to);
        throw;
    }
    result.status = NameStatus::Done;
    result.newId = newId;
    result.picture = picture;
    return result;
}

// Changes the variant part only and writes the three name columns together, so that they agree.
// Items, options and the picture hang on the id or on ImgFile and need no change.
TemplateRepository::NameStatus TemplateRepository::rename(int id, const QString& answer)
{
    const std::optional<TemplateRecord> r = load(id);
    if (!r)
        return NameStatus::NotFound;
    const QString kind = r->kind();
    // The answer is compared with the text renameDefaultAnswer makes from the stored name, before
    // any cleaning.
    if (answer.isEmpty() || answer == renameDefaultAnswer(r->typeName, kind))
        return NameStatus::Unchanged;
    // The check for an existing template uses the cleaned name, since that is what gets stored: "B
    // 1" and "B1" are the same variant.
    const QString variant = cleanVariantName(answer);
    if (variant.isEmpty())
        return NameStatus::Invalid;
    QSqlDatabase db = database();
    if (Lookups(db).CheckTypeExists(kind, variant))
        return NameStatus::Exists;
    QSqlQuery q(db);
    run(q,
        QStringLiteral("update CKTypeTable set TypeDescribe = ?, TypeFirstName = ?, TypeName = ? where CheckTypeID = ?"),
        {variant, kind, fullName(kind, variant), id});
    return NameStatus::Done;
}

// Sizes and offsets are stored in tenths of a millimetre. The screen pair is bound height first
// and the paper pair width first, as the statement names them. The result is 0 when the template
// does not exist.
int TemplateRepository::saveWholePrint(int id, const WholePrint& v)
{
    QSqlQuery q(database());
    run(q,
        QStringLiteral("update CKTypeTable set XMove = ?, YMove = ?, THeight = ?, TWidth = ?, PWidth = ?, PHeight = ?, "
                       "HVPrint = ? where CheckTypeID = ?"),
        {v.xMove.value, v.yMove.value, v.screenHeight.value, v.screenWidth.value, v.paperWidth.value,
         v.paperHeight.value, v.landscape ? QStringLiteral("1") : QStringLiteral("0"), id});
    return q.numRowsAffected();
}

// There is no condition on the statement: every template gets the same offset and direction,
// hidden ones included.
int TemplateRepository::applyPrinterOffset(TenthMm xMove, TenthMm yMove, const QString& hvPrint)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set XMove = ?, YMove = ?, HVPrint = ?"), {xMove.value, yMove.value, hvPrint});
    return q.numRowsAffected();
}

// Makes the text match itself in a like pattern: "50%_a" becomes "50\%\_a". It works only in
// statements that say escape '\'.
static QString likeLiteral(const QString& text)
{
    QString out = text;
    // Backslashes go first; done later, this would double the ones added for % and _.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}

// Builds the statement and its values but runs nothing. Each condition adds its mark and its value
// together, which keeps the two in step: the Common tab with kind "A" and key "b" binds kEnabled,
// kCommon, "A%" and "%B%".
TemplateRepository::ListQuery TemplateRepository::managementList(ListTab tab, const QString& kind, const QString& key)
{
    ListQuery out;
    out.sql = QStringLiteral("select CheckTypeID as [编号], TypeName as [模板种类], IsDefault as [默认], "
                             "IsCommon as [常用], Visiable as [是否启用], TypeFirstName, ImgFile as [底图] "
                             "from CKTypeTable where ");
    switch (tab) {
    case ListTab::Enabled:
        out.sql += QStringLiteral("Visiable = ?");
        out.values = {kEnabled};
        break;
    case ListTab::Common:
        out.sql += QStringLiteral("Visiable = ? and IsCommon = ?");
        out.values = {kEnabled, kCommon};
        break;
    case ListTab::Default:
        out.sql += QStringLiteral("Visiable = ? and IsDefault = ?");
        out.values = {kEnabled, kDefault};
        break;
    case ListTab::Hidden:
        // A NULL Visiable is neither equal nor unequal to a value, so it needs a test of its own
        // to show up as hidden. The brackets keep the "or" together when further "and" conditions
        // follow.
        out.sql += QStringLiteral("(Visiable <> ? or Visiable is null)");
        out.values = {kEnabled};
        break;
    }
    // The kind must begin the full name, whereas the key below may stand anywhere in it.
    if (!kind.isEmpty()) {
        out.sql += QStringLiteral(" and TypeName like ? escape '\\'");
        out.values << likeLiteral(kind) + QStringLiteral("%");
    }
    if (!key.isEmpty()) {
        out.sql += QStringLiteral(" and TypeName like ? escape '\\'");
        out.values << QStringLiteral("%") + likeLiteral(upperAscii(key)) + QStringLiteral("%");
    }
    out.sql += QStringLiteral(" order by TypeName collate PINYIN");
    return out;
}

// Removes the row, its items and its options in one transaction, then the picture file if nobody
// else uses it.
TemplateRepository::DeleteResult TemplateRepository::deleteTemplate(int id)
{
    const std::optional<TemplateRecord> r = load(id);
    // Id 0 stands for all templates in DMTable; it is never a template of its own.
    if (!r || id == 0)
        return DeleteResult::NotFound;
    // A name without a bracket, or starting with one, shows no kind; such a template is left in
    // place.
    if (kindFromTypeName(r->typeName).isEmpty())
        return DeleteResult::NoKind;
    QSqlDatabase db = database();
    // Pictures that are never deleted: the default meant by an empty ImgFile, system pictures, and
    // names that could point outside the folder.
    bool keepPicture = r->imgFile.isEmpty() || isSystemPicture(r->imgFile) || !isBareFileName(r->imgFile);
    {
        Transaction t(db);
        QSqlQuery q(db);
        run(q, QStringLiteral("delete from ckControl where CheckTypeID = ?"), {id});
        run(q, QStringLiteral("delete from CKTypeTable where CheckTypeID = ?"), {id});
        run(q, QStringLiteral("delete from DMTable where CheckTypeID = ?"), {id});
        if (!keepPicture) {
            // Another template may show the same picture.
            // An empty ImgFile shows the default picture, so such a template still uses it.
            if (r->imgFile.compare(kDefaultPicture, Qt::CaseInsensitive) == 0)
                run(q, QStringLiteral("select count(*) from CKTypeTable where ImgFile = ? collate nocase or "
                                      "ImgFile is null or trim(ImgFile) = ''"),
                    {r->imgFile});
            else
                run(q, QStringLiteral("select count(*) from CKTypeTable where ImgFile = ? collate nocase"),
                    {r->imgFile});
            // The template's own row is already gone within this transaction, so any count above
            // zero is another template's use of the file.
            keepPicture = q.next() && q.value(0).toInt() > 0;
        }
        // Closes the count's result, so no read is open when the transaction commits.
        q.finish();
        t.commit();
    }
    // The file goes only after the commit: were it deleted earlier, a rollback would bring back a
    // template without its picture. If removing it fails, just an unused file remains.
    if (!keepPicture) {
        const QString path = picturePath(r->imgFile);
        if (!path.isEmpty())
            QFile::remove(path);
    }
    return DeleteResult::Deleted;
}

// Empties the cache names and clears out rows that no longer belong to anything. The order
// matters: templates of unknown kinds go first, and items and options are then judged by the
// templates left. NameDict must be filled beforehand, since with an empty dictionary every
// template that has a kind would count as unknown.
void TemplateRepository::resetCaches()
{
    QSqlDatabase db = database();
    Transaction t(db);
    {
        QSqlQuery q(db);
        run(q, QStringLiteral("update CKTypeTable set IniFile = ''"));
        // Names match without regard to letter case even where an upgraded table lacks the NOCASE rule.
        run(q, QStringLiteral("delete from CKTypeTable where TypeFirstName <> '' and TypeFirstName is not null and "
                              "TypeFirstName collate nocase not in "
                              "(select CheckTypeName from NameDict where CheckTypeName is not null)"));
        // The null test in the subselect is needed: a single NULL in the list makes "not in" give
        // NULL, and then no row would be deleted.
        run(q, QStringLiteral("delete from ckControl where CheckTypeID not in "
                              "(select CheckTypeID from CKTypeTable where CheckTypeID is not null)"));
        // Items whose name no kind of the dictionary knows go as well, even when their template
        // stays.
        run(q, QStringLiteral("delete from ckControl where CtlName collate nocase not in "
                              "(select CtlName from NameDict where CtlName is not null)"));
        // Id 0 never stands in CKTypeTable as a template, so the common rows have to be spared by
        // name.
        run(q, QStringLiteral("delete from DMTable where CheckTypeID not in "
                              "(select CheckTypeID from CKTypeTable where CheckTypeID is not null) and CheckTypeID <> 0"));
    }
    t.commit();
}

// Deletes the .jpg files in the picture folder that no template names and returns those really
// deleted. It leans towards keeping a file whenever there is doubt.
QStringList TemplateRepository::removeOrphanPictures()
{
    QStringList shown;
    {
        QSqlQuery q(database());
        // A statement that fails must end the run here: with an empty list of names, every picture
        // would look unused.
        if (!Db::exec(q, QStringLiteral("select ImgFile from CKTypeTable")))
            return {};
        while (q.next()) {
            const QString name = q.value(0).toString();
            // A template without a picture name shows the default picture, so that file counts as
            // used.
            shown << upperAscii(name.isEmpty() ? kDefaultPicture : name);
        }
    }
    QStringList removed;
    const QString folder = imageFolder();
    const QStringList files = listFiles(folder, QStringLiteral("*.jpg"));
    for (const QString& f : files) {
        const QString upper = upperAscii(f);
        if (upper.contains(QStringLiteral("SYS_")))
            continue;
        bool named = false;
        for (const QString& s : shown) {
            // The stored name need only contain the file's name, so "Image/A.JPG" keeps "a.jpg";
            // by the same rule "21.jpg" also keeps "1.jpg".
            if (s.contains(upper)) {
                named = true;
                break;
            }
        }
        if (!named && QFile::remove(folder + f))
            removed << f;
    }
    return removed;
}

// Fills empty TypeFirstName columns from the full names, "A（B）" giving "A", and returns how many
// rows were written.
int TemplateRepository::fillTypeFirstNames(const QSqlDatabase& db, bool inCallersTransaction)
{
    // The rows are read whole before the first update, so the table is not changed while a select
    // on it is still open.
    QList<QPair<int, QString>> rows;
    {
        QSqlQuery q(db);
        run(q, QStringLiteral("select CheckTypeID, TypeName from CKTypeTable where TypeFirstName is null or "
                              "TypeFirstName = ''"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    int written = 0;
    std::optional<Transaction> t;
    // SQLite transactions do not nest, so a caller that has one open must say so; its commit or
    // rollback then covers these updates too.
    if (!inCallersTransaction)
        t.emplace(db);
    {
        QSqlQuery q(db);
        for (const auto& [id, typeName] : rows) {
            const QString kind = kindFromTypeName(typeName);
            // A full name without a bracket gives no kind; the row stays as it is and is not
            // counted.
            if (kind.isEmpty())
                continue;
            run(q, QStringLiteral("update CKTypeTable set TypeFirstName = ? where CheckTypeID = ?"), {kind, id});
            ++written;
        }
    }
    if (t)
        t->commit();
    return written;
}

// The print-position designer.

const QStringList& TemplateRepository::designerColumns()
{
    // Column names cannot be bound as values and are put into the SQL text, so this list decides
    // which ones the designer's methods accept. A new designer column has to be added here.
    static const QStringList columns = {
        QStringLiteral("CtlX"),          QStringLiteral("CtlY"),        QStringLiteral("CtlW"),
        QStringLiteral("CtlH"),          QStringLiteral("CtlLH"),       QStringLiteral("CtlFontName"),
        QStringLiteral("CtlFontSize"),   QStringLiteral("BreakFontSize"), QStringLiteral("Bold"),
        QStringLiteral("Italic"),        QStringLiteral("UnderLine"),   QStringLiteral("FitParam"),
        QStringLiteral("BreakNum"),      QStringLiteral("InitValue")};
    return columns;
}

namespace {

// A column name the designer may write, bracketed; a name outside the list is refused.
QString designerColumn(const QString& column)
{
    // The spelling from the list is returned, not the caller's, so the given text never gets into
    // a statement.
    for (const QString& c : TemplateRepository::designerColumns()) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return Db::quoteIdent(c);
    }
    throw DbError(QStringLiteral("unknown column ") + column);
}

// The first mark is the kind and the second the template id, which is why callers bind {kind, id}.
// Items lacking a printable entry in that kind's dictionary drop out of the join. The Dict names
// keep ShowOrd, CtlType and ID of the dictionary apart from the columns of the same name in c.*.
const QString kDesignerJoin = QStringLiteral(
    "select c.*, n.CtlLabel as DictLabel, n.CtlData as DictData, n.Groups as DictGroups, n.ShowOrd as DictOrd, "
    "n.CtlType as DictType, n.PrintItem as DictPrint, n.ID as DictID from ckControl c join NameDict n "
    "on n.CtlName = c.CtlName and n.CheckTypeName = ? where c.CheckTypeID = ? and n.PrintItem = 1");

// Fills the item from the c.* columns and the dictionary part from the Dict aliases. columns may
// be null, as designerRow passes it for its single row.
TemplateRepository::DesignerRow readDesignerRow(const QSqlQuery& q, const QString& kind, ResultColumns* columns)
{
    const Row row(q, columns);
    TemplateRepository::DesignerRow r;
    r.item = readItem(q, columns);
    r.dict.rowId = row.integer("DictID");
    r.dict.kind = kind;
    r.dict.ctlName = r.item.ctlName;
    r.dict.ctlLabel = row.text("DictLabel");
    r.dict.ctlData = row.text("DictData");
    r.dict.groups = row.text("DictGroups");
    r.dict.storedType = row.text("DictType");
    r.dict.printItem = row.integer("DictPrint");
    r.dict.showOrd = row.integer("DictOrd");
    return r;
}

} // namespace

// Higher ShowOrd comes first here, the reverse of dictItems. With printableOnly, items whose
// NeedPrint is not 1 are left out.
QList<TemplateRepository::DesignerRow> TemplateRepository::designerRows(int id, const QString& kind,
                                                                      bool printableOnly) const
{
    QSqlQuery q(database());
    run(q, kDesignerJoin + (printableOnly ? QStringLiteral(" and c.NeedPrint = 1") : QString())
               + QStringLiteral(" order by n.ShowOrd desc, c.ID"),
        {kind, id});
    QList<DesignerRow> out;
    ResultColumns columns;
    while (q.next())
        out << readDesignerRow(q, kind, &columns);
    return out;
}

// NeedPrint must be 1, so an item that designerRows lists without printableOnly may give nothing
// here.
std::optional<TemplateRepository::DesignerRow> TemplateRepository::designerRow(int id, const QString& kind,
                                                                             const QString& ctlName) const
{
    QSqlQuery q(database());
    run(q, kDesignerJoin + QStringLiteral(" and c.NeedPrint = 1 and c.CtlName = ? order by c.ID"), {kind, id, ctlName});
    if (!q.next())
        return std::nullopt;
    return readDesignerRow(q, kind, nullptr);
}

// All values are written or none: an unknown column throws in the middle and takes back the
// updates before it. The result counts matched rows, including those that held the value already.
int TemplateRepository::setItemValues(int id, const QList<ItemValue>& values)
{
    QSqlDatabase db = database();
    Transaction t(db);
    int changed = 0;
    QSqlQuery q(db);
    for (const ItemValue& v : values) {
        run(q, QStringLiteral("update ckControl set ") + designerColumn(v.column)
                   + QStringLiteral(" = ? where CheckTypeID = ? and CtlName = ?"),
            {v.value, id, v.ctlName});
        changed += q.numRowsAffected();
    }
    t.commit();
    return changed;
}

// Adds delta to one column of each named item, in one transaction, and returns the number of rows
// changed. The column is checked before the transaction begins.
int TemplateRepository::increaseItems(int id, const QStringList& names, const QString& column, int delta,
                                      QStringList* missing)
{
    const QString c = designerColumn(column);
    QSqlDatabase db = database();
    Transaction t(db);
    int changed = 0;
    QSqlQuery q(db);
    for (const QString& name : names) {
        // A NULL counts as 0, so adding 5 gives 5; without coalesce the sum would stay NULL.
        run(q, QStringLiteral("update ckControl set %1 = coalesce(%1, 0) + ? where CheckTypeID = ? and CtlName = ?").arg(c),
            {delta, id, name});
        const int n = q.numRowsAffected();
        // Any count but one is reported, so a name that stands twice in the template is listed
        // here although both its rows were changed.
        if (n != 1 && missing)
            missing->append(name);
        changed += n;
    }
    t.commit();
    return changed;
}

// Subtracts only where the value is greater than delta, so for a positive delta the result stays
// above zero: with delta 5, a 6 becomes 1 and a 5 stays. A NULL is not greater than anything and
// stays as well.
int TemplateRepository::decreaseItems(int id, const QStringList& names, const QString& column, int delta,
                                      QStringList* refused)
{
    const QString c = designerColumn(column);
    QSqlDatabase db = database();
    Transaction t(db);
    int changed = 0;
    QSqlQuery q(db);
    for (const QString& name : names) {
        run(q, QStringLiteral("update ckControl set %1 = %1 - ? where CheckTypeID = ? and CtlName = ? and %1 > ?").arg(c),
            {delta, id, name, delta});
        const int n = q.numRowsAffected();
        // Nothing changed either because the value was too small or because the item is not there;
        // only the first is reported as refused, so the row is looked up.
        if (n == 0 && refused) {
            QSqlQuery e(db);
            run(e, QStringLiteral("select 1 from ckControl where CheckTypeID = ? and CtlName = ?"), {id, name});
            if (e.next())
                refused->append(name);
        }
        changed += n;
    }
    t.commit();
    return changed;
}

// The largest or smallest value among the named items, in tenths. No names, no matching rows and
// only NULL values all give 0, which callers cannot tell from a stored 0.
int TemplateRepository::columnExtreme(int id, const QStringList& names, const QString& column, bool largest) const
{
    if (names.isEmpty())
        return 0;
    const QString c = designerColumn(column);
    QVariantList values{id};
    // Appends the names behind the id, matching the order of the marks in the statement.
    const QString marks = nameMarks(names, values);
    QSqlQuery q(database());
    run(q, QStringLiteral("select %1(%2) from ckControl where CheckTypeID = ? and CtlName in (%3)")
               .arg(largest ? QStringLiteral("max") : QStringLiteral("min"), c, marks),
        values);
    if (!q.next() || q.value(0).isNull())
        return 0;
    return tenthsFromStored(q.value(0).toDouble()).value;
}

// Writes only when exactly one row has that name; the row is then addressed by its ID. Missing,
// Duplicate and Unchanged each return without writing.
TemplateRepository::ColumnSave TemplateRepository::saveItemColumn(int id, const QString& ctlName,
                                                                  const QString& column, const QString& value)
{
    const QString c = designerColumn(column);
    QSqlQuery q(database());
    run(q, QStringLiteral("select ID, %1 from ckControl where CheckTypeID = ? and CtlName = ?").arg(c), {id, ctlName});
    QList<std::pair<int, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    if (rows.isEmpty())
        return ColumnSave::Missing;
    if (rows.size() > 1)
        return ColumnSave::Duplicate;
    // Compared as text, so a NULL counts as equal to an empty value and is left alone.
    if (rows.first().second == value)
        return ColumnSave::Unchanged;
    run(q, QStringLiteral("update ckControl set %1 = ? where ID = ?").arg(c), {value, rows.first().first});
    return ColumnSave::Saved;
}

// Sets the paper size without touching the offsets or the direction, which saveWholePrint writes
// along with it.
bool TemplateRepository::setPaperSize(int id, TenthMm width, TenthMm height)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update CKTypeTable set PWidth = ?, PHeight = ? where CheckTypeID = ?"),
        {width.value, height.value, id});
    return q.numRowsAffected() > 0;
}

// The sample text belongs to the dictionary of the kind, so the change shows in all templates of
// that kind that have the item.
int TemplateRepository::setSampleData(const QString& kind, const QString& ctlName, const QString& data)
{
    QSqlQuery q(database());
    run(q, QStringLiteral("update NameDict set CtlData = ? where CheckTypeName = ? and CtlName = ?"),
        {data, kind, ctlName});
    return q.numRowsAffected();
}

// Nothing means that the kind has no such entry; an entry without a label gives an empty text.
std::optional<QString> TemplateRepository::dictLabel(const QString& kind, const QString& ctlName) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select CtlLabel from NameDict where CheckTypeName = ? and CtlName = ? order by ID limit 1"),
        {kind, ctlName});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QStringList TemplateRepository::dictGroups(const QString& kind) const
{
    return firstColumnOf(
        database(), QStringLiteral("select distinct Groups from NameDict where CheckTypeName = ? order by Groups"), {kind});
}

// A text holding * is a search in the labels, with each * standing for any run of characters,
// "*A*" becoming "%A%". Any other text has to be the exact name of a group.
QList<std::pair<QString, QString>> TemplateRepository::groupItems(const QString& kind, const QString& text) const
{
    QSqlQuery q(database());
    if (text.contains(QLatin1Char('*'))) {
        QString pattern = text;
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        run(q, QStringLiteral("select CtlLabel, CtlName from NameDict where CheckTypeName = ? and PrintItem = 1 "
                              "and CtlLabel like ? order by ShowOrd, ID"),
            {kind, pattern});
    } else {
        run(q, QStringLiteral("select CtlLabel, CtlName from NameDict where CheckTypeName = ? and PrintItem = 1 "
                              "and Groups = ? order by ShowOrd, ID"),
            {kind, text});
    }
    QList<std::pair<QString, QString>> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// The records are copies and stay usable after the query is gone.
QList<QSqlRecord> TemplateRepository::storedItems(int id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select * from ckControl where CheckTypeID = ? order by ID"), {id});
    QList<QSqlRecord> out;
    while (q.next())
        out << q.record();
    return out;
}

// Hidden templates are included, in the order of their ids, and equal names are not folded
// together.
QStringList TemplateRepository::allFullNames() const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select CheckTypeID, TypeName from CKTypeTable order by CheckTypeID"));
    QStringList out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}

// Every option of the template in stored order, without the "cfg" filter of configOptions; id 0
// gives the common rows.
QList<std::pair<QString, QString>> TemplateRepository::allOptions(int id) const
{
    QSqlQuery q(database());
    run(q, QStringLiteral("select DMName, DMValue from DMTable where CheckTypeID = ? order by ID"), {id});
    QList<std::pair<QString, QString>> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}
