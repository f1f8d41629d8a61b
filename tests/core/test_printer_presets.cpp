// Printer presets, the template list query and the preview's wrap, without windows.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/IniFile.h"
#include "core/ItemLayout.h"
#include "core/PrintEngine.h"
#include "core/PrinterPresets.h"
#include "core/TemplateRepository.h"
#include "platform/RecordingCanvas.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

TEST(PrinterPresetTest, TestPageLinesStandAtTheMillimetresTheyName)
{
    RecordingCanvas canvas;
    ASSERT_TRUE(PrinterPresets::printTestPage(canvas));
    const QList<CanvasCall> texts = canvas.texts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts[2].text, u"这里是向右偏移:10mm向下偏移：50mm的起始位"_s);
    // 10 mm and 50 mm at 360 dpi.
    EXPECT_EQ(texts[2].x, tenthsToDevice(TenthMm(100), 360).value);
    EXPECT_EQ(texts[2].y, tenthsToDevice(TenthMm(500), 360).value);
    // The other expectations go through tenthsToDevice, so an error there could cancel out. This
    // literal pins the conversion: 10 / 25.4 * 360 = 141.7, which must come out as 142, not 141.
    EXPECT_EQ(texts[2].x, 142);
    EXPECT_EQ(texts[0].x, tenthsToDevice(TenthMm(-700), 360).value) << "off the paper, as the text says";
    EXPECT_EQ(texts[7].y, tenthsToDevice(TenthMm(12000), 360).value);
}

TEST(PrinterPresetTest, DirectionsHaveTwoCodes)
{
    EXPECT_EQ(PrinterPresets::directionCode(u"横向"_s), u"1"_s);
    EXPECT_EQ(PrinterPresets::directionCode(u"纵向"_s), u"0"_s);
    // The text must match exactly: a trailing blank gives no code at all, not one of the two as a
    // fallback.
    EXPECT_FALSE(PrinterPresets::directionCode(u"纵向 "_s));
}

class PresetFolderTest : public RunFolderTest {};

TEST_F(PresetFolderTest, PicturesResolveUnderTheRunFolderOnly)
{
    struct Case {
        const char* img;
        bool found;
    };
    // Letter case, backslashes and doubled separators are forgiven. A path that climbs out with ..
    // is refused even where it would lead back to the picture, as are absolute, missing and empty
    // names; a refusal is an empty result.
    const Case cases[] = {
        {"Image/sys_prn_lq630k.jpg", true}, {"image\\SYS_PRN_LQ630K.JPG", true}, {"Image\\\\sys_prn_lq630k.jpg", true},
        {"../run/Image/sys_prn_lq630k.jpg", false}, {"/etc/passwd", false}, {"Image/none.jpg", false}, {"", false},
    };
    for (const Case& c : cases) {
        const QString found = PrinterPresets::picturePath(runPath, QString::fromUtf8(c.img));
        EXPECT_EQ(!found.isEmpty(), c.found) << c.img;
        if (c.found)
            EXPECT_TRUE(QFile::exists(found)) << c.img;
    }
}

TEST_F(PresetFolderTest, PresetsAndTheFittedModelReadThroughCaseBlindNames)
{
    IniFile ini(path(u"Config.ini"_s));
    ini.writeString(u"printerweknow"_s, u"DEFAULT.A.X"_s, u"12"_s);
    ini.writeString(u"PrinterUse"_s, u"printers"_s, u"A"_s);
    ini.writeString(u"printeruse"_s, u"a.X"_s, u"$10"_s);
    ini.writeString(u"printeruse"_s, u"A.y"_s, u"x"_s);
    EXPECT_EQ(PrinterPresets::preset(ini, u"A"_s).x, u"12"_s);
    // The printers entry names model A, whose x and y keys are then found in whatever letter case.
    // "$10" is hexadecimal, so x is 16; "x" is no number, so y stays unset and the entry is listed
    // in invalid.
    const std::optional<PrinterPresets::Fitted> f = PrinterPresets::fitted(ini);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->x, 16) << "read as the program reads integers";
    EXPECT_FALSE(f->y);
    EXPECT_EQ(f->invalid, QStringList{u"A.y=x"_s});
}

