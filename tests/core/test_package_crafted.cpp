// Crafted packages, made by the tests: numbers out of range, texts longer than their columns, templates without
// a name or with one too long, and the export beside what a stopped one left. Each ends within its budget:
// the work is bounded by what is kept (lengths, counts), not by what the package declares.
#include "support/ResourceWatch.h"

#include "PackageFixtures.h"
#include "core/BoxFit.h"
#include "core/Functions.h"
#include "core/ItemLayout.h"
#include "core/PrintBoxCheck.h"
#include "core/StoredRanges.h"
#include "core/TemplateRows.h"

#include <QFileInfo>

namespace {

using namespace packagetest;
using namespace Qt::StringLiterals;

const QString kCheque = u"支票（转账支票）"_s;

class PackageCraftedTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        ASSERT_EQ(exportTo(package(), {kCheque}), std::make_pair(1, 0));
    }
    int chequeItems() { return count("ckControl", "CheckTypeID = 3"); }
};

TEST_F(PackageCraftedTest, NumbersOutOfRangeAreRefusedWithTheTemplateNamed)
{
    struct Case {
        const char* statement;
        QString named, range;
    };
    const QList<Case> cases = {
        {"update _ckControl set CtlY = 2147483647 where CtlName = 'CGYT'", u"打印项目CGYT的CtlY的值2147483647"_s,
         u"超出范围-50000～50000"_s},
        {"update _ckControl set CtlFontSize = 1e308 where CtlName = 'CGYT'", u"打印项目CGYT的CtlFontSize的值"_s,
         u"超出范围0～1638"_s},
        {"update _ckControl set SrcX = -1e9 where CtlName = 'CGYT'", u"打印项目CGYT的SrcX的值"_s, u"超出范围-8000～8000"_s},
        {"update _ckControl set CtlX = '9e999' where CtlName = 'CGYT'", u"打印项目CGYT的CtlX的值"_s,
         u"超出范围-50000～50000"_s},
        {"update _CKTypeTable set TWidth = 2147483647", u"TWidth的值2147483647"_s, u"超出范围-8000～8000"_s},
        {"update _CKTypeTable set THeight = 2147483648", u"THeight的值2147483648"_s, u"超出范围-8000～8000"_s},
    };
    sql("update ckControl set CtlY = 123 where CheckTypeID = 3 and CtlName = 'CGYT'");
    const QString copy = runPath + u"sound.bpk"_s;
    ASSERT_TRUE(QFile::copy(package(), copy));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        QFile::remove(package());
        ASSERT_TRUE(QFile::copy(copy, package()));
        writePackage(package(), {QString::fromLatin1(c.statement)});
        const Run run = importAll(package());
        EXPECT_EQ(run.failed, 1);
        ASSERT_EQ(run.messages.size(), 1);
        EXPECT_TRUE(run.messages.first().startsWith(u"导入失败，单据："_s + kCheque + u"\n"_s + c.named))
            << run.messages.first().toStdString();
        EXPECT_TRUE(run.messages.first().endsWith(c.range)) << run.messages.first().toStdString();
        EXPECT_EQ(scalar("select CtlY from ckControl where CheckTypeID = 3 and CtlName = 'CGYT'").toInt(), 123);
    }
    // The edges of the ranges come in.
    QFile::remove(package());
    ASSERT_TRUE(QFile::copy(copy, package()));
    writePackage(package(), {u"update _ckControl set CtlY = -50000, CtlFontSize = 1638 where CtlName = 'CGYT'"_s,
                             u"update _CKTypeTable set TWidth = 8000"_s});
    EXPECT_EQ(importAll(package()).imported, 1);
    EXPECT_EQ(scalar("select CtlY from ckControl where CheckTypeID = 3 and CtlName = 'CGYT'").toInt(), -50000);
}

