// Template packages: export into an SQLite package, import back, and the faults a package can carry.
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"

#include "PackageFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>


namespace {

using namespace packagetest;

// The local state is recorded first, then the package is imported over the very templates it was
// made from. Replacement goes by full name, so each template must keep its id and come back with
// equal values.
TEST_F(PackageTest, EveryShippedTemplateTravelsAndComesBackOverItself)
{
    TemplateRepository repo;
    // What has to survive the trip. Items and options are held as lists, so the later comparison
    // covers their order as well as their values.
    struct Before {
        int id;
        QString name, isDefault;
        QByteArray picture;
        QList<QVariantList> items;
        QList<std::pair<QString, QString>> options;
    };
    QList<Before> before;
    for (const QString& name : repo.allFullNames()) {
        // Both optionals are dereferenced unchecked: the names come from the repository itself, so
        // a lookup by the same name has a row to find.
        const TemplateRecord r = *repo.load(*repo.idByFullName(name));
        QFile f(repo.picturePath(r.imgFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.imgFile.toStdString();
        before.append({r.id, name, r.isDefault, f.readAll(), itemRows(r.id), repo.allOptions(r.id)});
    }
    // The literal tens further down rest on this count, so a changed set of shipped templates
    // stops the test here.
    ASSERT_EQ(before.size(), 10);

    // The pair holds the number exported and the number failed, in that order.
    ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
    // A real reader sees the templates, their items, pictures and the version row.
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _CKTypeTable")), "10");
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _ckControl")),
              QString::number(count("ckControl")));
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select DMValue from _Config where DMName = 'version'")), "9.28");
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _CKTypeTable where length(Img_Bytes) > 0 "
                                                 "and hex(substr(Img_Bytes, 1, 2)) = 'FFD8'")),
              "10");
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select IsDefault from _CKTypeTable where CheckTypeID = 1")), "默认");

    // An import may only read the package; the sum taken here is compared again after the run to
    // show that not one byte moved.
    const QByteArray sum = md5(package());
    const Run run = importAll(package());
    EXPECT_EQ(run.imported, 10);
    EXPECT_EQ(run.failed, 0);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(md5(package()), sum);

    EXPECT_EQ(count("CKTypeTable"), 10);
    for (const Before& b : before) {
        const std::optional<int> id = repo.idByFullName(b.name);
        ASSERT_TRUE(id) << b.name.toStdString();
        EXPECT_EQ(*id, b.id);
        const TemplateRecord r = *repo.load(*id);
        // The picture's file name is built anew from the code of the kind and the id. A cheque
        // with id 3, for example, has the code zp and gets zp3.jpg.
        EXPECT_EQ(r.imgFile, Lookups::typeCodeByTypeName(r.kind()) + QString::number(*id) + QStringLiteral(".jpg"));
        EXPECT_EQ(r.isDefault, b.isDefault) << b.name.toStdString();
        QFile f(repo.picturePath(r.imgFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), b.picture) << "written as the package's bytes";
        EXPECT_EQ(itemRows(*id), b.items) << b.name.toStdString();
        EXPECT_EQ(repo.allOptions(*id), b.options) << b.name.toStdString();
    }
}

TEST_F(PackageTest, ImportIntoAnEmptyDatabaseNumbersInListOrder)
{
    // The export has to come before the deletes, as it reads the same tables that are emptied
    // next.
    ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
    sql("delete from CKTypeTable");
    sql("delete from ckControl");
    // Options stored under id 0 belong to no template and stay.
    sql("delete from DMTable where CheckTypeID <> 0");
    const QStringList names = TemplatePackage(package()).templateNames();
    const Run run = importAll(package());
    EXPECT_EQ(run.imported, 10);
    TemplateRepository repo;
    // With the table empty, numbering starts at 1, so the name at index 0 must be found under id
    // 1, the name at index 1 under id 2 and so on.
    for (int i = 0; i < names.size(); ++i) {
        const TemplateRecord r = *repo.load(i + 1);
        EXPECT_EQ(r.typeName, names.at(i));
        // The default mark does not travel into a new template: template 1 carries 默认 in the
        // package, yet it arrives here as 0.
        EXPECT_EQ(r.isDefault, "0");
        EXPECT_EQ(r.visiable, "启用");
        EXPECT_EQ(r.isCommon, "是");
    }
    // The first template of a kind finds no offset to take.
    EXPECT_TRUE(scalar("select XMove is null from CKTypeTable where CheckTypeID = 1").toBool());
}

// Each case puts one bad template among ten good ones. The bad one must leave no row and no
// picture file, and must not keep the other ten from coming in.
TEST_F(PackageTest, APictureThePackageCannotVouchForFailsAloneAndLeavesNothing)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString cause; // the start of what the message says
    };
    // The 20 MiB value begins as a real 16 × 16 JPEG followed by zeros, so its start is in order
    // and its size alone is the cause of the refusal.
    const QList<Case> cases = {
        {"empty", QByteArray(), QStringLiteral("没有图片")},
        {"png", png(), QStringLiteral("图片不是JPEG格式")},
        {"20 MiB", jpeg(16, 16) + QByteArray(20 * 1024 * 1024, '\0'), QStringLiteral("票据包中的值超过17MB")},
        {"9000 x 9000", jpegClaiming(9000), QStringLiteral("图片尺寸超过8000×8000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each export replaces the package of the case before, which removes that case's bad row;
        // otherwise the failures would add up from case to case.
        ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
        // One more template, new here, with a bad picture, among the good ones.
        writePackage(package(),
                     {QStringLiteral("insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, "
                                     "Img_Bytes) values (77, '支票（坏图）', '支票', '坏图', ?)")},
                     {c.bytes});
        const QByteArray sum = md5(package());
        const Run run = importAll(package());
        // Ten replaced and one refused make this text, in which both numbers appear.
        EXPECT_EQ(importReport(run.imported, run.failed), "导入结束，成功导入单据10个，失败1个!");
        ASSERT_EQ(run.messages.size(), 1);
        EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("导入失败，单据：支票（坏图）\n") + c.cause))
            << run.messages.first().toStdString();
        EXPECT_FALSE(lastError().isEmpty());
        EXPECT_EQ(count("CKTypeTable", "TypeName = '支票（坏图）'"), 0);
        // The ten good templates replaced their local selves, so the count is the same as before
        // the run.
        EXPECT_EQ(count("CKTypeTable"), 10);
        // It would have been id 11 of the cheques.
        EXPECT_FALSE(QFile::exists(runPath + QStringLiteral("Image/zp11.jpg"))) << "no picture file of it";
        EXPECT_EQ(md5(package()), sum);
    }
}

