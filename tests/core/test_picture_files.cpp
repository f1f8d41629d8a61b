// Pictures in Image/ are read at the size they are shown, whatever size their file declares.
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"

#include "platform/PictureFiles.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PNG whose header declares that size (its data is cut off: the size is all the reader may take from it).
QByteArray pngDeclaring(quint32 w, quint32 h)
{
    QByteArray ihdr("IHDR", 4);
    char size[8];
    qToBigEndian(w, size);
    qToBigEndian(h, size + 4);
    ihdr += QByteArray(size, 8);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))), crc);
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\x00\x00\x00\x0d", 4) + ihdr + QByteArray(crc, 4);
    // An empty data chunk: the reader stops there for the size.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4)), crc);
    bytes += QByteArray("\x00\x00\x00\x00IDAT", 8) + QByteArray(crc, 4);
    return bytes;
}

class PictureFilesTest : public RunFolderTest {};

TEST_F(PictureFilesTest, LargePicturesAreReadAtTheSizeTheyAreShown)
{
    using PictureFiles::Fit;
    const QString big = runPath + u"Image/sys_bg.jpg"_s;
    ASSERT_TRUE(write(big, CraftedFiles::jpeg(8000, 8000, 3, 20)));
    const QString svg = runPath + u"Image/kdd99.jpg"_s;
    ASSERT_TRUE(write(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8000\" height=\"8000\">"
                           "<rect width=\"8000\" height=\"8000\" fill=\"red\"/></svg>"));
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
        }
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
    }
}

TEST_F(PictureFilesTest, PicturesDeclaringMoreThanTheyMayAreRefusedUnread)
{
    const QString png = runPath + u"Image/def50.jpg"_s;
    ASSERT_TRUE(write(png, pngDeclaring(5000, 5000)));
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
}

} // namespace
