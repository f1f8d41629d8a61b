// What a crash or an older release leaves behind never keeps the program from starting: a journal of a
// writer that died is rolled back, a kill in the middle of the program's own save leaves a database the
// next start accepts, and an older database is upgraded at start and then works as a fresh one.
#include "support/FileFacts.h"
#include "support/HotJournal.h"
#include "support/OldDatabase.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "bankbills/CheckDIVA.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/SchemaUpgrade.h"
#include "core/StartupCheck.h"
#include "platform/RecordingCanvas.h"
#include "sysdata/Up2NewVersion.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using FileFacts::checksum;
using FileFacts::sqlite3Says;

namespace {

// These tests put a run folder's database into a state left by a killed writer, a killed save or
// an older release, then check that a start copes with it. Most run the main window inside the
// test process through startProgram() and closeProgram(), while the kill test uses a child process
// and the startup check alone. AppCore is shared by program and tests, so it is reset before the
// database files are hashed, copied or replaced. Scripted prompts stand in for the user and record
// what was shown.
const QString kDb = u"Data/EPData.ini"_s;

class StartupRecoveryTest : public RunFolderTest {
protected:
    void TearDown() override
    {
        // The handler goes first: tests install lambdas that capture locals of the test body by
        // reference, and those are gone when TearDown runs.
        prompts->onModal = nullptr;
        closeProgram();
        RunFolderTest::TearDown();
    }
    // Gives null when no main window comes up, so callers must check it. Close a running program
    // before starting another: the argument of reset() is built before the old window is
    // destroyed.
    Tfm_Main* startProgram()
    {
        main.reset(startMainWindow());
        if (main) {
            // The unique_ptr owns the window; deletion on close would lead to a second delete.
            main->setAttribute(Qt::WA_DeleteOnClose, false);
            main->show();
            QApplication::processEvents();
        }
        return main.get();
    }
    // Windows go before the core they work on. Objects waiting in deleteLater() are destroyed here
    // at once, since no event loop does it between two starts. A second call is harmless, which
    // matters because TearDown repeats it.
    void closeProgram()
    {
        main.reset();
        delete fmCheckDIVA.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppCore::reset();
    }
    // A failed statement or a missing row gives -1, so it cannot pass for an expected count of 0.
    int count(const QString& sql)
    {
        QSqlQuery q(AppCore::instance().database());
        return Db::exec(q, sql) && q.next() ? q.value(0).toInt() : -1;
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(StartupRecoveryTest, AJournalLeftByAKilledWriterIsRolledBackAndTheStartGoesOn)
{
    {
        // The inner block ends the query before AppCore::reset() drops the core.
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, u"insert into DataDIVATable ([模板种类], [金额]) values ('已保存', '1.00'), "
                                "('已保存', '2.00'), ('已保存', '3.00')"_s));
    }
    AppCore::reset();
    const QByteArray committed = checksum(path(kDb));
    QString why;
    ASSERT_TRUE(HotJournal::leave(path(kDb), &why)) << why.toStdString();
    // The file holds pages of the unfinished transaction: without the journal it is not what was committed.
    ASSERT_NE(checksum(path(kDb)), committed);