// The template row is still replaced while its local items and options stay, since the package is
// taken as one that carries no items.
TEST_F(PackageTest, APackageWithoutItemsKeepsTheLocalItemsOfTheTemplateItReplaces)
{
    const int items = count("ckControl", "CheckTypeID = 10");
    const int options = count("DMTable", "CheckTypeID = 10");
    ASSERT_GT(items, 0);
    ASSERT_EQ(exportTo(package(), {QStringLiteral("快递单（通用）")}), std::make_pair(1, 0));
    // Dropping _Config alone is enough: _ckControl is still there with its rows, yet
    // carriesItems() turns false and those rows are not taken.
    writePackage(package(), {QStringLiteral("drop table _Config")});
    TemplatePackage pkg(package());
    EXPECT_FALSE(pkg.carriesItems());
    const PackageImporter::Outcome out = PackageImporter(pkg).importTemplate(QStringLiteral("快递单（通用）"));
    EXPECT_EQ(out.status, PackageImporter::Status::Imported);
    EXPECT_EQ(out.id, 10);
    // The failure of the options is reported in a field of its own and leaves the status at
    // Imported, so a caller that looks at the status alone would miss it.
    EXPECT_EQ(out.optionsFailure, "导入配置项目失败-快递单（通用）");
    EXPECT_EQ(count("ckControl", "CheckTypeID = 10"), items);
    EXPECT_EQ(count("DMTable", "CheckTypeID = 10"), options);
}

