// The shipped templates: every kind can be filled in and printed in a fresh run folder.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/IniFile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QStringList kKinds = {"支票", "进账单", "电汇单", "缴款单", "承兑汇票", "境外汇款申请书", "定制单", "快递单"};

class ShippedTemplates : public RunFolderTest {
protected:
    QSqlDatabase db() { return AppCore::instance().database(); }

    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
};

TEST_F(ShippedTemplates, TheItemDictionaryKnowsExactlyTheEightKinds)
{
    QStringList kinds;
    for (const QVariantList& r : rows("select distinct CheckTypeName from NameDict"))
        kinds << r[0].toString();
    kinds.sort();
    QStringList expected = kKinds;
    expected.sort();
    EXPECT_EQ(kinds, expected);
}

TEST_F(ShippedTemplates, EveryKindHasOneEnabledCommonDefault)
{
    for (const QString& kind : kKinds) {
        const auto defaults = rows("select TypeDescribe, TypeName, IsCommon from CKTypeTable "
                                   "where TypeFirstName=? and Visiable='启用' and IsDefault='默认'",
                                   {kind});
        ASSERT_EQ(defaults.size(), 1) << kind.toStdString();
        EXPECT_EQ(defaults[0][1].toString(), kind + "（" + defaults[0][0].toString() + "）");
        EXPECT_EQ(defaults[0][2].toString(), "是") << kind.toStdString();
        const auto items = rows("select count(*) from ckControl c join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "
                                "where t.TypeFirstName=? and t.IsDefault='默认'",
                                {kind});
        EXPECT_GT(items[0][0].toInt(), 10) << kind.toStdString();
    }
}

TEST_F(ShippedTemplates, VariantsSayWhatTheyAre)
{
    QStringList names;
    for (const QVariantList& r : rows("select TypeName from CKTypeTable order by CheckTypeID"))
        names << r[0].toString();
    EXPECT_EQ(names, QStringList({"承兑汇票（银行承兑汇票）", "承兑汇票（商业承兑汇票）", "支票（转账支票）",
                                  "支票（现金支票）", "进账单（通用）", "电汇单（通用）", "缴款单（通用）",
                                  "境外汇款申请书（通用）", "定制单（通用）", "快递单（通用）"}));
}

TEST_F(ShippedTemplates, ItemRowsNameOnlyItemsOfTheirKind)
{
    const auto strangers = rows("select t.TypeName, c.CtlName from ckControl c "
                                "join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "
                                "where not exists (select 1 from NameDict n where n.CheckTypeName=t.TypeFirstName "
                                "and n.CtlName=c.CtlName and n.CtlName=upper(n.CtlName))");
    for (const QVariantList& r : strangers)
        ADD_FAILURE() << r[0].toString().toStdString() << " places " << r[1].toString().toStdString();
    // The label copied into the row is the dictionary's.
    const auto labels = rows("select count(*) from ckControl c join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "
                             "join NameDict n on n.CheckTypeName=t.TypeFirstName and n.CtlName=c.CtlName "
                             "where c.CtlCName is null or c.CtlCName<>n.CtlLabel or c.CtlType<>n.CtlType");
    EXPECT_EQ(labels[0][0].toInt(), 0);
    const auto orphans = rows("select count(*) from ckControl where CheckTypeID not in (select CheckTypeID from "
                              "CKTypeTable)");
    EXPECT_EQ(orphans[0][0].toInt(), 0);
}

// Print boxes lie on the paper, entry boxes on the picture, and each item's text starts inside its entry
// box once the picture is scaled to the paper: the two were made from one layout.
TEST_F(ShippedTemplates, ItemRowsFitPaperAndPictureAndAgree)
{
    const auto all = rows("select t.TypeName, c.CtlName, c.CtlX, c.CtlY, c.CtlW, c.CtlH, c.SrcX, c.SrcY, c.SrcW, "
                          "c.SrcH, t.PWidth, t.PHeight, t.TWidth, t.THeight, c.NeedShow, c.NeedPrint, c.CtlFontSize "
                          "from ckControl c join CKTypeTable t on t.CheckTypeID=c.CheckTypeID");
    ASSERT_GT(all.size(), 300);
    for (const QVariantList& r : all) {
        const std::string what = (r[0].toString() + " " + r[1].toString()).toStdString();
        const double ctlX = r[2].toDouble(), ctlY = r[3].toDouble();
        const int ctlW = r[4].toInt(), ctlH = r[5].toInt();
        const int srcX = r[6].toInt(), srcY = r[7].toInt(), srcW = r[8].toInt(), srcH = r[9].toInt();
        const int pw = r[10].toInt(), ph = r[11].toInt(), tw = r[12].toInt(), th = r[13].toInt();
        EXPECT_GE(ctlX, 0) << what;
        EXPECT_GE(ctlY, 0) << what;
        EXPECT_GT(ctlW, 0) << what;
        EXPECT_GT(ctlH, 0) << what;
        EXPECT_LE(ctlX + ctlW, pw) << what;
        EXPECT_LE(ctlY + ctlH, ph) << what;
        EXPECT_GE(srcX, 0) << what;
        EXPECT_GE(srcY, 0) << what;
        EXPECT_GT(srcW, 0) << what;
        EXPECT_GT(srcH, 0) << what;
        EXPECT_LE(srcX + srcW, tw) << what;
        EXPECT_LE(srcY + srcH, th) << what;
        EXPECT_EQ(r[14].toInt(), 1) << what;
        EXPECT_EQ(r[15].toInt(), 1) << what;
        EXPECT_GE(r[16].toInt(), 6) << what;
        // Pixels a tenth of a millimetre on each axis; both axes share one scale.
        const double sx = double(tw) / pw, sy = double(th) / ph;
        EXPECT_NEAR(sx, sy, 0.002) << what;
        const double onPictureX = ctlX * sx, onPictureY = ctlY * sy;
        EXPECT_GE(onPictureX, srcX - 2) << what;
        EXPECT_LE(onPictureX, srcX + srcW) << what;
        EXPECT_GE(onPictureY, srcY - 2) << what;
        EXPECT_LE(onPictureY, srcY + srcH) << what;
        // The print box is the rest of the entry box from where the text starts.
        EXPECT_NEAR((ctlX + ctlW) * sx, srcX + srcW, 2.5) << what;
        EXPECT_NEAR((ctlY + ctlH) * sy, srcY + srcH, 2.5) << what;
    }
}

