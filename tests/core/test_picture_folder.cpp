/*
 * Checks that a picture is found by its bare name whatever the letter case, and that the path
 * returned spells the name as it stands on disk. The folder is filled before the object is made
 * and changed afterwards, so the last checks run against a listing that is out of date.
 */
#include "core/PictureFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    // A failed ASSERT_TRUE leaves only touch; the calling test runs on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(PictureFolder, FindsANameWhateverItsLetterCase)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    touch(folder + QStringLiteral("KDD10.JPG"));
    touch(folder + QStringLiteral("zp3.jpg"));
    // mkpath makes a directory, so the extension alone cannot make dir.jpg a picture.
    QDir().mkpath(folder + QStringLiteral("dir.jpg"));
    PictureFolder pictures(folder);
    EXPECT_EQ(pictures.path(QStringLiteral("kdd10.jpg")), folder + QStringLiteral("KDD10.JPG"));
    EXPECT_EQ(pictures.path(QStringLiteral("ZP3.jpg")), folder + QStringLiteral("zp3.jpg"));
    EXPECT_EQ(pictures.path(QStringLiteral("dir.jpg")), QString()) << "a folder is no picture";
    EXPECT_EQ(pictures.path(QStringLiteral("none.jpg")), QString());
    EXPECT_EQ(pictures.path(QStringLiteral("../zp3.jpg")), QString());
    EXPECT_EQ(pictures.path(QString()), QString());
    EXPECT_EQ(PictureFolder::find(folder, QStringLiteral("Kdd10.jpg")), folder + QStringLiteral("KDD10.JPG"));

    // What changed since the listing: a file written under its exact name is found, a removed one is not.
    touch(folder + QStringLiteral("new.jpg"));
    EXPECT_EQ(pictures.path(QStringLiteral("new.jpg")), folder + QStringLiteral("new.jpg"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("KDD10.JPG")));
    EXPECT_EQ(pictures.path(QStringLiteral("kdd10.jpg")), QString());
}

} // namespace