// Each refusal must come from the constructor, carry a message for the user and a separate reason,
// and leave the file byte for byte as it was.
TEST_F(PackageTest, FilesThatAreNoPackage)
{
    struct Case {
        const char* what;
        QByteArray content;
        QString message;
    };
    QByteArray jet(2048, '\0');
    // The signature is 15 characters and replaces 15 zeros from offset 4 on, so the file stays
    // 2048 bytes long. This mark alone earns the message about the old format; text and an empty
    // file get the general one.
    jet.replace(4, 15, "Standard Jet DB");
    const QList<Case> cases = {
        {"jet", jet, kOldFormatMessage},
        {"text", "just some text\n", kAccessMessage},
        {"empty", QByteArray(), kAccessMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(package());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        try {
            TemplatePackage pkg(package());
            // Reached only when the constructor accepted the file, so a missing exception counts
            // as a failure.
            ADD_FAILURE() << "opened";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_FALSE(e.reason().isEmpty());
        }
        QFile back(package());
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        // This matters most for the empty file, which SQLite would accept as a new database and
        // could fill with a header on the first write.
        EXPECT_EQ(back.readAll(), c.content);
    }
    // An SQLite file without the tables is refused when it is opened.
    QFile empty(package());
    // SQLite takes a file of zero length for an empty database, so the statement below can create
    // its table in it.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    writePackage(package(), {QStringLiteral("create table other (a)")});
    try {
        TemplatePackage pkg(package());
        ADD_FAILURE() << "opened";
    } catch (const PackageError& e) {
        EXPECT_EQ(e.message(), kAccessMessage);
    }
}

// A package whose tables are something else than plain tables, or whose columns are computed as they are read
// (one into 30,000,000 characters): each is refused on opening, at once, and the file and the database stay as
// they were.
TEST_F(PackageTest, APackageIsReadThroughItsRealTablesOnly)
{
    // The recursion has no end condition, so a reader that counts or sorts these rows never
    // finishes. Sorting by random() forces the whole set to be produced before the first row comes
    // out.
    const QString endless = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) ");
    // The text is made when the column is read. A virtual column stores nothing, so a package of a
    // few pages could demand 30,000,000 characters for each row.
    const QString huge = QStringLiteral("printf('%.*c', 30000000, 'x')");
    struct Case {
        const char* what;
        QStringList statements;
        // Set for the computed columns, where the reason must name the table in lower case and the
        // column in its own spelling. The other cases are held to the package path alone.
        QString because = QString(); // what the reason says
    };
    // SQLite can add a virtual computed column to an existing table but not a stored one, so the
    // stored case creates _Config outright. The template name is reached by a swap: a computed
    // column Named is added, the real TypeName becomes OldName, and Named takes its place. The
    // item table is emptied and refilled through old_items, so that its rows exist with the
    // computed name.
    const QList<Case> cases = {
        {"_CKTypeTable a view over an endless query",
         {QStringLiteral("drop table _CKTypeTable"),
          QStringLiteral("create view _CKTypeTable as ") + endless
              + QStringLiteral("select x as CheckTypeID, 'T' || x as TypeName, randomblob(100) as Img_Bytes from c "
                               "order by random()")}},
        {"_ckControl a view",
         {QStringLiteral("drop table _ckControl"),
          QStringLiteral("create view _ckControl as ") + endless + QStringLiteral("select x as CheckTypeID from c")}},
        {"_Config a view",
         {QStringLiteral("drop table _Config"), QStringLiteral("create view _Config as select 1 as Id")}},
        {"_CKTypeTable a virtual table",
         {QStringLiteral("drop table _CKTypeTable"),
          QStringLiteral("create virtual table _CKTypeTable using fts4(CheckTypeID, TypeName)")}},
        {"no _ckControl", {QStringLiteral("drop table _ckControl")}},
        {"a computed item name",
         {QStringLiteral("alter table _ckControl rename to old_items"),
          QStringLiteral("create table _ckControl as select * from old_items where 0"),
          QStringLiteral("alter table _ckControl drop column CtlName"),
          QStringLiteral("alter table _ckControl add column CtlName text generated always as (") + huge
              + QStringLiteral(") virtual"),
          QStringLiteral("insert into _ckControl (CheckTypeID) select CheckTypeID from old_items"),
          QStringLiteral("drop table old_items")},
         QStringLiteral("_ckcontrol含有计算列CtlName")},
        {"a computed template name",
         {QStringLiteral("alter table _CKTypeTable add column Named text generated always as (") + huge
              + QStringLiteral(") virtual"),
          QStringLiteral("alter table _CKTypeTable rename column TypeName to OldName"),
          QStringLiteral("alter table _CKTypeTable rename column Named to TypeName")},
         QStringLiteral("_cktypetable含有计算列TypeName")},
        {"a stored computed option",
         {QStringLiteral("drop table _Config"),
          QStringLiteral("create table _Config (Id integer primary key, DMName text, CheckTypeId integer, "
                         "DMValue text generated always as (DMName || '!') stored)")},
         QStringLiteral("_config含有计算列DMValue")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from a fresh package, since the statements of the one before have
        // dropped or renamed its tables.
        ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
        writePackage(package(), c.statements);
        // Gives back the pages freed by the dropped tables. The size bound that follows then shows
        // that the file itself is small, and that the cost would come from reading it.
        writePackage(package(), {QStringLiteral("vacuum")});
        ASSERT_LT(QFileInfo(package()).size(), 1024 * 1024);
        const QByteArray sum = md5(package());
        // The watch covers the opening alone. An endless query kept in memory would show in the
        // memory growth, and one that is sorted on disk would show in the temporary files.
        ResourceWatch watch;
        try {
            TemplatePackage pkg(package());
            ADD_FAILURE() << "opened";
        } catch (const PackageError& e) {
            EXPECT_EQ(e.message(), kAccessMessage);
            EXPECT_TRUE(e.reason().contains(package())) << e.reason().toStdString();
            EXPECT_TRUE(e.reason().contains(c.because)) << e.reason().toStdString();
        }
        // Stopped before the figures are read, and after the catch, so that the refusal itself is
        // measured too.
        watch.stop();
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        EXPECT_LT(watch.tempFileBytes(), 32 * ResourceWatch::kMiB);
        EXPECT_EQ(md5(package()), sum);
    }
}

TEST_F(PackageTest, APackageHoldsAtMostAThousandTemplatesAndTenThousandItemsEach)
{
    // Gives the rows 1 to %1: the step runs while x is below the limit, so arg(999) ends with 999
    // and makes 999 rows.
    const QString numbers = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where x < %1) ");
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    // 10,001 items of the one template.
    writePackage(package(), {QStringLiteral("insert into _ckControl (CheckTypeID, CtlName) ") + numbers.arg(10000)
                             + QStringLiteral("select 3, 'X' || x from c")});
    {
        // The limit on items is met during the import of that template, which fails with a message
        // of its own; the local template of the same name stays, as the count at the end of this
        // block shows.
        const Run run = importAll(package());
        EXPECT_EQ(run.failed, 1);
        ASSERT_EQ(run.messages.size(), 1);
        EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("导入失败，单据：支票（转账支票）\n票据包中单据的打印项目超过10000个")));
        EXPECT_TRUE(lastError().contains(QStringLiteral("10000"))) << lastError().toStdString();
        EXPECT_EQ(count("CKTypeTable", "TypeName = '支票（转账支票）'"), 1);
    }
    // 1,000 templates list; one more does not.
    writePackage(package(), {QStringLiteral("insert into _CKTypeTable (CheckTypeID, TypeName) ") + numbers.arg(999)
                             + QStringLiteral("select 100 + x, '支票（' || x || '）' from c")});
    // The first template still has too many items at this point, and the list is given all the
    // same: the names are bounded by the number of templates, not by their items. The 999 added
    // ones have the ids 101 to 1099 and make 1000 with the first.
    EXPECT_EQ(TemplatePackage(package()).templateNames().size(), 1000);
    writePackage(package(), {QStringLiteral("insert into _CKTypeTable (CheckTypeID, TypeName) values (5000, '多')")});
    try {
        // Opening the package with 1001 templates and listing them stand in one try; the limit is
        // reported as a DbError with the number in its message.
        TemplatePackage(package()).templateNames();
        ADD_FAILURE() << "listed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("1000"))) << e.message().toStdString();
    }
}

