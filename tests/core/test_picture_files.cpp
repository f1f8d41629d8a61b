// Pictures in Image/ are read at the size they are shown, whatever size their file declares.
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"

#include "platform/PictureFiles.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class PictureFilesTest : public RunFolderTest {};

TEST_F(PictureFilesTest, LargePicturesAreReadAtTheSizeTheyAreShown)
{
    using PictureFiles::Fit;
    const QString big = runPath + u"Image/sys_bg.jpg"_s;
    ASSERT_TRUE(write(big, CraftedFiles::jpeg(8000, 8000, 3, 20)));
    const QString svg = runPath + u"Image/kdd99.jpg"_s;
    ASSERT_TRUE(write(svg, CraftedFiles::svgDeclaring(8000, 8000)));
    struct Case {
        const char* what;
        QString path;
        QSize shown;
        Fit fit;
        QSize expected; // null: refused
    };
    const QList<Case> cases = {
        {"splash", big, {370, 249}, Fit::Stretch, {370, 249}},
        {"background", big, {1366, 768}, Fit::Stretch, {1366, 768}},
        {"bill picture", big, {900, 400}, Fit::Crop, {900, 400}},
        {"a bill as large as the picture", big, {8000, 8000}, Fit::Crop, {}},
        {"svg under a jpg name", svg, {1024, 768}, Fit::Stretch, {1024, 768}},
        {"viewer", big, {870, 640}, Fit::Within, {640, 640}},
        {"viewer of the svg", svg, {750, 400}, Fit::Within, {400, 400}},
        {"viewer on a screen past what is shown", big, {8000, 4200}, Fit::Within, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceWatch watch;
        QString problem;
        const QImage image = PictureFiles::read(c.path, c.shown, c.fit, &problem);
        watch.stop();
        if (!c.expected.isValid()) {
            EXPECT_TRUE(image.isNull());
            EXPECT_TRUE(problem.endsWith(c.path)) << problem.toStdString();
        } else if (!image.isNull()) {
            EXPECT_EQ(image.size(), c.expected);
        } else {
            // Without an SVG reader the file is no picture at all.
            EXPECT_EQ(c.path, svg) << problem.toStdString();
            EXPECT_FALSE(QImageReader::supportedImageFormats().contains("svg")) << problem.toStdString();
        }
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
    }
}

TEST_F(PictureFilesTest, PicturesDeclaringMoreThanTheyMayAreRefusedUnread)
{
    const QString png = runPath + u"Image/def50.jpg"_s;
    ASSERT_TRUE(write(png, CraftedFiles::pngDeclaring(5000, 5000)));
    const QString jpeg = runPath + u"Image/def51.jpg"_s;
    QByteArray claim = CraftedFiles::jpeg(16, 16);
    const qsizetype sof = claim.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int i : {5, 7})
        qToBigEndian(quint16(9000), claim.data() + sof + i);
    ASSERT_TRUE(write(jpeg, claim));
    for (const QString& path : {png, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        QString problem;
        EXPECT_TRUE(PictureFiles::read(path, {900, 400}, PictureFiles::Fit::Crop, &problem).isNull());
        EXPECT_TRUE(problem.contains(u"超过"_s)) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(path));
    }
    // A small picture is read whole.
    const QString small = runPath + u"Image/def52.jpg"_s;
    ASSERT_TRUE(write(small, CraftedFiles::jpeg(300, 200)));
    EXPECT_EQ(PictureFiles::read(small, {900, 400}, PictureFiles::Fit::Crop).size(), QSize(300, 200));
    // In a viewer it is drawn as large as fits.
    EXPECT_EQ(PictureFiles::read(small, {900, 400}, PictureFiles::Fit::Within).size(), QSize(600, 400));
}

// A package's picture is read from its bytes as a file is, named in problems by what it was given.
TEST_F(PictureFilesTest, BytesAreReadAndRefusedAsFilesAre)
{
    using PictureFiles::Fit;
    ResourceWatch watch;
    const QImage big = PictureFiles::read(CraftedFiles::jpeg(8000, 8000, 3, 20), u"票据包：a.bpk"_s, {750, 400}, Fit::Within);
    watch.stop();
    EXPECT_EQ(big.size(), QSize(400, 400));
    EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
    QString problem;
    EXPECT_TRUE(PictureFiles::read(CraftedFiles::pngDeclaring(5000, 5000), u"票据包：a.bpk"_s, {750, 400}, Fit::Within, &problem).isNull());
    EXPECT_TRUE(problem.contains(u"超过"_s) && problem.endsWith(u"票据包：a.bpk"_s)) << problem.toStdString();
    EXPECT_TRUE(PictureFiles::read(QByteArray("not a picture"), u"b"_s, {750, 400}, Fit::Within, &problem).isNull());
    EXPECT_TRUE(problem.endsWith(u":b"_s)) << problem.toStdString();
}

// A shown picture is read again only when the size asked for changes, and its problems say where it belongs.
TEST_F(PictureFilesTest, AShownPictureIsReadAgainOnlyAtANewSize)
{
    using PictureFiles::Fit;
    const QString path = runPath + u"Image/def53.jpg"_s;
    ASSERT_TRUE(write(path, CraftedFiles::jpeg(2000, 1000)));
    ShownPicture picture(path, u"模板：支票（转账支票）"_s);
    const QImage first = picture.at({500, 500}, Fit::Within);
    EXPECT_EQ(first.size(), QSize(500, 250));
    EXPECT_EQ(picture.at({500, 500}, Fit::Within).cacheKey(), first.cacheKey());
    EXPECT_EQ(picture.at({1000, 1000}, Fit::Within).size(), QSize(1000, 500));
    EXPECT_EQ(picture.at({1000, 1000}, Fit::Stretch).size(), QSize(1000, 1000));

    ASSERT_TRUE(write(path, CraftedFiles::pngDeclaring(5000, 5000)));
    ShownPicture refused(path, u"模板：支票（转账支票）"_s);
    EXPECT_FALSE(refused.isNull());
    EXPECT_TRUE(refused.at({500, 500}, Fit::Within).isNull());
    EXPECT_TRUE(refused.problem().contains(path)) << refused.problem().toStdString();
    EXPECT_TRUE(refused.problem().endsWith(u"（模板：支票（转账支票））"_s)) << refused.problem().toStdString();

    ShownPicture missing = ShownPicture::missing(u"Image/zp9.jpg"_s, u"模板：支票（现金支票）"_s);
    EXPECT_TRUE(missing.isNull());
    EXPECT_TRUE(missing.at({500, 500}, Fit::Crop).isNull());
    EXPECT_EQ(missing.problem(), u"图片文件不存在或无法读取：Image/zp9.jpg（模板：支票（现金支票））"_s);
}

} // namespace
