/*
 * Moves address book rows between CKPersonalInfoTable and TPerson objects. One table of column
 * names and field numbers drives the select list, the reading of a row and the writing of it, so
 * the three stay in step. The finders differ only in their condition and bound values; findFirst
 * runs the query and has loadFromQuery fill a new record. Finders report a database error as no
 * match, reload returns a code for it, and save throws.
 */
#include "core/DAOPerson.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Ties each database column to its slot in TPerson's text array. It is a struct of its own, and a
// friend of TPerson, because the field numbers are private there.
struct PersonColumns {
    struct Column {
        const char16_t* name;
        TPerson::TextField field;
    };
    // In the order a save writes them; ID and 排序 are never written.
    static constexpr Column all[] = {
        {u"全称", TPerson::FullNameField},       {u"助记码", TPerson::MnemonicField},
        {u"联系人", TPerson::ContactField},      {u"开户银行", TPerson::BankNameField},
        {u"开户行账号", TPerson::BankAccountField}, {u"开户行地址", TPerson::BankAddressField},
        {u"开户行行号", TPerson::BankNoField},    {u"识别号", TPerson::IdentNoField},
        {u"省", TPerson::ProvinceField},         {u"市", TPerson::CityField},
        {u"镇区", TPerson::TownField},           {u"地址", TPerson::AddressField},
        {u"电话", TPerson::PhoneField},          {u"手机", TPerson::MobileField},
        {u"邮编", TPerson::PostCodeField},       {u"国家", TPerson::CountryField},
        {u"分组", TPerson::GroupField},          {u"单位类型", TPerson::UnitTypeField},
        {u"扩展信息", TPerson::ExtInfoField},     {u"自定义1", TPerson::Custom1Field},
        {u"自定义2", TPerson::Custom2Field},      {u"自定义3", TPerson::Custom3Field},
    };
    // Catches a field added to the enum without a column here. It compares counts only, so a field
    // listed twice in place of another would still compile.
    static_assert(std::size(all) == TPerson::TextFieldCount);

    // Gives "[ID], [全称], [助记码], ..." in table order; the brackets quote the names.
    static QString selectList()
    {
        QString s = QStringLiteral("[ID]");
        for (const Column& c : all)
            s += QStringLiteral(", [") + QString::fromUtf16(c.name) + QLatin1Char(']');
        return s;
    }
};

