#include "support/RunFolderFixture.h"

#include "TemplateFixtures.h"
#include "core/DBTable.h"

namespace {

QString declaredType(const QString& table, const QString& column)
{
    QSqlQuery q(mainDb());
    q.exec(QStringLiteral("PRAGMA table_info([") + table + QStringLiteral("])"));
    while (q.next()) {
        if (q.value(1).toString() == column)
            return q.value(2).toString();
    }
    return QStringLiteral("<none>");
}

TEST(DBTableTypes, TypeMapping)
{
    struct Case {
        const char* length;
        const char* type;
        const char* column;
    } cases[] = {
        {"", "String", "varchar(50)"}, {"  ", "text", "varchar(50)"}, {"20", "TEXT", "varchar(20)"},
        {"", "Number", "long"}, {"", "numeric", "long"}, {"", "integer", "integer"},
        {"", " datetime ", "datetime"}, {"", "DateTime", "DateTime"}, {"", "decimal(10,2)", "decimal(10,2)"},
        // Refused: they would carry more than a type into the statement.
        {"5); drop table coins; --", "string", ""}, {"0", "string", ""}, {"", "text default 'x'", ""},
        {"", "integer; drop table coins", ""}, {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDBTable::columnTypeFor(QString::fromUtf8(c.length), QString::fromUtf8(c.type)),
                  QString::fromUtf8(c.column))
            << c.type << " " << c.length;
}

class DBTableTest : public RunFolderTest {};

TEST_F(DBTableTest, ProbeOfChineseColumns)
{
    EXPECT_TRUE(TDBTable::columnExists("DataKDDTable", "快递单号", mainDb()));
    EXPECT_TRUE(TDBTable::columnExists("datakddtable", "快递单号", mainDb()));
    EXPECT_FALSE(TDBTable::columnExists("DataKDDTable", "体积2", mainDb()));
    // SQLite reads an unknown double-quoted name as a string; the probe must not take it for a column.
    EXPECT_FALSE(TDBTable::columnExists("DataKDDTable", "\"体积2\"", mainDb()));
    EXPECT_FALSE(TDBTable::columnExists("NoSuchTable", "快递单号", mainDb()));
    EXPECT_FALSE(TDBTable::columnExists("DataKDDTable", "", mainDb()));
}

TEST_F(DBTableTest, AddColumnAddsOnceWithTheMappedType)
{
    ASSERT_TRUE(TDBTable::addColumn("DataKDDTable", "体积2", mainDb(), "", "String"));
    EXPECT_TRUE(TDBTable::columnExists("DataKDDTable", "体积2", mainDb()));
    EXPECT_EQ(declaredType("DataKDDTable", "体积2"), "varchar(50)");
    EXPECT_FALSE(TDBTable::addColumn("DataKDDTable", "体积2", mainDb(), "", "String"));

    ASSERT_TRUE(TDBTable::addColumn("DataKDDTable", "件数2", mainDb(), "", "Number"));
    EXPECT_EQ(declaredType("DataKDDTable", "件数2"), "long");
    ASSERT_TRUE(TDBTable::addColumn("DataKDDTable", "时间2", mainDb(), "", "datetime"));
    EXPECT_EQ(declaredType("DataKDDTable", "时间2"), "datetime");

    // The column's values keep their kind.
    sql("insert into DataKDDTable ([件数2], [体积2]) values (?, ?)", {"12", "1.5"});
    EXPECT_EQ(scalar("select typeof([件数2]) from DataKDDTable where [件数2] = 12").toString(), "integer");

    EXPECT_FALSE(TDBTable::addColumn("NoSuchTable", "x", mainDb(), "", "String"));
    EXPECT_FALSE(TDBTable::addColumn("DataKDDTable", "a]b", mainDb(), "", "String"));
    EXPECT_FALSE(TDBTable::addColumn("DataKDDTable", "y", mainDb(), "", "integer); drop table coins; --"));
    EXPECT_TRUE(Db::tableExists(mainDb(), "coins"));
    EXPECT_FALSE(TDBTable::columnExists("DataKDDTable", "y", mainDb()));
}

} // namespace