    // The start itself has to roll the journal back; nothing between leave() and this call opens
    // the database through SQLite.
    ASSERT_NE(startProgram(), nullptr) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(fmCheckDIVA);
    EXPECT_FALSE(QFileInfo::exists(HotJournal::journalOf(path(kDb))));
    EXPECT_EQ(count(u"select count(*) from DataDIVATable where [模板种类] = '已保存'"_s), 3);
    EXPECT_EQ(count(u"select count(*) from DataDIVATable where [模板种类] = 'unfinished'"_s), 0);
    EXPECT_EQ(count(u"select count(*) from configtable where cvalue = 'unfinished'"_s), 0);
    closeProgram();
    EXPECT_EQ(sqlite3Says(path(kDb), u"pragma integrity_check"_s), u"ok"_s);
}

TEST_F(StartupRecoveryTest, AKillDuringTheProgramsOwnSaveNeverRefusesTheNextStart)
{
    AppCore::reset();
    // The fixed seed repeats the same delays in each run, though where in a save the kill lands
    // still depends on timing.
    QRandomGenerator random(36);
    int journals = 0, saved = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(SLIPWRIGHT_TEST_SAVE_LOOP), {});
        ASSERT_TRUE(child.waitForStarted(120000));
        QByteArray out;
        // Wait for one finished save, so that the kill hits a child already at work. The 60
        // seconds apply to each wait for output, not to the whole loop.
        while (!out.contains("saved ")) {
            ASSERT_TRUE(child.waitForReadyRead(60000)) << "round " << round << ": " << child.exitCode();
            out += child.readAllStandardOutput();
        }
        // The delay is 0 to 59 ms.
        QThread::msleep(random.bounded(60));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(120000));
        // Lines printed between the last read and the kill are still in the pipe; without this
        // read those saves would not be counted.
        out += child.readAllStandardOutput();
        // Every save the child reported finished is in the file.
        saved += int(out.count("saved "));
        // A missing file has size 0 here, so just a journal with content counts.
        if (QFileInfo(HotJournal::journalOf(path(kDb))).size() > 0)
            ++journals;

        // The startup check comes before the sqlite3 queries, so it meets the database and journal
        // as the kill left them.
        const StartupProblem problem = StartupCheck::mainDatabase(path(kDb));
        ASSERT_TRUE(problem.ok()) << "round " << round << ": " << problem.message().toStdString();
        ASSERT_EQ(sqlite3Says(path(kDb), u"pragma integrity_check"_s), u"ok"_s) << "round " << round;
        const QString rows = sqlite3Says(path(kDb), u"select count(*) from DataDIVATable where [承兑协议号] like 'KILL-%'"_s);
        // The file is kept from round to round and saved adds up: 3 reported saves and then 2
        // require at least 5 rows. More rows are allowed, because a save can be committed before
        // its line is printed.
        ASSERT_GE(rows.toInt(), saved) << "round " << round;
    }
    std::cout << "[          ] journals left by the kills: " << journals << " of 12" << std::endl;
}

// What the draft shows and prints with a few fields filled, on the database of this run folder.
struct DraftFace {
    // Items for which fieldShown() is true, in the order of CtlName.
    QStringList shown;
    // Text, x and y of each printed text, sorted.
    QList<std::tuple<QString, int, int>> printed;
};

class OldDatabaseStartupTest : public StartupRecoveryTest {
protected:
    // Gives an empty face if the window or the draft does not open; callers compare or check sizes
    // to notice that.
    DraftFace startFillAndPrint()
    {
        DraftFace face;
        auto canvas = std::make_shared<RecordingCanvas>();
        if (!startProgram() || !fmCheckDIVA)
            return face;
        // Each start is given its own canvas, so the printed texts of two runs do not mix.
        AppCore::instance().setPrintCanvas(canvas);
        QStringList items;
        {
            // The names are collected first and the query ends with this block, before the form is
            // asked about them.
            QSqlQuery q(AppCore::instance().database());
            Db::exec(q, u"select CtlName from ckControl where CheckTypeID = ? order by CtlName"_s,
                     {fmCheckDIVA->FCheckTypeID});
            while (q.next())
                items << q.value(0).toString();
        }
        for (const QString& item : items)
            if (fmCheckDIVA->fieldShown(item))
                face.shown << item;
        fmCheckDIVA->setFieldText(u"zdOutComp"_s, u"棠鹭贸易有限公司"_s);
        fmCheckDIVA->setFieldText(u"zdInComp"_s, u"样例科技有限公司"_s);
        fmCheckDIVA->setFieldText(u"zdCDXYBH"_s, u"CD2026-001"_s);
        fmCheckDIVA->setFieldText(u"zdPJBH"_s, u"00012345"_s);
        QTest::mouseClick(fmCheckDIVA->btPrint1, Qt::LeftButton);
        QApplication::processEvents();
        for (const CanvasCall& c : canvas->texts())
            face.printed << std::make_tuple(c.text, c.x, c.y);
        // Sorting by text, then x, then y makes the comparison independent of the drawing order.
        std::sort(face.printed.begin(), face.printed.end());
        return face;
    }
};