// Pictures are first checked alone, then inside a package, and last a picture at the limit of 8000
// × 8000 makes the whole trip within bounded memory and temporary space.
TEST_F(PackageTest, ACutOrDamagedPictureIsRefusedAndAPictureOfTheLargestSizeTravels)
{
    const QByteArray whole = CraftedFiles::jpeg(400, 300);
    // An empty answer means that the picture is accepted; otherwise the text is the cause shown to
    // the user.
    EXPECT_EQ(checkPicture(whole), QString());
    EXPECT_TRUE(checkPicture(CraftedFiles::cut(whole, 0.6)).startsWith(QStringLiteral("图片无法解码")));
    // Unlike the cut picture, this one keeps its length, its start and its end. Only 64 bytes from
    // the middle on are overwritten, so nothing short of decoding the picture can find it out.
    QByteArray damaged = whole;
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = char(0xFF);
    EXPECT_TRUE(checkPicture(damaged).startsWith(QStringLiteral("图片无法解码")));
    // One pixel too wide and only 16 high: each side is held to the limit, not the area.
    EXPECT_EQ(checkPicture(CraftedFiles::jpeg(8001, 16, 1)), QStringLiteral("图片尺寸超过8000×8000"));

    // A cut picture in a package: that template fails, nothing of it comes in.
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    writePackage(package(), {QStringLiteral("update _CKTypeTable set Img_Bytes = ?")}, {CraftedFiles::cut(whole, 0.6)});
    const QString picture = runPath + QStringLiteral("Image/zp3.jpg");
    // The local picture is a file outside the database, so its sum is taken to show that the
    // failed import did not replace it.
    const QByteArray pictureSum = md5(picture);
    {
        ResourceWatch watch;
        const Run run = importAll(package());
        watch.stop();
        ASSERT_EQ(run.messages.size(), 1);
        EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("导入失败，单据：支票（转账支票）\n图片无法解码")));
        EXPECT_TRUE(lastError().startsWith(QStringLiteral("图片无法解码"))) << lastError().toStdString();
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
        EXPECT_EQ(md5(picture), pictureSum);
    }

    // A local template with an 8000 × 8000 picture goes out and comes back in.
    const QByteArray largest = CraftedFiles::jpeg(8000, 8000);
    // Were the picture over the byte limit, the export would be refused for its size in bytes and
    // would say nothing about its dimensions.
    ASSERT_LE(largest.size(), kMaxPictureBytes);
    {
        // The block closes the file, so the picture is complete on disk before the export reads
        // it.
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(largest);
    }
    ResourceWatch watch;
    QStringList messages;
    EXPECT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}, &messages), std::make_pair(1, 0));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(' ')).toStdString();
    // With the local file gone, the picture found after the import can only have come from the
    // package.
    QFile::remove(picture);
    const Run run = importAll(package());
    watch.stop();
    EXPECT_EQ(run.imported, 1);
    // Equal sums show that the bytes were carried as they are; decoding and saving the JPEG again
    // would change them.
    EXPECT_EQ(md5(picture), QCryptographicHash::hash(largest, QCryptographicHash::Md5));
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
    EXPECT_LT(watch.tempFileBytes(), 32 * ResourceWatch::kMiB);
}

// A plain TEST, since neither a run folder nor a database is needed. The decoded image is handed
// back through the pointer, and at 32 bits a pixel 8000 × 8000 takes 256,000,000 bytes.
TEST(PackageFiles, APictureOfTheLargestSizeCanBeShown)
{
    // Comes before the decoding, as the limit it lifts applies while a picture is read.
    allowLargestPictures();
    QImage image;
    ASSERT_EQ(checkPicture(CraftedFiles::jpeg(8000, 8000), &image), QString());
    EXPECT_EQ(image.size(), QSize(8000, 8000));
}