// What the database holds out of range (an older import, a hand edit) is read within range, so the layout
// and the print check never add or multiply past an int.
TEST_F(PackageCraftedTest, NumbersInTheDatabaseAreReadWithinRange)
{
    sql("update ckControl set CtlY = 2147483647, CtlX = -1e300, CtlFontSize = 1e308, BreakFontSize = -5, "
        "SrcW = 2147483648, CtlLH = 'abc' where CheckTypeID = 3 and CtlName = 'CGYT'");
    sql("update CKTypeTable set TWidth = 2147483647, THeight = 2147483648, XMove = 9e18 where CheckTypeID = 3");
    const TemplateRecord r = *TemplateRepository().load(3);
    EXPECT_EQ(r.screenWidth.value, StoredRanges::kPicturePixels);
    EXPECT_EQ(r.screenHeight.value, StoredRanges::kPicturePixels);
    EXPECT_EQ(r.xMove.value, StoredRanges::kPaperTenths);
    std::optional<TemplateItem> item;
    for (const TemplateItem& it : TemplateRepository().items(3)) {
        if (it.ctlName == u"CGYT"_s)
            item = it;
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ctlY.value, StoredRanges::kPaperTenths);
    EXPECT_EQ(item->ctlX.value, -StoredRanges::kPaperTenths);
    EXPECT_EQ(item->fontSize, StoredRanges::kFontPoints);
    EXPECT_EQ(item->storedBreakFontSize, 0);
    EXPECT_EQ(item->srcW.value, StoredRanges::kPicturePixels);
    // The layout with the largest offset and the print check of it stay in range (UBSan watches).
    const ItemLayout layout = layoutItem(*item, u"壹佰元"_s, r.xMove, TenthMm(StoredRanges::kPaperTenths),
                                         ItemLayoutOptions::printer(u","_s, u"CNY"_s, TenthMm(50)));
    ASSERT_FALSE(layout.isEmpty());
    PrintBoxCheck check(600);
    EXPECT_GE(check.outside(layout, *item, TenthMm(StoredRanges::kPaperTenths)), 0);
}

// Texts past their columns are cut and told as the other imports tell their cuts; the next start reads no more
// than the columns hold.
TEST_F(PackageCraftedTest, LongTextsAreCutToTheirColumnsAndTold)
{
    writePackage(package(),
                 {u"update _CKTypeTable set TypeDescribe = ?, CheckBoxs = ?"_s},
                 {QString(300000, u'长'), QString(100000, u',')});
    writePackage(package(), {u"update _ckControl set InitValue = ? where CtlName = 'CGYT'"_s},
                 {QString(300000, u'x')});
    ResourceWatch watch;
    TemplatePackage pkg(package());
    PackageImporter importer(pkg);
    const PackageImporter::Outcome out = importer.importTemplate(kCheque);
    watch.stop();
    ASSERT_EQ(out.status, PackageImporter::Status::Imported) << out.failure.toStdString();
    QStringList columns;
    for (const ImportCut& c : out.cuts)
        columns << c.column + u":"_s + QString::number(c.maxBytes) + u"@"_s + QString::number(c.sheetRow);
    EXPECT_EQ(columns, (QStringList{u"TypeDescribe:510@1"_s, u"CheckBoxs:510@1"_s, u"InitValue:160@1"_s}));
    EXPECT_EQ(scalar("select length(TypeDescribe) from CKTypeTable where CheckTypeID = 3").toInt(), 255);
    EXPECT_EQ(scalar("select length(CheckBoxs) from CKTypeTable where CheckTypeID = 3").toInt(), 510);
    EXPECT_EQ(scalar("select length(InitValue) from ckControl where CheckTypeID = 3 and CtlName = 'CGYT'").toInt(),
              160);
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));

    PackageImportRun run;
    run.add(kCheque, 1, out);
    const QString text = run.finish(runPath + u"ImportLog.txt"_s);
    EXPECT_TRUE(text.startsWith(u"导入结束，成功导入单据1个!\n读取的 1 行中有 1 行的内容超过了可容纳的长度，已截断："_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"【CheckBoxs】1 个，截为 510 字节"_s));
}