TEST_F(OldDatabaseStartupTest, TheUpgradeOpensAtStartAndTheDraftThenWorksAsOnAFreshDatabase)
{
    const DraftFace fresh = startFillAndPrint();
    // Without these minimum sizes, two empty faces would count as equal at the end.
    ASSERT_GT(fresh.shown.size(), 10);
    ASSERT_GT(fresh.printed.size(), 4);
    closeProgram();
    // Files of the first run must not reach the second one.
    QDir(path(u"Temp/CheckIni"_s)).removeRecursively();
    QString error;
    ASSERT_TRUE(OldDatabase::make(runPath, &error)) << error.toStdString();
    // Otherwise a prompt of the fresh run could satisfy the checks on the upgrade.
    prompts->records.clear();

    QStringList modals;
    // Runs in place of each modal dialog. For the upgrade form it clicks the start button, so the
    // upgrade is triggered inside the handler; the form is shown first because a simulated click
    // needs a visible widget.
    prompts->onModal = [&](QDialog* d) {
        modals << QString::fromLatin1(d->metaObject()->className());
        if (auto* up = qobject_cast<TfrmUp2NewVersion*>(d)) {
            d->show();
            QTest::mouseClick(up->btStartUpdate, Qt::LeftButton);
        }
        return int(QDialog::Accepted);
    };
    const DraftFace upgraded = startFillAndPrint();
    EXPECT_EQ(modals.count(u"TfrmUp2NewVersion"_s), 1) << modals.join(',').toStdString();
    EXPECT_TRUE(prompts->saw(u"恭喜，升级成功啦！"_s)) << prompts->texts().join('\n').toStdString();
    ASSERT_TRUE(fmCheckDIVA) << "the draft opens after the upgrade";
    EXPECT_EQ(upgraded.shown, fresh.shown);
    EXPECT_EQ(upgraded.printed, fresh.printed);
}