namespace {

const QString kTable = QStringLiteral("[CKPersonalInfoTable]");

// An empty text goes to the database as '' (a null QString would bind NULL, which no '=' ever matches).
QVariant textValue(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Runs one finder query; the first row delivered, or nothing. Errors are swallowed.
std::unique_ptr<TPerson> findFirst(const QString& where, const QVariantList& values,
                                   const QString& order = QStringLiteral("[ID]"))
{
    // The condition and order become part of the SQL text, so the finders pass fixed strings there
    // and hand over what the user looks for as bound values.
    QSqlQuery q(AppCore::instance().database());
    const QString sql = QStringLiteral("select ") + PersonColumns::selectList() + QStringLiteral(" from ") + kTable
        + QStringLiteral(" where ") + where + QStringLiteral(" order by ") + order;
    // A failed query and an empty result both end here, so a caller cannot tell them apart.
    if (!Db::exec(q, sql, values) || !q.next())
        return nullptr;
    auto p = std::make_unique<TPerson>();
    p->loadFromQuery(q);
    return p;
}

// The text of a LIKE pattern that matches `s` literally ("\" escapes).
QString likeLiteral(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        // The backslash is escaped too, since it is the escape sign itself: "50_" becomes "50\_"
        // and matches a real underscore.
        if (c == u'%' || c == u'_' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

void TPerson::loadFromQuery(const QSqlQuery& query)
{
    // Columns are looked up by name, not position, so the query may deliver them in any order. A
    // column it lacks leaves its text empty, or the ID 0, rather than keeping the old value.
    const QSqlRecord rec = query.record();
    const int idAt = rec.indexOf(QStringLiteral("ID"));
    m_id = idAt >= 0 ? query.value(idAt).toInt() : 0;
    for (const PersonColumns::Column& c : PersonColumns::all) {
        const int at = rec.indexOf(QString::fromUtf16(c.name));
        m_text[c.field] = at >= 0 ? query.value(at).toString() : QString();
    }
}

int TPerson::reload()
{
    // A new record (0) or a cleared one (-1) has no row to read, so no query is run.
    if (m_id <= 0)
        return -1;
    QSqlQuery q(AppCore::instance().database());
    // Does not go through findFirst, because it refills this object in place and has to tell an
    // error from a missing row.
    if (!Db::exec(q,
                  QStringLiteral("select ") + PersonColumns::selectList() + QStringLiteral(" from ") + kTable
                      + QStringLiteral(" where [ID] = ?"),
                  {m_id}))
        return -1;
    if (!q.next())
        return 0;
    loadFromQuery(q);
    return 1;
}

int TPerson::save()
{
    QSqlDatabase db = AppCore::instance().database();
    QSqlQuery find(db);
    // The database decides between update and insert, not the ID alone. If the row of a positive
    // ID has since been deleted, the record is appended and gets a new ID.
    if (!Db::exec(find, QStringLiteral("select [ID] from ") + kTable + QStringLiteral(" where [ID] = ?"), {m_id}))
        throw DbError(find.lastError().text());
    const bool exists = find.next();
    // Only the existence of the row matters; the query is released before the same connection
    // writes.
    find.finish();

    QVariantList values;
    QStringList names;
    // Names and values are collected in one pass, so the placeholder at each position gets the
    // value of its own column.
    for (const PersonColumns::Column& c : PersonColumns::all) {
        names << QStringLiteral("[") + QString::fromUtf16(c.name) + QLatin1Char(']');
        values << textValue(m_text[c.field]);
    }
    QSqlQuery write(db);
    if (exists) {
        // The ID goes last because the placeholder in the where clause comes after those of all
        // the columns.
        values << m_id;
        // The join puts " = ?, " between names and the text after it closes the last one: [a] and
        // [b] give "[a] = ?, [b] = ? where [ID] = ?".
        if (!Db::exec(write,
                      QStringLiteral("update ") + kTable + QStringLiteral(" set ") + names.join(QStringLiteral(" = ?, "))
                          + QStringLiteral(" = ? where [ID] = ?"),
                      values))
            throw DbError(write.lastError().text());
        return 1;
    }
    if (!Db::exec(write,
                  QStringLiteral("insert into ") + kTable + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                      + QStringLiteral(") values (") + QStringList(names.size(), QStringLiteral("?")).join(u',')
                      + QLatin1Char(')'),
                  values))
        throw DbError(write.lastError().text());
    // The record now names its row, so saving it again updates instead of adding the party twice.
    m_id = write.lastInsertId().toInt();
    return 1;
}

void TPerson::clear()
{
    m_id = -1;
    // ExtInfo is passed over and keeps its text.
    for (int i = 0; i < TextFieldCount; ++i) {
        if (i != ExtInfoField)
            m_text[size_t(i)].clear();
    }
}

std::unique_ptr<TPerson> TPerson::findByMnemonic(const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    // Both signs only mark a partial search and are dropped wherever they stand: "A*1" looks for
    // mnemonics containing "A1". A code of nothing but such signs finds nothing instead of
    // matching every row.
    if (code.contains(u'%') || code.contains(u'*')) {
        QString rest = code;
        rest.remove(u'%').remove(u'*');
        if (rest.isEmpty())
            return nullptr;
        return findFirst(QStringLiteral("[助记码] like ? escape '\\'"),
                         {QStringLiteral("%") + likeLiteral(rest) + QStringLiteral("%")});
    }
    return findFirst(QStringLiteral("[助记码] = ?"), {textValue(code)});
}

std::unique_ptr<TPerson> TPerson::findByName(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    return findFirst(QStringLiteral("[全称] = ?"), {textValue(name)});
}

std::unique_ptr<TPerson> TPerson::findByTrimmedName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    // Names that differ only in outer blanks can tie, so the order is by stored name first and
    // then by ID.
    return findFirst(QStringLiteral("trim([全称]) = ?"), {trimmed}, QStringLiteral("[全称], [ID]"));
}

std::unique_ptr<TPerson> TPerson::findByNameAndAccount(const QString& name, const QString& account)
{
    if (name.isEmpty())
        return nullptr;
    // The account may be empty: textValue binds '' for it, which finds rows whose account is an
    // empty text. Only the name is required.
    return findFirst(QStringLiteral("[全称] = ? and [开户行账号] = ?"), {textValue(name), textValue(account)});
}

std::unique_ptr<TPerson> TPerson::findByNameAndContact(const QString& name, const QString& contact)
{
    if (name.isEmpty())
        return nullptr;
    return findFirst(QStringLiteral("[全称] = ? and [联系人] = ?"), {textValue(name), textValue(contact)});
}

std::unique_ptr<TPerson> TPerson::findByContact(const QString& contact)
{
    if (contact.isEmpty())
        return nullptr;
    return findFirst(QStringLiteral("[联系人] = ?"), {textValue(contact)});
}

std::unique_ptr<TPerson> TPerson::findByAccount(const QString& account)
{
    if (account.isEmpty())
        return nullptr;
    return findFirst(QStringLiteral("[开户行账号] = ?"), {textValue(account)});
}

std::unique_ptr<TPerson> TPerson::loadDefaultDrawer()
{
    // If several rows are in this group, the one with the lowest ID is taken.
    return findFirst(QStringLiteral("[分组] = ?"), {QStringLiteral("默认出票人")});
}

void TPersonKDD::clear()
{
    TPerson::clear();
    m_goodsDesc.clear();
    m_destStation.clear();
}