TEST_F(PackageTest, AnEmptyPackageWithoutInitValueExportsNothing)
{
    const QString old = runPath + QStringLiteral("old.a01");
    // The column is dropped from a copy, so the empty package that other exports start from keeps
    // its InitValue.
    ASSERT_TRUE(QFile::copy(emptyPackage(), old));
    writePackage(old, {QStringLiteral("alter table _ckControl drop column InitValue")});
    QStringList messages;
    // The first path is the package to start from, the second the target, the third the version to
    // record.
    PackageExporter exporter(old, package(), QStringLiteral("9.28"));
    int exported = 0, failed = 0;
    for (const QString& n : TemplateRepository().allFullNames()) {
        const PackageExporter::Outcome out = exporter.exportTemplate(n);
        messages << out.messages;
        // The comparison adds 0 or 1. An outcome with any other status raises neither number, so a
        // sum of ten means that each template ended as one of the two.
        exported += out.status == PackageExporter::Status::Exported;
        failed += out.status == PackageExporter::Status::Failed;
    }
    // The target is looked at after finish(), when the exporter has settled whether its package
    // takes that place.
    exporter.finish();
    EXPECT_EQ(exportReport(exported, failed), "导出结束,失败10个模板！,模板未能导出成功！");
    ASSERT_EQ(messages.size(), 10);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Export Controls Error:")));
    // A package without one template does not take the place of the target, nor is one left under another name.
    EXPECT_FALSE(QFileInfo::exists(package()));
    // Hidden files are listed too, because a name that begins with a dot would otherwise escape
    // the check for leftovers.
    EXPECT_EQ(QDir(runPath).entryList({QStringLiteral(".x.bpk*"), QStringLiteral("x.bpk*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// One missing picture costs one template: the other nine travel, and none of the three package
// tables may hold a row of the one that failed.
TEST_F(PackageTest, ATemplateWithoutItsPictureIsNotExported)
{
    QFile::remove(runPath + QStringLiteral("Image/zp4.jpg"));
    QStringList messages;
    // An empty list of names stands for all templates, hence nine exported and one failed.
    const auto [exported, failed] = exportTo(package(), {}, &messages);
    EXPECT_EQ(exportReport(exported, failed), "导出结束,失败1个模板！成功导出9个模板");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("图片获取失败,")));
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _CKTypeTable where CheckTypeID = 4")), "0");
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _ckControl where CheckTypeID = 4")), "0");
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _Config where CheckTypeId = 4")), "0");
    // The empty package is no target.
    EXPECT_THROW(PackageExporter(emptyPackage(), emptyPackage(), QStringLiteral("9.28")), TemplateError);
    // The refusal comes from the constructor, before anything could replace the file that serves
    // as both source and target.
    EXPECT_TRUE(QFile::exists(emptyPackage()));
    // The target is replaced, not appended to.
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    // The nine templates exported earlier in this test are gone, which shows that the package was
    // built anew.
    EXPECT_EQ(sqliteProgram(package(), QStringLiteral("select count(*) from _CKTypeTable")), "1");
}

// Another program's connection to the main database that holds its write lock until released.
class WriteLock {
public:
    WriteLock()
    {
        // A connection of its own, apart from the one the program uses. SQLite's locks work
        // between connections, so this one stands in for another program although it lives in the
        // same process.
        sqlite3_open(QFile::encodeName(AppCore::instance().database().databaseName()).constData(), &m_db);
        // "begin immediate" asks for the write lock at once and not at the first write. No busy
        // timeout is set here, so when the import holds the lock the call fails without waiting
        // and held() is false.
        m_held = sqlite3_exec(m_db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock()
    {
        // The transaction is ended before the connection is closed, so the lock is gone as soon as
        // the object is.
        release();
        sqlite3_close(m_db);
    }
    bool held() const { return m_held; }
    void release()
    {
        // Runs the commit only while the lock is held, so the destructor can call this again after
        // an explicit release.
        if (m_held)
            sqlite3_exec(m_db, "commit", nullptr, nullptr, nullptr);
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// Exports the ten templates, notes their names and item counts, and then empties the local tables.
// Whatever a test finds there afterwards was brought in by its own import.
class PackageLockTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        // The busy limit is shared by the whole process. It is kept here and put back in TearDown,
        // so a test's short or very long limit does not reach the tests after it.
        m_limit = Db::busyLimit();
        ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
        TemplatePackage pkg(package());
        names = pkg.templateNames();
        // One count for each name, at the same index; wholeTemplates() relies on the two lists
        // running side by side.
        for (const QString& n : names)
            items << pkg.entry(n)->data.items.size();
        // Comes last, since the export above needs the rows that are deleted here.
        sql("delete from CKTypeTable");
        sql("delete from ckControl");
        sql("delete from DMTable where CheckTypeID <> 0");
    }
    void TearDown() override
    {
        Db::setBusyLimit(m_limit);
        PackageTest::TearDown();
    }
    // Imports the templates as the form does, in transactions of templatesPerCommit templates: a lock that
    // outlasts the wait ends the run. beforeEach runs before the template of that index (after the commit of
    // the one before, when that ended a transaction).
    Run importUntilLocked(const std::function<void(int)>& beforeEach = nullptr, int templatesPerCommit = 1)
    {
        // The importer reports how many templates are handled, which is also the index of the next
        // one. So 0 has to be called by hand before the run, and the report after the last
        // template is dropped: ten templates give the indexes 0 to 9.
        Run run;
        TemplatePackage pkg(package());
        PackageImporter importer(pkg, TemplateRepository(), templatesPerCommit);
        if (beforeEach)
            beforeEach(0);
        const QList<PackageImporter::Outcome> outcomes = importer.importTemplates(names, [&](int handled) {
            if (beforeEach && handled < names.size())
                beforeEach(handled);
        });
        // A run that a lock ends gives fewer outcomes than there are names. The template that was
        // kept out is the last of them and counts as failed; those never tried appear in no number
        // but can be told from reached.
        for (const PackageImporter::Outcome& out : outcomes) {
            if (!out.failure.isEmpty())
                run.messages << out.failure;
            if (out.status == PackageImporter::Status::Imported)
                ++run.imported;
            else
                ++run.failed;
        }
        run.reached = int(outcomes.size());
        return run;
    }
    // Each template is there with all its items, or not there at all; the number of those there.
    int wholeTemplates()
    {
        int whole = 0;
        for (int i = 0; i < names.size(); ++i) {
            // Looked up by name, because the ids are given out anew after the tables were emptied.
            const QVariant id = scalar("select CheckTypeID from CKTypeTable where TypeName = ?", {names.at(i)});
            if (!id.isValid() || id.isNull())
                continue;
            EXPECT_EQ(count("ckControl", "CheckTypeID = ?", {id}), items.at(i)) << names.at(i).toStdString();
            ++whole;
        }
        // The two counts close the gaps of the loop: no template under an unknown name, and no
        // items left behind without their template.
        EXPECT_EQ(count("CKTypeTable"), whole);
        EXPECT_EQ(count("ckControl", "CheckTypeID not in (select CheckTypeID from CKTypeTable)"), 0);
        return whole;
    }
    QStringList names;
    QList<qsizetype> items;
    int m_limit = 0;
};

TEST_F(PackageLockTest, TheImportWaitsForAnotherProgramsWriteLock)
{
    // The wait lasts until the lock goes, however slow the machine: the other program lets go only once the
    // import has been seen waiting for it.
    Db::setBusyLimit(int(ResourceWatch::kHangGuardMs));
    std::unique_ptr<WriteLock> lock;
    int waits = 0;
    // Called while the import waits for the lock. Letting go from in here proves that the import
    // had met the lock first, which a timed release could not.
    Db::setBusyNotice([&] {
        ++waits;
        if (lock)
            lock->release();
    });
    const Run run = importUntilLocked([&](int i) {
        // Another program writes just as the third template comes in.
        if (i == 2) {
            // Taken before the template at index 2, when the first two have been committed one by
            // one and the import holds no lock itself.
            lock = std::make_unique<WriteLock>();
            ASSERT_TRUE(lock->held());
        }
    });
    // The notice refers to local variables of this test and has to be taken away before they end.
    Db::setBusyNotice({});
    // The first notice releases the lock, so a second one would mean that the import was held up
    // by something else.
    EXPECT_EQ(waits, 1) << "the import waited for the lock";
    EXPECT_EQ(run.imported, 10) << run.messages.join('\n').toStdString();
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(wholeTemplates(), 10);
}

TEST_F(PackageLockTest, ALockPastTheWaitEndsTheImportWithEveryTemplateWholeOrAbsent)
{
    // Short, because here the wait is meant to run out.
    Db::setBusyLimit(300);
    std::unique_ptr<WriteLock> lock;
    const Run run = importUntilLocked([&](int i) {
        if (i == 3) {
            // Nothing releases this lock during the run, so it outlasts the limit. The templates
            // at the indexes 0 to 2 are committed by then, which gives three imported and one
            // failed.
            lock = std::make_unique<WriteLock>();
            ASSERT_TRUE(lock->held());
        }
    });
    // Given back before the second import further down, which would otherwise meet the same lock.
    lock.reset();
    EXPECT_EQ(run.imported, 3);
    EXPECT_EQ(run.failed, 1) << "the run ends at the first template the lock keeps out";
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("导入失败，单据：") + names.at(3)
                                        + QStringLiteral("\n数据库正被另一程序使用")});
    EXPECT_TRUE(lastError().contains(QStringLiteral("locked"))) << lastError().toStdString();
    // Counts the items of the three templates as well, so a template whose row came in without its
    // items would be found.
    EXPECT_EQ(wholeTemplates(), 3);
    // Nothing of the kept-out template was half written: importing it again now brings it whole.
    EXPECT_EQ(importAll(package()).imported, 10);
    EXPECT_EQ(wholeTemplates(), 10);
}

// With four templates to a transaction the lock is tried twice. Before index 2 the import is in
// the middle of its first transaction and the other program is refused; before index 4 that
// transaction is committed and the lock can be had, which then keeps the fifth template out.
TEST_F(PackageLockTest, AnotherProgramWritesBetweenTheTransactionsOfARun)
{
    Db::setBusyLimit(300);
    std::unique_ptr<WriteLock> lock;
    QList<bool> held;
    const Run run = importUntilLocked(
        [&](int i) {
            // Within a transaction the import holds the write lock; after its fourth template it lets go.
            if (i == 2 || i == 4) {
                lock = std::make_unique<WriteLock>();
                held << lock->held();
                // A lock that was refused is closed at once, so that its connection does not
                // linger through the rest of the transaction.
                if (!lock->held())
                    lock.reset();
            }
        },
        4);
    lock.reset();
    EXPECT_EQ(held, (QList<bool>{false, true}));
    EXPECT_EQ(run.imported, 4);
    // Four imported and the one kept out make five; the other five were never tried.
    EXPECT_EQ(run.reached, 5) << "the run ends at the first template the lock keeps out";
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("导入失败，单据：") + names.at(4)
                                        + QStringLiteral("\n数据库正被另一程序使用")});
    EXPECT_EQ(wholeTemplates(), 4);
}

// The failure comes while the items are stored, after the import has begun to replace the
// template. Row, items and picture must all be back as they were, the picture although no database
// transaction covers it.
TEST_F(PackageTest, AFailedImportKeepsTheTemplateItWouldReplace)
{
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    // Two items of one name cannot both be stored.
    writePackage(package(), {QStringLiteral("insert into _ckControl select * from _ckControl where rowid = "
                                            "(select min(rowid) from _ckControl)")});
    const int items = count("ckControl", "CheckTypeID = 3");
    const QString picture = runPath + QStringLiteral("Image/zp3.jpg");
    const QByteArray pictureSum = md5(picture);
    const Run run = importAll(package());
    EXPECT_EQ(run.failed, 1);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("导入失败，单据：支票（转账支票）\nUNIQUE")))
        << run.messages.first().toStdString();
    EXPECT_EQ(count("CKTypeTable", "CheckTypeID = 3 and TypeName = '支票（转账支票）' and IsDefault = '默认'"), 1);
    EXPECT_EQ(count("ckControl", "CheckTypeID = 3"), items);
    EXPECT_EQ(md5(picture), pictureSum);
}

