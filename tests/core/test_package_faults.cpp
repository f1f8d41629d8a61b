// Template packages against what an office meets: a package that would move a template into another kind, a
// value too long to read, a full disk under the pictures or the database, a kill in mid-import.
#include "support/ResourceWatch.h"
#include "support/SmallDisk.h"

#include "PackageFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

namespace {

using namespace packagetest;

// Every template row with its item count, as text, to compare before and after.
QStringList templateRows()
{
    QStringList out;
    QSqlQuery q(mainDb());
    EXPECT_TRUE(Db::exec(q, QStringLiteral("select t.CheckTypeID, t.TypeName, t.TypeFirstName, t.IsDefault, t.ImgFile, "
                                           "(select count(*) from ckControl c where c.CheckTypeID = t.CheckTypeID) "
                                           "from CKTypeTable t order by t.CheckTypeID")));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 6; ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

TEST_F(PackageTest, APackageCannotMoveATemplateIntoAnotherKind)
{
    const QString draft = QStringLiteral("承兑汇票（银行承兑汇票）");
    struct Case {
        const char* what;
        QString edit;    // on the exported draft
        QString name;    // the packaged template's full name afterwards
        QString refusal; // the cause the message gives; empty: not imported without a word
    };
    const QList<Case> cases = {
        {"a draft named as the waybill's default",
         QStringLiteral("update _CKTypeTable set TypeName = '快递单（通用）'"), QStringLiteral("快递单（通用）"),
         QStringLiteral("单据名称中的类型“快递单”与单据的类型“承兑汇票”不符")},
        {"the draft's default under a kind this system does not know",
         QStringLiteral("update _CKTypeTable set TypeFirstName = '未知'"), draft,
         QStringLiteral("单据名称中的类型“承兑汇票”与单据的类型“未知”不符")},
        {"a kind this system does not know, named alike",
         QStringLiteral("update _CKTypeTable set TypeName = '未知（甲）', TypeFirstName = '未知'"),
         QStringLiteral("未知（甲）"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(exportTo(package(), {draft}), std::make_pair(1, 0));
        writePackage(package(), {c.edit});
        const QStringList before = templateRows();
        const QList<std::pair<QString, QString>> waybillOptions = TemplateRepository().allOptions(10);
        const Run run = importAll(package());
        EXPECT_EQ(run.imported, 0);
        EXPECT_EQ(run.failed, 1);
        if (c.refusal.isEmpty())
            EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join('\n').toStdString();
        else
            EXPECT_EQ(run.messages, QStringList{QStringLiteral("导入失败，单据：") + c.name + QStringLiteral("\n") + c.refusal});
        EXPECT_EQ(templateRows(), before);
        EXPECT_EQ(TemplateRepository().allOptions(10), waybillOptions);
        // Every kind keeps its one default.
        EXPECT_EQ(scalar("select count(*) from (select TypeFirstName from CKTypeTable where IsDefault = '默认' "
                         "group by TypeFirstName having count(*) = 1)").toInt(),
                  8);
    }
}

TEST_F(PackageTest, AValueLongerThanTheLargestPictureIsRefusedAsItIsRead)
{
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    writePackage(package(), {QStringLiteral("update _ckControl set InitValue = printf('%.*c', ?, 'x') where rowid = "
                                            "(select min(rowid) from _ckControl)")},
                 {int(kMaxValueBytes + 1)});
    const QStringList before = templateRows();
    ResourceWatch watch;
    const Run run = importAll(package());
    watch.stop();
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("导入失败，单据：支票（转账支票）\n票据包中的值超过17MB:") + package()});
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    EXPECT_EQ(templateRows(), before);
}

// Every template is there with all its items and its whole picture, or not there at all; the number there.
int wholeTemplatesWithPictures(const QString& runPath, const QMap<QString, int>& itemsByName)
{
    int whole = 0;
    QSqlQuery q(mainDb());
    EXPECT_TRUE(Db::exec(q, QStringLiteral("select CheckTypeID, TypeName, ImgFile from CKTypeTable")));
    while (q.next()) {
        const QString name = q.value(1).toString();
        EXPECT_EQ(count("ckControl", "CheckTypeID = ?", {q.value(0)}), itemsByName.value(name, -1)) << name.toStdString();
        QFile f(runPath + QStringLiteral("Image/") + q.value(2).toString());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString() << " has no picture";
        EXPECT_EQ(checkPicture(f.readAll()), QString()) << name.toStdString();
        ++whole;
    }
    EXPECT_EQ(scalar("pragma integrity_check").toString(), "ok");
    return whole;
}

class PackageDiskTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
        TemplatePackage pkg(package());
        for (const QString& n : pkg.templateNames())
            items.insert(n, int(pkg.entry(n)->data.items.size()));
        // Imported into an empty database, every template comes in new.
        clearTemplates();
        sql("vacuum");
    }
    QMap<QString, int> items;
};