class TemplateQueryTest : public RunFolderTest {
protected:
    QSqlDatabase db() { return AppCore::instance().database(); }
    // ASSERT_TRUE returns from this helper only: after a failed statement the test is marked
    // failed, but its body runs on.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        ASSERT_TRUE(Db::exec(q, sql, values)) << sql.toStdString();
    }
    QList<int> list(TemplateRepository::ListTab tab, const QString& kind, const QString& key)
    {
        const TemplateRepository::ListQuery l = TemplateRepository::managementList(tab, kind, key);
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, l.sql, l.values));
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        // Sorted so that the expected ids do not depend on the row order of the query.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(TemplateQueryTest, KindAndKeyAreLiteral)
{
    exec("update CKTypeTable set TypeName = '快递单（5_%）' where CheckTypeID = 10");
    using T = TemplateRepository::ListTab;
    EXPECT_EQ(list(T::Enabled, u"支票"_s, QString()), (QList<int>{3, 4}));
    // As a LIKE pattern % would match every kind; taken literally it names none. Below, _% finds
    // only template 10, whose type name was just given both characters.
    EXPECT_EQ(list(T::Enabled, u"%"_s, QString()), QList<int>{});
    EXPECT_EQ(list(T::Enabled, QString(), u"_%"_s), QList<int>{10});
    EXPECT_EQ(list(T::Enabled, QString(), u"\\"_s), QList<int>{});
    EXPECT_EQ(list(T::Default, u"支票"_s, QString()), QList<int>{3});
    // In SQL a null is neither equal nor unequal to a value, so a plain comparison would drop this
    // row from the enabled and the hidden list alike.
    exec("update CKTypeTable set Visiable = null where CheckTypeID = 9");
    EXPECT_EQ(list(T::Hidden, QString(), QString()), QList<int>{9}) << "a template without state is not enabled";
}

TEST_F(TemplateQueryTest, TheDefaultPictureGoesOnlyWhenNoTemplateShowsIt)
{
    struct Case {
        const char* otherImg; // ImgFile of template 7
        bool kept;
    };
    const Case cases[] = {{"jkd7.jpg", false}, {"", true}, {"DHD_DEFAULT.JPG", true}};
    for (const Case& c : cases) {
        // The deletion changes the database and may remove the picture, so each case sets the
        // fixture up again. GoogleTest also runs SetUp and TearDown around the body, so both must
        // bear two runs in a row.
        SetUp();
        exec("update CKTypeTable set ImgFile = ? where CheckTypeID = 7", {QString::fromUtf8(c.otherImg)});
        if (QString::fromUtf8(c.otherImg).isEmpty())
            exec("update CKTypeTable set ImgFile = null where CheckTypeID = 8");
        EXPECT_EQ(TemplateRepository().deleteTemplate(6), TemplateRepository::DeleteResult::Deleted);
        EXPECT_EQ(QFile::exists(path(u"Image/dhd_default.jpg"_s)), c.kept) << c.otherImg;
        TearDown();
    }
}

TEST(PreviewWrapTest, PiecesHoldAtMostTwiceTheWidthInBytes)
{
    struct Case {
        const char* text;
        int bytes;
        QStringList pieces;
    };
    // A Chinese character counts as two bytes, so 4 holds 一二, while a甲 takes 3 and is split at 2.
    // A character wider than the limit still gets its own piece, so no text is lost.
    const Case cases[] = {
        {"a甲乙", 2, {u"a"_s, u"甲"_s, u"乙"_s}},
        {"一二三四五", 4, {u"一二"_s, u"三四"_s, u"五"_s}},
        {"abcde", 2, {u"ab"_s, u"cd"_s, u"e"_s}},
        {"甲", 1, {u"甲"_s}},
        {"", 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitByBytes(QString::fromUtf8(c.text), c.bytes), c.pieces) << c.text;
}

} // namespace