// The templates of a run share transactions: one that fails among them is undone alone, the ones before and
// after it come in whole, with their new pictures.
TEST_F(PackageTest, ATemplateThatFailsAmongManyIsRefusedAloneAndTheOthersComeIn)
{
    ASSERT_EQ(exportTo(package()), std::make_pair(10, 0));
    const QStringList names = TemplatePackage(package()).templateNames();
    ASSERT_EQ(names.size(), 10);
    // The fifth of ten, so that there are templates before and after it in the run.
    const QString failing = names.at(4);
    const QByteArray picture = jpeg(320, 200);
    // Each template gets a changed description and a new picture, so an imported one can be told
    // from one that stayed. Without that mark a template that was silently skipped would look
    // right.
    writePackage(package(),
                 {QStringLiteral("update _CKTypeTable set TypeDescribe = TypeDescribe || '·新', Img_Bytes = ?"),
                  // Two items of one name cannot both be stored.
                  QStringLiteral("insert into _ckControl select * from _ckControl where rowid = (select min(rowid) "
                                 "from _ckControl where CheckTypeID = (select CheckTypeID from _CKTypeTable "
                                 "where TypeName = '%1'))")
                      .arg(failing)},
                 {picture});
    TemplateRepository repo;
    const int failingId = *repo.idByFullName(failing);
    const TemplateRecord kept = *repo.load(failingId);
    const int keptItems = count("ckControl", "CheckTypeID = ?", {failingId});
    const QByteArray keptPicture = md5(repo.picturePath(kept.imgFile));
    // Counted in the package and not in the local table, since these are the numbers that have to
    // arrive. The failing template is held to keptItems instead.
    QMap<QString, int> items;
    for (const QString& n : names)
        items.insert(n, int(TemplatePackage(package()).entry(n)->data.items.size()));

    const Run run = importAll(package());
    EXPECT_EQ(run.imported, 9);
    EXPECT_EQ(run.failed, 1);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("导入失败，单据：") + failing + QStringLiteral("\nUNIQUE")))
        << run.messages.first().toStdString();
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        const std::optional<int> id = repo.idByFullName(n);
        ASSERT_TRUE(id);
        const TemplateRecord r = *repo.load(*id);
        QFile f(repo.picturePath(r.imgFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The refused template must show its old description, item count and picture; each of the
        // others must show the new ones. Checking both sides finds an undo that reaches too far as
        // well as one that does not reach far enough.
        if (n == failing) {
            EXPECT_EQ(r.typeDescribe, kept.typeDescribe);
            EXPECT_EQ(count("ckControl", "CheckTypeID = ?", {*id}), keptItems);
            EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5), keptPicture);
        } else {
            EXPECT_TRUE(r.typeDescribe.endsWith(QStringLiteral("·新")));
            EXPECT_EQ(count("ckControl", "CheckTypeID = ?", {*id}), items.value(n));
            EXPECT_EQ(f.readAll(), picture);
        }
    }
    EXPECT_EQ(count("CKTypeTable"), 10);
}

