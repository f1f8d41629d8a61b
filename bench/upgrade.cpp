// The schema upgrade of an older database holding 10,000 waybills: from "3、开始升级" to "恭喜，升级成功啦！".
#include "../tests/support/OldDatabase.h"
#include "support/BenchPrompts.h"

#include "core/AppCore.h"
#include "core/RunFolder.h"
#include "platform/Services.h"
#include "sysdata/Up2NewVersion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

bool prepare(const QString& runPath)
{
    qputenv("SLIPWRIGHT_HOME", runPath.toUtf8());
    RunFolder::setShippedFolder(QStringLiteral(SLIPWRIGHT_TEST_SHIPPED_DIR));
    AppCore::reset();
    if (!RunFolder::fill(runPath) || !OldDatabase::make(runPath))
        return false;
    QSqlDatabase db = AppCore::instance().database();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into DataKDDTable ([寄件单位], [收件单位], [收件地址], [快递单号], [模板种类]) "
                             "values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < 10000; ++i) {
        q.addBindValue(QStringLiteral("棠鹭贸易有限公司"));
        q.addBindValue(QStringLiteral("收件单位%1").arg(i));
        q.addBindValue(QStringLiteral("江苏省苏州市工业园区星湖街%1号").arg(i));
        q.addBindValue(QStringLiteral("SF%1").arg(i, 10, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("快递单（通用）"));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

void BM_UpgradeOldDatabase(benchmark::State& state)
{
    auto prompts = std::make_shared<BenchPrompts>();
    Services s;
    s.prompt = prompts;
    s.printerQueues = [] { return QStringList{}; };
    installServices(s);
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString runPath = dir.path() + QStringLiteral("/");
        if (!prepare(runPath)) {
            state.SkipWithError("the old database could not be made");
            break;
        }
        prompts->texts.clear();
        auto* form = new TfrmUp2NewVersion;
        form->show();
        QElapsedTimer t;
        t.start();
        form->btStartUpdate->click();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (prompts->texts.isEmpty() || prompts->texts.last() != QStringLiteral("恭喜，升级成功啦！"))
            state.SkipWithError("the upgrade did not succeed");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppCore::reset();
    }
    installServices(Services{});
    qunsetenv("SLIPWRIGHT_HOME");
}

} // namespace

BENCHMARK(BM_UpgradeOldDatabase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
