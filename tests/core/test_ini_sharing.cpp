// Config.ini is shared by every user of a run folder: a write changes its own keys and keeps everyone else's.
#include "core/AppCore.h"
#include "core/IniFile.h"
#include "support/RunFolderFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// These tests open several IniFile objects, or one AppCore and a plain file append, on the same
// Config.ini and check what is left after interleaved flushes. Writes stay pending in their object
// until flush(), so the order of the flush calls decides who meets a file changed behind its back.
// Results are read through a fresh IniFile, which holds no pending changes of its own.
class IniSharingTest : public RunFolderTest {
protected:
    QString file() const { return path(u"Config.ini"_s); }
    // Appends raw bytes past IniFile, as a text editor would. A failed ASSERT here leaves only
    // this helper, not the calling test.
    void handEdit(const QByteArray& text)
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(text);
    }
};

TEST_F(IniSharingTest, TwoWritersKeepEachOthersKeys)
{
    IniFile first(file()), second(file());
    first.writeString(u"Config"_s, u"FirstKey"_s, u"甲"_s);
    second.writeString(u"Config"_s, u"SecondKey"_s, u"乙"_s);
    second.writeString(u"FMCHECKDIVA"_s, u"FormWidth"_s, u"800"_s);
    ASSERT_TRUE(first.flush());
    // The second object was built before the first one flushed, so writing back only what it had
    // loaded would drop FirstKey.
    ASSERT_TRUE(second.flush());

    const IniFile after(file());
    EXPECT_EQ(after.readString(u"Config"_s, u"FirstKey"_s), u"甲"_s);
    EXPECT_EQ(after.readString(u"Config"_s, u"SecondKey"_s), u"乙"_s);
    EXPECT_EQ(after.readString(u"FMCHECKDIVA"_s, u"FormWidth"_s), u"800"_s);
    // The first object sees the second one's key without being opened again.
    EXPECT_EQ(first.readString(u"Config"_s, u"SecondKey"_s), u"乙"_s);
}

TEST_F(IniSharingTest, AHandEditSurvivesTheNextWriteAndIsReadAtOnce)
{
    AppCore& core = AppCore::instance();
    core.setINIConfigByname(u"HistoryView_DBLOPEN"_s, u"1"_s);
    // The leading newline closes a last line that lacks one. The save above already put a Config
    // section in the file, so the key must also be found under a repeated header.
    handEdit("\n[Config]\nSiteAddress=http://example.test\n");
    QString site;
    core.getINIConfigByname(u"SiteAddress"_s, site);
    EXPECT_EQ(site, u"http://example.test"_s);

    core.setINIConfigByname(u"HistoryView_DBLOPEN"_s, u"0"_s);
    core.releaseUserIni();
    const IniFile after(file());
    EXPECT_EQ(after.readString(u"Config"_s, u"SiteAddress"_s), u"http://example.test"_s);
    EXPECT_EQ(after.readString(u"Config"_s, u"HistoryView_DBLOPEN"_s), u"0"_s);
}

TEST_F(IniSharingTest, DeletesAndErasedSectionsAreMergedToo)
{
    {
        IniFile seed(file());
        seed.writeString(u"Grid"_s, u"G.W0"_s, u"80"_s);
        seed.writeString(u"Config"_s, u"Old"_s, u"x"_s);
        ASSERT_TRUE(seed.flush());
    }
    IniFile mine(file()), theirs(file());
    mine.eraseSection(u"Grid"_s);
    mine.deleteKey(u"Config"_s, u"Old"_s);
    theirs.writeString(u"Config"_s, u"New"_s, u"y"_s);
    // Flushed first, so that the erase and the delete below are applied to a file that has gained
    // a key since.
    ASSERT_TRUE(theirs.flush());
    ASSERT_TRUE(mine.flush());
    const IniFile after(file());
    EXPECT_FALSE(after.sectionExists(u"Grid"_s));
    EXPECT_FALSE(after.valueExists(u"Config"_s, u"Old"_s));
    EXPECT_EQ(after.readString(u"Config"_s, u"New"_s), u"y"_s);
}

TEST_F(IniSharingTest, WritersAtTheSameTimeLoseNoKey)
{
    // Each writer flushes after every key, as a window-size save does; the lock file keeps them apart.
    constexpr int kKeys = 40;
    auto writer = [this](const QString& prefix) {
        IniFile ini(file());
        for (int i = 0; i < kKeys; ++i) {
            ini.writeString(u"Config"_s, prefix + QString::number(i), QString::number(i));
            // A failure returns from this lambda only; the thread ends early and the count below
            // falls short.
            ASSERT_TRUE(ini.flush());
        }
    };
    std::thread a(writer, u"A"_s), b(writer, u"B"_s);
    a.join();
    b.join();
    const IniFile after(file());
    int found = 0;
    for (int i = 0; i < kKeys; ++i) {
        // Adds 1 for a key holding its own number; a lost key reads as empty and adds 0, so 40
        // keys from two writers give 80.
        found += after.readString(u"Config"_s, u"A"_s + QString::number(i)) == QString::number(i);
        found += after.readString(u"Config"_s, u"B"_s + QString::number(i)) == QString::number(i);
    }
    EXPECT_EQ(found, 2 * kKeys);
    EXPECT_FALSE(QFile::exists(file() + u".lock"_s));
}

} // namespace