// Template and options succeed or fail apart: the items of the package come in, while the failed
// options leave the local ones in place.
TEST_F(PackageTest, FailedOptionsLeaveTheTemplateImportedAndTheLocalOptions)
{
    ASSERT_EQ(exportTo(package(), {QStringLiteral("快递单（通用）")}), std::make_pair(1, 0));
    const QList<std::pair<QString, QString>> local = TemplateRepository().allOptions(10);
    ASSERT_FALSE(local.isEmpty());
    // Marks the package's options with a value that the trigger below refuses, so the import fails
    // at the first option it tries to store and not earlier.
    writePackage(package(), {QStringLiteral("update _Config set DMValue = 'boom' where CheckTypeId = 10")});
    sql("create trigger refuse before insert on DMTable when new.DMValue = 'boom' begin "
        "select raise(abort, 'refused'); end");
    // A mark on the local items, set after the export so that the package does not hold it. Once
    // it is gone, the items have been replaced.
    sql("update ckControl set CtlX = 1 where CheckTypeID = 10");
    const Run run = importAll(package());
    // The template counts as imported although a message is given, so a message does not by itself
    // mean a failed template.
    EXPECT_EQ(run.imported, 1);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("导入配置项目失败-快递单（通用）")});
    EXPECT_TRUE(lastError().contains(QStringLiteral("refused"))) << lastError().toStdString();
    // The old options are all there in their order, so nothing that was removed to make room for
    // the new ones stays removed.
    EXPECT_EQ(TemplateRepository().allOptions(10), local);
    EXPECT_EQ(count("ckControl", "CheckTypeID = 10 and CtlX = 1"), 0) << "the items came in";
}

// The offset belongs to the user's own printer adjustment. The package's values must not get in,
// neither over an existing template nor into a new one.
TEST_F(PackageTest, AReplacedTemplateKeepsItsOwnOffsetAndANewOneTakesTheKinds)
{
    // 承兑汇票 has two templates (ids 1 and 2); the user calibrated both.
    sql("update CKTypeTable set XMove = 50, YMove = -20 where CheckTypeID = 1");
    sql("update CKTypeTable set XMove = 70, YMove = 71 where CheckTypeID = 2");
    const QString name = TemplateRepository().load(1)->typeName;
    ASSERT_EQ(exportTo(package(), {name}), std::make_pair(1, 0));
    // Values found nowhere in the local table, so they would be recognised if the import took
    // them.
    writePackage(package(), {QStringLiteral("update _CKTypeTable set XMove = 5, YMove = 6")});
    EXPECT_EQ(importAll(package()).imported, 1);
    EXPECT_EQ(scalar("select XMove || ',' || YMove from CKTypeTable where CheckTypeID = 1").toString(), "50,-20");

    // Without the local template the package's template is new: it takes the kind's usual offset.
    sql("delete from CKTypeTable where CheckTypeID = 1");
    EXPECT_EQ(importAll(package()).imported, 1);
    const int id = *TemplateRepository().idByFullName(name);
    // The template is added beside the one with id 2, from which it takes the offset 70,71; that
    // template is the only one of its kind left.
    EXPECT_NE(id, 2);
    EXPECT_EQ(scalar("select XMove || ',' || YMove from CKTypeTable where CheckTypeID = ?", {id}).toString(), "70,71");
}

// The same package is imported twice. First nothing local bears its name and it is refused,
// without a message and only by the count; then a local row exists and it is taken.
TEST_F(PackageTest, AKindWithoutCodeComesInOnlyOverALocalTemplate)
{
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（转账支票）")}), std::make_pair(1, 0));
    writePackage(package(), {QStringLiteral("update _CKTypeTable set TypeName = '收据（白单）', TypeFirstName = '收据', "
                                            "TypeDescribe = '白单'")});
    Run run = importAll(package());
    EXPECT_EQ(run.failed, 1);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(count("CKTypeTable", "TypeName = '收据（白单）'"), 0);

    sql("insert into CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe) values (40, '收据（白单）', "
        "'收据', '白单')");
    run = importAll(package());
    EXPECT_EQ(run.imported, 1);
    // A kind without a code gets the prefix img in front of the id, so template 40 has img40.jpg.
    EXPECT_EQ(scalar("select ImgFile from CKTypeTable where CheckTypeID = 40").toString(), "img40.jpg");
    EXPECT_TRUE(QFile::exists(runPath + QStringLiteral("Image/img40.jpg")));
}

// The id -1 in the package marks a template that is not to be taken. It counts as failed and gives
// no message, so the report shows the number alone.
TEST_F(PackageTest, ATemplateMarkedMinusOneIsNotImported)
{
    ASSERT_EQ(exportTo(package(), {QStringLiteral("支票（现金支票）")}), std::make_pair(1, 0));
    writePackage(package(), {QStringLiteral("update _CKTypeTable set CheckTypeID = -1")});
    // The local template of that name is removed, so the refusal cannot be put down to one already
    // there.
    sql("delete from CKTypeTable where CheckTypeID = 4");
    const Run run = importAll(package());
    EXPECT_EQ(run.failed, 1);
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(count("CKTypeTable", "CheckTypeID = 4"), 0);
}

