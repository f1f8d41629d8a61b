// What a step's limits cut is told once, after the step, naming every box it cut.
#include "widgets/LimitNotice.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Captions are held until control returns to the event loop; a box noted twice keeps its first
// place in the list.
TEST(LimitNotice, OneStepGivesOneNoticeNamingEachBoxOnce)
{
    QList<QStringList> told;
    // Each call of the callback appends one list, so the size of told counts notices and not
    // captions.
    LimitNotice notice([&](const QStringList& captions) { told << captions; });
    notice.note(u"单位全称"_s);
    notice.note(u"单位地址"_s);
    notice.note(u"单位全称"_s);
    EXPECT_TRUE(told.isEmpty()) << "nothing is told inside the step";
    EXPECT_EQ(notice.pending(), (QStringList{u"单位全称"_s, u"单位地址"_s}));
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), (QStringList{u"单位全称"_s, u"单位地址"_s}));
    EXPECT_TRUE(notice.pending().isEmpty());
    // The next step is told on its own.
    notice.note(u"省"_s);
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.last(), QStringList{u"省"_s});
    // Another turn of the loop with nothing noted must not send an empty notice.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2);
}

TEST(LimitNotice, ACaptionComesFromTheLabelBesideTheBox)
{
    // The rows cover a leading star, a full-width or plain colon at the end, and a bracketed hint
    // before the colon.
    const std::pair<QString, QString> cases[] = {
        {u"*单位全称："_s, u"单位全称"_s},
        {u"附注内容:"_s, u"附注内容"_s},
        {u"需要识别的内容（~不规则地址请手工调整后再行识别~）:"_s, u"需要识别的内容"_s},
        {u"识别号："_s, u"识别号"_s},
    };
    for (const auto& [label, caption] : cases)
        EXPECT_EQ(captionOfLabel(label), caption) << label.toStdString();
}

} // namespace