// A template without a name, or with one longer than a name column, is listed by its place and refused by it.
TEST_F(PackageCraftedTest, TemplatesWithoutAUsableNameAreRefusedByTheirPlace)
{
    writePackage(package(),
                 {u"insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, Img_Bytes) select 50, ' ', '支票', "
                  "Img_Bytes from _CKTypeTable"_s,
                  u"insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, Img_Bytes) select 51, ?, '支票', "
                  "Img_Bytes from _CKTypeTable where CheckTypeID = 3"_s},
                 {u"支票（"_s + QString(300000, u'名') + u"）"_s});
    const int before = count("CKTypeTable");
    ResourceWatch watch;
    TemplatePackage pkg(package());
    const QStringList names = pkg.templateNames();
    EXPECT_EQ(names, (QStringList{kCheque, u"（第2个单据）"_s, u"（第3个单据）"_s}));
    PackageImporter importer(pkg);
    QStringList failures;
    for (const QString& n : names.mid(1)) {
        const PackageImporter::Outcome out = importer.importTemplate(n);
        EXPECT_EQ(out.status, PackageImporter::Status::Failed);
        failures << out.failure;
    }
    watch.stop();
    EXPECT_EQ(failures, (QStringList{u"导入失败，单据：（第2个单据）\n票据包中第2个单据没有名称:"_s + package(),
                                     u"导入失败，单据：（第3个单据）\n票据包中第3个单据的名称超过255个字符:"_s + package()}));
    EXPECT_EQ(count("CKTypeTable"), before);
    EXPECT_EQ(pkg.position(kCheque), 1);
    EXPECT_EQ(pkg.position(u"（第3个单据）"_s), 3);
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(200 * ResourceWatch::kMiB));
}

TEST_F(PackageCraftedTest, ARefusedPackageIsNamedWithItsReason)
{
    QFile f(package());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Past the header: the tables' pages are damaged.
    f.seek(1024 + 100);
    f.write(QByteArray(2048, '\x5a'));
    f.close();
    QString message;
    try {
        TemplatePackage pkg(package());
        pkg.templateNames();
        ADD_FAILURE() << "read";
    } catch (const PackageError& e) {
        message = accessMessage(package(), e.reason());
    } catch (const DbError& e) {
        message = accessMessage(package(), e.message());
    }
    EXPECT_TRUE(message.startsWith(kAccessMessage + u"\n"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"malformed"_s)) << message.toStdString();
    EXPECT_EQ(message.count(package()), 1) << message.toStdString();
}

TEST_F(PackageCraftedTest, TheExportSaysWhenTheEmptyPackageCannotBeWritten)
{
    const QString target = runPath + u"out.bpk"_s;
    QFile empty(emptyPackage());
    ASSERT_TRUE(empty.open(QIODevice::ReadWrite));
    empty.seek(100);
    empty.write(QByteArray(int(empty.size()) - 100, '\x33'));
    empty.close();
    PackageExporter exporter(emptyPackage(), target, u"9.28"_s);
    EXPECT_FALSE(exporter.started());
    EXPECT_TRUE(exporter.failure().startsWith(u"空白票据包"_s + emptyPackage() + u"无法写入，未能导出:"_s))
        << exporter.failure().toStdString();
    EXPECT_EQ(lastError(), exporter.failure());
}

// An export stopped midway left its journal beside the target: the next export to that path replaces both, and
// what it writes is read back whole.
TEST_F(PackageCraftedTest, TheJournalOfAStoppedExportDoesNotMisleadTheNext)
{
    const QString target = runPath + u"out.bpk"_s;
    ASSERT_TRUE(QFile::copy(package(), target));
    // A journal with a valid header that would put the old pages back over the new file.
    QFile journal(target + u"-journal"_s);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    QByteArray head("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    head += QByteArray(504, '\0');
    head += QByteArray(8192, '\x11');
    journal.write(head);
    journal.close();
    EXPECT_EQ(exportTo(target, {u"快递单（通用）"_s}), std::make_pair(1, 0));
    EXPECT_FALSE(QFileInfo::exists(target + u"-journal"_s));
    EXPECT_EQ(sqliteProgram(target, u"pragma integrity_check; select TypeName from _CKTypeTable;"_s),
              u"ok\n快递单（通用）"_s);
}

} // namespace