// What the upgrade decides in both databases: every table's columns, the items, the templates' kinds and
// flags, and the version rows.
QString upgradeFacts(const QString& runPath)
{
    QStringList facts;
    for (const QString& file : {kDb, u"Data/Template.a01"_s}) {
        const QString name = u"upgrade-facts"_s;
        {
            // Query and database handle must be destroyed before Db::close(name), as Qt expects no
            // users of a connection that is removed.
            QSqlDatabase db = Db::open(name, runPath + file, true);
            QSqlQuery q(db);
            auto rows = [&](const QString& sql) {
                // A failed query adds its error text to the facts, so it shows up in the
                // comparison instead of leaving a silent gap.
                if (!q.exec(sql)) {
                    facts << sql + u": "_s + q.lastError().text();
                    return;
                }
                while (q.next()) {
                    QStringList row;
                    // Null is written apart from an empty string, so a change from one to the
                    // other is seen.
                    for (int i = 0; i < q.record().count(); ++i)
                        row << (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
                    facts << file + u": "_s + row.join(u'|');
                }
            };
            // The names are gathered before rows() runs, because rows() executes on the same query
            // object and would end this iteration.
            QStringList tables;
            if (q.exec(u"select name from sqlite_master where type = 'table' order by name"_s))
                while (q.next())
                    tables << q.value(0).toString();
            for (const QString& t : tables)
                rows(u"select '"_s + t + u"', name, type, dflt_value, pk from pragma_table_info('"_s + t + u"')"_s);
            if (file == kDb) {
                // The fixed order keeps the joined text comparable between runs.
                rows(u"select * from NameDict order by ID"_s);
                rows(u"select CheckTypeID, TypeName, TypeFirstName, IsCommon from CKTypeTable order by CheckTypeID"_s);
                rows(u"select cvalue from configtable where cname = 'version'"_s);
            } else {
                rows(u"select DMName, DMValue from _Config order by Id"_s);
            }
        }
        Db::close(name);
    }
    return facts.join(u'\n');
}

TEST_F(OldDatabaseStartupTest, AnUpgradeStoppedAfterAnyOfItsStepsIsFinishedByTheNextStart)
{
    const QString files[] = {kDb, u"Data/Template.a01"_s};
    QString error;
    ASSERT_TRUE(OldDatabase::make(runPath, &error)) << error.toStdString();
    AppCore::reset();
    for (const QString& f : files)
        ASSERT_TRUE(QFile::copy(path(f), path(f + u".old"_s)));
    // The core is reset before its files are swapped, and each file is removed first because
    // QFile::copy does not overwrite an existing target.
    const auto restoreOld = [&] {
        AppCore::reset();
        for (const QString& f : files) {
            QFile::remove(path(f));
            ASSERT_TRUE(QFile::copy(path(f + u".old"_s), path(f)));
        }
    };

    // How many steps the upgrade has.
    int steps = 0;
    {
        SchemaUpgrade up;
        // The callback returns true each time, so this run completes and just counts. A false
        // return stops the upgrade, which the loop below uses.
        up.onStepDone = [&] { return ++steps > 0; };
        ASSERT_EQ(up.run(fileVersionText(2), true), SchemaUpgrade::Outcome::Upgraded);
    }
    ASSERT_GT(steps, 10);

    // Stop 0: the upgrade offered by a start runs whole; every other stops after that many steps first.
    QString upgraded;
    // The range includes steps itself: even a stop after the last reported step must leave the old
    // version row. Round 0 has to come first, as it supplies the facts that the other rounds are
    // compared with.
    for (int stop = 0; stop <= steps; ++stop) {
        SCOPED_TRACE(stop);
        restoreOld();
        if (stop > 0) {
            SchemaUpgrade up;
            int done = 0;
            // With stop = 3 the callback returns true, true, false, so the run ends after the
            // third step.
            up.onStepDone = [&] { return ++done < stop; };
            QString why;
            ASSERT_EQ(up.run(fileVersionText(2), true, &why), SchemaUpgrade::Outcome::Failed);
            EXPECT_EQ(why, u"stopped"_s);
            EXPECT_EQ(AppCore::instance().configValue(u"version"_s), u"0.9"_s);
        }
        // The program is gone; the next start finds the version row still old and offers the upgrade.
        AppCore::reset();
        prompts->records.clear();
        // Counted anew in each round, which must offer the upgrade exactly once.
        int offered = 0;
        prompts->onModal = [&](QDialog* d) {
            if (auto* form = qobject_cast<TfrmUp2NewVersion*>(d)) {
                ++offered;
                d->show();
                QTest::mouseClick(form->btStartUpdate, Qt::LeftButton);
            }
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(startProgram());
        EXPECT_EQ(offered, 1);
        EXPECT_TRUE(prompts->saw(u"恭喜，升级成功啦！"_s)) << prompts->texts().join('\n').toStdString();
        closeProgram();
        if (stop == 0) {
            upgraded = upgradeFacts(runPath);
            // The reference is checked for an upgraded item and the new version, so that later
            // rounds are not compared with facts of an old database.
            ASSERT_TRUE(upgraded.contains(u"ZDDEF5"_s));
            ASSERT_TRUE(upgraded.contains(u"EPData.ini: "_s + fileVersionText(2)));
        } else {
            EXPECT_EQ(upgradeFacts(runPath), upgraded);
        }
    }

    // Once done, a start offers nothing.
    prompts->records.clear();
    int offered = 0;
    // Works on the database left by the last round; a dialog that did appear would be rejected and
    // counted.
    prompts->onModal = [&](QDialog* d) {
        offered += qobject_cast<TfrmUp2NewVersion*>(d) != nullptr;
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(offered, 0);
}

} // namespace
