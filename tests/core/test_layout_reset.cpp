#include "support/RunFolderFixture.h"

#include "TemplateFixtures.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/LayoutCache.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(ListFiles, PlainFilesMatchingTheMaskInAnyLetterCase)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Image";
    for (const char* f : {"b.jpg", "A.JPG", "c.Jpg", "d.png", ".hidden.jpg", "x.jpg.bak"})
        writeFile(folder + "/" + f);
    QDir().mkpath(folder + "/sub.jpg");
    EXPECT_EQ(listFiles(folder, "*.jpg"), QStringList({"A.JPG", "b.jpg", "c.Jpg"}));
    EXPECT_EQ(listFiles(folder + "/", "*.JPG"), QStringList({"A.JPG", "b.jpg", "c.Jpg"}));
    EXPECT_EQ(listFiles(folder, "*.*").size(), 5);
    EXPECT_TRUE(listFiles(folder + "/sub.jpg", "*.jpg").isEmpty()) << "an empty folder";
    EXPECT_TRUE(listFiles(dir.path() + "/missing", "*.jpg").isEmpty());
    EXPECT_TRUE(listFiles("", "*.jpg").isEmpty());
}

// A database whose tables lack the NOCASE rule, as an upgraded older file may have them.
TEST(LayoutReset, NamesMatchWithoutRegardToLetterCaseInAnyTable)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/old.db";
    writeFile(file, QByteArray());
    {
        QSqlDatabase db = Db::open("layout-reset", file);
        ASSERT_TRUE(db.isOpen());
        QSqlQuery q(db);
        for (const char* s : {
                 "create table CKTypeTable (CheckTypeID integer primary key, TypeFirstName text, TypeName text, "
                 "ImgFile text, IniFile text)",
                 "create table ckControl (ID integer primary key autoincrement, CheckTypeID integer, CtlName text)",
                 "create table NameDict (ID integer primary key autoincrement, CheckTypeName text, CtlName text)",
                 "create table DMTable (ID integer primary key autoincrement, CheckTypeID integer, DMName text, "
                 "DMValue text)",
                 "insert into NameDict (CheckTypeName, CtlName) values ('Custom', 'zdABC')",
                 "insert into CKTypeTable values (1, 'CUSTOM', 'CUSTOM（a）', 'c1.jpg', '1.ini'), "
                 "(2, 'Gone', 'Gone（b）', 'g2.jpg', '2.ini')",
                 "insert into ckControl (CheckTypeID, CtlName) values (1, 'ZDABC'), (1, 'zdabc2'), (2, 'zdABC')",
                 "insert into DMTable (CheckTypeID, DMName, DMValue) values (1, 'cfgA', '1'), (2, 'cfgA', '1'), "
                 "(0, 'x', 'y')",
             })
            ASSERT_TRUE(Db::exec(q, QString::fromUtf8(s))) << s;

        const LayoutCache::ResetResult r = LayoutCache(db, dir.path()).resetTemps();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        auto ids = [&](const QString& sql) {
            QStringList out;
            Db::exec(q, sql);
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        EXPECT_EQ(ids("select CheckTypeID from CKTypeTable"), QStringList({"1"}));
        EXPECT_EQ(ids("select CtlName from ckControl"), QStringList({"ZDABC"}));
        EXPECT_EQ(ids("select CheckTypeID from DMTable order by ID"), QStringList({"1", "0"}));
        EXPECT_EQ(ids("select IniFile from CKTypeTable"), QStringList({""}));
    }
    Db::close("layout-reset");
}

class LayoutResetTest : public RunFolderTest {
protected:
    QString image(const QString& name) const { return path("Image/") + name; }
};

TEST_F(LayoutResetTest, TablesAndPicturesAfterAReset)
{
    clearTemplates();
    addDictItem("Custom", "zdABC", "A");
    addDictItem("电汇单", "zdSKR", "收款人");
    addTemplate({1, "CUSTOM", "a", "启用", "0", "否", "Custom1.JPG"});
    addTemplate({2, "电汇单", "b", "启用", "0", "否", "dhd2.jpg"});
    addTemplate({3, "Gone", "c", "启用", "0", "否", "gone3.jpg"});
    addTemplate({4, "", "", "启用", "0", "否", "", "无括号"}); // no kind: kept, shows the default picture
    addItem(1, "ZDABC");
    addItem(1, "zdXYZ");
    addItem(3, "zdABC");
    addItem(9, "zdSKR");
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '用途', 'a'), (1, 'cfgA', '1'), "
        "(3, 'cfgA', '1'), (9, 'x', 'y')");
    const QStringList kept{"sys_bg.jpg", "SYS_Extra.JPG", "mysys_x.jpg", "custom1.jpg", "dhd2.jpg",
                           "dhd_default.jpg", "keep.png"};
    for (const QString& f : kept)
        writeFile(image(f));
    for (const char* f : {"gone3.jpg", "orphan.JPG"})
        writeFile(image(f));

    const LayoutCache::ResetResult r = LayoutCache().resetTemps();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(count("CKTypeTable", "IniFile <> ''"), 0);
    EXPECT_EQ(scalar("select group_concat(CheckTypeID) from (select CheckTypeID from CKTypeTable order by 1)").toString(),
              "1,2,4");
    EXPECT_EQ(scalar("select group_concat(CheckTypeID || ':' || CtlName) from ckControl").toString(), "1:ZDABC");
    EXPECT_EQ(scalar("select group_concat(CheckTypeID) from (select CheckTypeID from DMTable order by ID)").toString(),
              "0,1");
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(image(f))) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(image("gone3.jpg"))) << "the picture of a removed template goes too";
    EXPECT_FALSE(QFileInfo::exists(image("orphan.JPG")));
    QStringList removed = r.removedPictures;
    removed.sort();
    EXPECT_EQ(removed, QStringList({"gone3.jpg", "orphan.JPG"}));
}

TEST_F(LayoutResetTest, PicturesAreCleanedEvenWhenTheTablesCannotBe)
{
    clearTemplates();
    addTemplate({1, "Custom", "a", "启用", "0", "否", "c1.jpg"});
    writeFile(image("c1.jpg"));
    writeFile(image("orphan.jpg"));
    sql("alter table DMTable rename to DMTableOld");
    const LayoutCache::ResetResult r = LayoutCache().resetTemps();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(count("CKTypeTable", "IniFile = '1.ini'"), 1) << "the clean-up is one transaction";
    EXPECT_EQ(r.removedPictures, QStringList({"orphan.jpg"}));
    EXPECT_TRUE(QFileInfo::exists(image("c1.jpg")));
}

} // namespace