TEST_F(ShippedTemplates, TickItemsHaveCaptionsAndWrappingIsWellFormed)
{
    for (const QVariantList& t : rows("select CheckTypeID, TypeName, CheckBoxs from CKTypeTable")) {
        const QStringList captions = t[2].toString().split(',');
        EXPECT_LE(captions.size(), 13) << t[1].toString().toStdString();
        for (const QVariantList& c : rows("select CtlName from ckControl where CheckTypeID=? and CtlName like "
                                          "'DEFCHECK%'",
                                          {t[0]})) {
            const int n = c[0].toString().mid(8).toInt();
            ASSERT_LT(n, captions.size()) << t[1].toString().toStdString();
            EXPECT_FALSE(captions[n].isEmpty()) << t[1].toString().toStdString();
        }
    }
    for (const QVariantList& r : rows("select CtlName, BreakNum, BreakFontSize, CtlLH, FitParam from ckControl")) {
        const QString breakNum = r[1].toString(), fit = r[4].toString();
        if (!breakNum.isEmpty()) {
            EXPECT_GT(breakNum.toInt(), 0) << r[0].toString().toStdString();
            EXPECT_GE(r[2].toInt(), 6) << r[0].toString().toStdString();
            EXPECT_GE(r[3].toInt(), 1) << r[0].toString().toStdString();
        }
        if (!fit.isEmpty())
            EXPECT_GT(fit.toInt(), 0) << r[0].toString().toStdString();
    }
}

TEST_F(ShippedTemplates, EveryPictureARowNamesExistsAtTheTemplateSize)
{
    for (const QVariantList& r : rows("select TypeName, ImgFile, TWidth, THeight from CKTypeTable")) {
        QString file = r[1].toString();
        if (file.isEmpty())
            file = "dhd_default.jpg";
        EXPECT_FALSE(file.contains('/') || file.contains('\\')) << file.toStdString();
        const QString path = runPath + "Image/" + file;
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const QImage img(path);
        ASSERT_FALSE(img.isNull()) << path.toStdString();
        EXPECT_EQ(img.width(), r[2].toInt()) << file.toStdString();
        EXPECT_EQ(img.height(), r[3].toInt()) << file.toStdString();
    }
}

TEST_F(ShippedTemplates, SystemPicturesAreShipped)
{
    struct Case {
        const char* file;
        int w, h;
    } cases[] = {
        {"Sys_boot.jpg", 370, 249}, {"sys_bg.jpg", 0, 0},      {"dhd_default.jpg", 0, 0},
        {"sys_exZX.jpg", 400, 400}, {"sys_exHX.jpg", 400, 400}, {"sys_PosExp.jpg", 600, 360},
    };
    for (const Case& c : cases) {
        const QString path = runPath + "Image/" + c.file;
        QImageReader reader(path);
        ASSERT_TRUE(reader.canRead()) << c.file;
        EXPECT_EQ(QString::fromLatin1(reader.format()), "jpeg") << c.file;
        if (c.w)
            EXPECT_EQ(reader.size(), QSize(c.w, c.h)) << c.file;
    }
}

TEST_F(ShippedTemplates, PrinterPresetsAreCompleteWithTheirPictures)
{
    IniFile ini(runPath + "Config.ini");
    const QStringList models = ini.readString("PrinterWeKnow", "printers").split(',');
    ASSERT_GE(models.size(), 3);
    for (const QString& m : models) {
        const std::string what = m.toStdString();
        ASSERT_FALSE(m.trimmed().isEmpty());
        bool ok = false;
        for (const char* axis : {".x", ".y"}) {
            ini.readString("PrinterWeKnow", "default." + m + axis).toInt(&ok);
            EXPECT_TRUE(ok) << what << axis;
        }
        const QString d = ini.readString("PrinterWeKnow", "default." + m + ".d");
        EXPECT_TRUE(d == "纵向" || d == "横向") << what;
        EXPECT_FALSE(ini.readString("PrinterWeKnow", "default." + m + ".board").isEmpty()) << what;
        const QString img = ini.readString("PrinterWeKnow", "default." + m + ".img");
        EXPECT_FALSE(QImage(runPath + img).isNull()) << what << " " << img.toStdString();
        // The cache reset deletes pictures of Image/ whose name lacks "SYS_".
        EXPECT_TRUE(img.toUpper().contains("SYS_")) << img.toStdString();
    }
}

} // namespace
