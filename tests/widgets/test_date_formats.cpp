// Dates and times read yyyy-MM-dd and HH:mm:ss whatever language the desktop speaks.
#include "widgets/DateFormats.h"

#include <QDateTimeEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The default QLocale belongs to the whole process. It is saved before a test and put back after
// it, or the German desktop set last below would leak into the tests that follow.
class DateFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QLocale();
        // Installed before a test changes the locale, so the formats have to hold for a desktop
        // language set afterwards too.
        DateFormats::install();
    }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(DateFormatsTest, EveryEditorReadsTheProgramsFormOnAnEnglishDesktop)
{
    struct Case {
        const char* kind;
        // A factory and not a ready editor, because a widget without a parent takes the default
        // locale when it is constructed, and that changes with the desktop in the loop below.
        std::function<QDateTimeEdit*()> make;
        const char* shown;
    } const cases[] = {
        {"date and time", [] { return new QDateTimeEdit(QDateTime(QDate(2026, 12, 14), QTime(0, 0))); },
         "2026-12-14 00:00:00"},
        {"date", [] { return new QDateEdit(QDate(2026, 12, 14)); }, "2026-12-14"},
        {"time", [] { return new QTimeEdit(QTime(9, 5, 7)); }, "09:05:07"},
    };
    for (const QLocale& desktop : {QLocale(QLocale::English, QLocale::UnitedKingdom),
                                   QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(desktop);
        for (const Case& c : cases) {
            std::unique_ptr<QDateTimeEdit> editor(c.make());
            editor->show();
            EXPECT_EQ(editor->text().toStdString(), c.shown) << c.kind << " in " << desktop.name().toStdString();
        }
    }
}

TEST_F(DateFormatsTest, TheFormFollowsWhatTheEditorShows)
{
    // formatFor is asked directly, with no editor shown: the answer must follow from the kind of
    // editor alone.
    QDateTimeEdit both;
    QDateEdit date;
    QTimeEdit time;
    EXPECT_EQ(DateFormats::formatFor(&both), DateFormats::kDateTime);
    EXPECT_EQ(DateFormats::formatFor(&date), DateFormats::kDate);
    EXPECT_EQ(DateFormats::formatFor(&time), DateFormats::kTime);
}

} // namespace
