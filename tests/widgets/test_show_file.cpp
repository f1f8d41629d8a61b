// A file the user asked to see is seen: by the desktop's program, else in a window of the program, else named.
#include "support/RunFolderFixture.h"

#include "widgets/ShowFile.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>

namespace {

class ShowFileTest : public RunFolderTest {
protected:
    // A viewer outlives the call that opened it, so it is deleted here by its object name, before
    // the base fixture is torn down; otherwise one test's window could be counted by the next.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(ShowFile::kViewerName))
                delete w;
        RunFolderTest::TearDown();
    }
    // The file object is closed on return, so the bytes are written out before the caller shows
    // the file. The open is checked with EXPECT because ASSERT cannot stand in a function that
    // returns a value.
    QString writeLog(const QByteArray& bytes)
    {
        const QString file = path("ImportLog.txt");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    // A hidden dialog does not count as shown.
    static QList<QDialog*> viewers()
    {
        QList<QDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(ShowFile::kViewerName) && w->isVisible())
                found << qobject_cast<QDialog*>(w);
        return found;
    }
};

TEST_F(ShowFileTest, TheDesktopsProgramOpensTheFileWhereThereIsOne)
{
    const QString file = writeLog("[INFO]\n");
    ShowFile::text(file, QStringLiteral("导入日志"));
    ASSERT_EQ(launcher->urls.size(), 1);
    EXPECT_EQ(launcher->urls.first().toLocalFile(), file);
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(ShowFileTest, WithoutOneTheTextShowsReadOnlyInAWindowOfItsOwn)
{
    // With the launcher reporting failure, the text has to appear in the program's own window.
    launcher->result = false;
    const QString file = writeLog(QStringLiteral("[INFO]\nFinish=导入结束，共有 2 条导入成功！\n").toUtf8());
    ShowFile::text(file, QStringLiteral("导入日志"));
    const QList<QDialog*> shown = viewers();
    ASSERT_EQ(shown.size(), 1);
    auto* view = shown.first()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("导入结束，共有 2 条导入成功！")));
    EXPECT_TRUE(shown.first()->windowTitle().contains(file));
    // Not modal: the program goes on while the log stands open.
    EXPECT_FALSE(shown.first()->isModal());
}

TEST_F(ShowFileTest, AFileThatCannotBeReadIsNamed)
{
    launcher->result = false;
    // This path is never written, so with the launcher failing as well no way of showing the text
    // is left, and the prompt has to carry the path.
    const QString file = path("missing.txt");
    ShowFile::text(file, QStringLiteral("导入日志"));
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(prompts->saw(file)) << prompts->texts().join(u'|').toStdString();
}

} // namespace