TEST_F(PackageTest, AHandMadePackageIsReadWhateverTheLetterCaseOfItsColumns)
{
    // An older package: lower-case names, no TypeFirstName, no InitValue, empty line steps and boxes.
    QFile f(package());
    // Creates a file of zero length, which SQLite accepts as a new database. The tables are then
    // made by hand and owe nothing to the shipped empty package.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    writePackage(package(),
                 {QStringLiteral("create table _cktypetable (checktypeid integer, typename text, typedescribe text, "
                                 "thEIGHT integer, twidth integer, img_bytes blob)"),
                  QStringLiteral("create table _ckcontrol (checktypeid integer, ctlname text, ctlcname text, ctlx "
                                 "integer, ctly integer, ctllh integer, srcx integer, needprint integer, ctltype text)"),
                  QStringLiteral("create table _config (id integer primary key, dmname text, dmvalue text, "
                                 "checktypeid integer)"),
                  QStringLiteral("insert into _config (dmname, dmvalue, checktypeid) values ('cfgA', 'v', 5)"),
                  QStringLiteral("insert into _ckcontrol values (5, 'ZDJE', '金额', 100, 200, 0, null, null, '')"),
                  QStringLiteral("insert into _cktypetable values (5, '支票（手工）', '手工', 300, 600, ?)")},
                 {jpeg(40, 20)});
    const Run run = importAll(package());
    ASSERT_EQ(run.imported, 1) << run.messages.join(QLatin1Char(' ')).toStdString();
    const int id = *TemplateRepository().idByFullName(QStringLiteral("支票（手工）"));
    const TemplateRecord r = *TemplateRepository().load(id);
    // The package has no such column, so the kind is taken from the name, from the part before the
    // full-width bracket.
    EXPECT_EQ(r.typeFirstName, "支票");
    EXPECT_EQ(r.screenHeight.value, 300);
    EXPECT_EQ(r.imgFile, QStringLiteral("zp%1.jpg").arg(id));
    // The stored 0 of the line step becomes 50, the null SrcX 10, the null NeedPrint 1 and the
    // empty CtlType Text. SrcW, InitValue and BreakFontSize have no column at all and become 50,
    // empty text and 7. As || gives null when one part is null, the joined text also shows that no
    // part is.
    EXPECT_EQ(scalar("select CtlLH || ',' || SrcX || ',' || SrcW || ',' || NeedPrint || ',' || CtlType || ',' || "
                     "InitValue || ',' || BreakFontSize from ckControl where CheckTypeID = ?",
                     {id})
                  .toString(),
              "50,10,50,1,Text,,7");
    // The option was stored under the package's id 5 and has to be found under the id the template
    // was given here.
    EXPECT_EQ(TemplateRepository().allOptions(id), (QList<std::pair<QString, QString>>{{"cfgA", "v"}}));
}

// Checks the replacement of single item values without a package. Which value is replaced depends
// on the column and on whether it is null, empty text or 0.
TEST(PackageFiles, ItemSubstitutions)
{
    struct Case {
        const char* column;
        QVariant stored, travels;
    };
    // A 0 is replaced in CtlLH but kept in NeedShow, where it is a real answer. Null in Bold
    // becomes 0 while empty text stays as it is, and so does empty text in CtlW. The last case
    // shows that the letter case of the column does not matter.
    const QList<Case> cases = {
        {"CtlLH", QVariant(), 50},      {"CtlLH", QString(), 50},        {"CtlLH", 0, 50},
        {"CtlLH", 35, 35},              {"SrcX", QString(), 10},         {"SrcY", QVariant(), 10},
        {"SrcW", QVariant(), 50},       {"SrcH", QString(), 20},         {"NeedPrint", QVariant(), 1},
        {"NeedShow", QString(), 1},     {"NeedShow", 0, 0},              {"CtlType", QString(), "Text"},
        {"Bold", QVariant(), 0},        {"Bold", QString(), QString()},  {"BreakFontSize", QVariant(), 7},
        {"BreakNum", QVariant(), ""},   {"ShowOrd", QVariant(), 0},      {"CtlW", QString(), QString()},
        {"ctllh", QVariant(), 50},
    };
    for (const Case& c : cases) {
        const QVariant v = itemValue(QString::fromLatin1(c.column), c.stored);
        EXPECT_EQ(v.toString(), c.travels.toString()) << c.column << " " << c.stored.toString().toStdString();
        // A null and an empty text look the same through toString(), so the null state is compared
        // separately.
        EXPECT_EQ(v.isNull(), c.travels.isNull()) << c.column;
    }
}

// Without a name the general file name is proposed. One name gives its own, with the brackets
// turned into a hyphen; several give the first one and the total, here three.
TEST(PackageFiles, ProposedNamesAndReports)
{
    EXPECT_EQ(proposedFileName({}), "棠鹭票据模板.bpk");
    EXPECT_EQ(proposedFileName({QStringLiteral("快递单（顺丰）")}), "快递单-顺丰.bpk");
    EXPECT_EQ(proposedFileName({QStringLiteral("快递单（顺丰）"), QStringLiteral("支票（现金）"),
                                QStringLiteral("支票（转账）")}),
              "快递单-顺丰等3个模板.bpk");
    // A number that is zero is left out of the report, so a run without failures does not mention
    // any, and one without success names the failures alone.
    EXPECT_EQ(importReport(3, 0), "导入结束，成功导入单据3个!");
    EXPECT_EQ(importReport(0, 2), "导入结束，失败2个!");
    EXPECT_EQ(exportReport(4, 0), "导出完成,成功导出4个单据！");
    EXPECT_TRUE(isPackagePath(QStringLiteral("/a/b.bpk")));
    EXPECT_TRUE(isPackagePath(QStringLiteral("/a/b.tgl")));
    // The ending is compared with its letter case, so the upper-case form is not taken for a
    // package.
    EXPECT_FALSE(isPackagePath(QStringLiteral("/a/b.BPK")));
    EXPECT_FALSE(isPackagePath(QString()));
}

} // namespace