TEST_F(PackageDiskTest, AFullPictureFolderFailsTheTemplatesItCannotHoldAndSaysSo)
{
    // Room for about three of the ten pictures.
    SmallDisk disk(runPath + QStringLiteral("Image"), 300 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const Run run = importAll(package());
    EXPECT_GT(run.imported, 0);
    EXPECT_GT(run.failed, 0);
    EXPECT_EQ(run.imported + run.failed, 10);
    for (const QString& m : run.messages)
        EXPECT_TRUE(m.contains(QStringLiteral("\n磁盘已满:") + runPath + QStringLiteral("Image/"))) << m.toStdString();
    EXPECT_EQ(run.messages.size(), run.failed);
    EXPECT_EQ(wholeTemplatesWithPictures(runPath, items), run.imported);
    // No picture of a template that failed, and no temporary file, is left behind.
    EXPECT_EQ(QDir(runPath + QStringLiteral("Image")).entryList(QDir::Files | QDir::Hidden).size(), run.imported);
    EXPECT_NE(importReport(run.imported, run.failed), importReport(10, 0));
}

// An export over a package the user has, on a nearly full disk: the old package stays byte for byte, or a whole
// package holding exactly the templates reported exported takes its place; no part is left beside it.
TEST_F(PackageTest, AnExportOverAPackageOnANearlyFullDiskNeverLeavesACutPackage)
{
    SmallDisk disk(dir->path() + QStringLiteral("/small"), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QStringList names = TemplateRepository().allFullNames();
    const QString target = disk.folder() + QStringLiteral("/模板.bpk");
    const qint64 emptySize = QFileInfo(emptyPackage()).size();
    for (const qint64 free : {qint64(0), qint64(4096), (emptySize / 4096 + 16) * 4096}) {
        SCOPED_TRACE(free);
        disk.empty();
        QFile::remove(target);
        ASSERT_EQ(exportTo(target, {names.first()}), std::make_pair(1, 0));
        const QByteArray before = md5(target);
        ASSERT_EQ(sqliteProgram(target, QStringLiteral("select count(*) from _CKTypeTable")), QStringLiteral("1"));
        disk.fillUpTo(free);

        QString thrown, notInPlace;
        int exported = 0;
        bool inPlace = false;
        try {
            PackageExporter exporter(emptyPackage(), target, QStringLiteral("9.28"));
            for (const QString& n : names)
                exported += exporter.exportTemplate(n).status == PackageExporter::Status::Exported;
            inPlace = exporter.finish(&notInPlace);
        } catch (const TemplateError& e) {
            thrown = e.message();
        }
        if (!thrown.isEmpty())
            EXPECT_EQ(thrown, target + QStringLiteral(": 磁盘已满"));
        EXPECT_LT(exported, names.size());
        if (inPlace) {
            EXPECT_GT(exported, 0);
            EXPECT_EQ(sqliteProgram(target, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
            EXPECT_EQ(sqliteProgram(target, QStringLiteral("select count(*) from _CKTypeTable")),
                      QString::number(exported));
        } else {
            EXPECT_EQ(md5(target), before) << "the old package stays byte for byte";
        }
        QStringList left = QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(SmallDisk::kFiller);
        EXPECT_EQ(left, QStringList{QStringLiteral("模板.bpk")});
    }
}

// Pictures smaller than the file buffer (16 KiB) reach the disk only when the file is flushed: on a nearly full
// disk none may be left empty behind a template counted as imported.
TEST_F(PackageDiskTest, SmallPicturesOnANearlyFullDiskAreNeverLeftEmptyBehindASuccess)
{
    const QByteArray small = jpeg(240, 160);
    ASSERT_GE(small.size(), 1000);
    ASSERT_LE(small.size(), 2048);
    writePackage(package(), {QStringLiteral("update _CKTypeTable set Img_Bytes = ?")}, {small});
    const QString image = runPath + QStringLiteral("Image");
    for (const qint64 free : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(free);
        clearTemplates();
        SmallDisk disk(image, 2 * 1024 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        ASSERT_EQ(disk.fillUpTo(free), free);
        const Run run = importAll(package());
        EXPECT_EQ(run.imported + run.failed, 10);
        // A page holds one picture at most.
        EXPECT_EQ(run.imported, free / 4096);
        const QString report = importReport(run.imported, run.failed);
        if (free == 0)
            EXPECT_FALSE(report.contains(QStringLiteral("成功导入"))) << report.toStdString();
        EXPECT_NE(report, importReport(10, 0));
        EXPECT_EQ(run.messages.size(), run.failed);
        for (const QString& m : run.messages) {
            EXPECT_TRUE(m.startsWith(QStringLiteral("导入失败，单据："))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("\n磁盘已满:") + image + QStringLiteral("/")))
                << m.toStdString();
        }
        EXPECT_EQ(wholeTemplatesWithPictures(runPath, items), run.imported);
        QStringList left = QDir(image).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(SmallDisk::kFiller);
        EXPECT_EQ(left.size(), run.imported) << left.join(' ').toStdString();
    }
}

TEST_F(PackageDiskTest, AFullDatabaseDiskNamesTheCauseAndKeepsEveryTemplateWholeOrAbsent)
{
    const QString data = runPath + QStringLiteral("Data/");
    const QString file = data + QStringLiteral("EPData.ini");
    QFile source(file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    source.close();
    AppCore::instance().closeDatabase();
    // The database with a few pages to spare, not enough for ten templates' items.
    {
        SmallDisk disk(data, (bytes.size() / 4096 + 6) * 4096);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        {
            QFile copy(file);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            ASSERT_EQ(copy.write(bytes), bytes.size());
        }
        const Run run = importAll(package());
        EXPECT_GT(run.failed, 0);
        // The templates there is room for come in, though the ten do not fit in one transaction.
        EXPECT_GT(run.imported, 0);
        EXPECT_EQ(run.imported + run.failed, 10);
        for (const QString& m : run.messages)
            EXPECT_TRUE(m.endsWith(QStringLiteral("\n磁盘已满"))) << m.toStdString();
        EXPECT_TRUE(lastError().contains(QStringLiteral("full"))) << lastError().toStdString();
        EXPECT_EQ(wholeTemplatesWithPictures(runPath, items), run.imported);
        EXPECT_EQ(QDir(runPath + QStringLiteral("Image")).entryList(QDir::Files | QDir::Hidden).size(), run.imported);
        AppCore::instance().closeDatabase();
    }
}

// A copy of the program killed at any moment of a package import: at the next start every template it left
// has its items and its whole picture.
TEST_F(PackageDiskTest, AKillDuringAnImportLeavesNoTemplateWithoutItsPicture)
{
    AppCore::instance().closeDatabase();
    QRandomGenerator random(20261217);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SLIPWRIGHT_HOME"), runPath);
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(SLIPWRIGHT_TEST_PACKAGE_IMPORT), {package()});
        ASSERT_TRUE(child.waitForStarted(int(ResourceWatch::kHangGuardMs)));
        // Killed in the first rounds or in between, wherever the import is then.
        if (round % 2 == 1) {
            while (!child.canReadLine())
                ASSERT_TRUE(child.waitForReadyRead(int(ResourceWatch::kHangGuardMs))) << child.readAllStandardError().data();
        }
        QThread::msleep(random.bounded(5, 400));
        child.kill();
        child.waitForFinished(int(ResourceWatch::kHangGuardMs));
        wholeTemplatesWithPictures(runPath, items);
        AppCore::instance().closeDatabase();
    }
}

} // namespace
