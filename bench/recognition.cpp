// Address recognition: 1,000 varied shipping texts built from the shipped province and city rows, each
// normalised (replacement pairs read from the database, as every normalisation does) and recognised.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/RunFolder.h"
#include "platform/Services.h"
#include "support/FreshRunFolder.h"
#include "waybills/AddressRecognizer.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTexts = 1000;

struct Folder {
    Folder()
    {
        useFreshRunFolder(dir);
    }
    ~Folder()
    {
        AppCore::reset();
        installServices(Services{});
    }
    QTemporaryDir dir;
};

// The same texts on every run: the three sample formats over the shipped regions.
QStringList buildTexts()
{
    std::vector<std::pair<QString, QString>> regions;
    QSqlQuery q(AppCore::instance().database());
    Db::exec(q, u"select 一级代码, 二级代码 from DMTable2 where 类型='省市' order by rowid"_s);
    while (q.next())
        regions.emplace_back(q.value(0).toString(), q.value(1).toString());

    const QStringList surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s, u"赵"_s, u"周"_s, u"吴"_s};
    const QStringList given{u"小明"_s, u"建国"_s, u"华"_s, u"丽娟"_s, u"伟"_s, u"秀英"_s, u"志强"_s, u"敏"_s};
    const QStringList towns{u"青石区"_s, u"东湖镇"_s, u"南山街道"_s, u"开发区"_s, u"城关镇"_s, u""_s};
    const QStringList streets{u"示范大道88号"_s, u"人民路12号3栋502室"_s, u"XX园大厦北15XX座"_s,
                              u"学府路6号学生宿舍"_s, u"建设街道幸福村5组"_s, u"中山路1号商厦4楼"_s};
    std::mt19937 rng(6103);
    auto pick = [&rng](const QStringList& list) { return list.at(int(rng() % list.size())); };
    auto digits = [&rng](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + int(rng() % 10));
        return s;
    };

    QStringList texts;
    for (int i = 0; i < kTexts; ++i) {
        const auto& [province, city] = regions.at(rng() % regions.size());
        const QString name = pick(surnames) + pick(given);
        const QString mobile = u"1"_s + QString::number(3 + int(rng() % 7)) + digits(9);
        const QString phone = u"0"_s + digits(2) + u'-' + digits(8);
        const QString zip = QString::number(1 + int(rng() % 8)) + digits(5);
        const QString street = pick(towns) + pick(streets);
        switch (i % 3) {
        case 0:
            texts << u"收货地址:"_s + name + u"，"_s + phone + u"，"_s + mobile + u',' + province + u' ' + city + u' '
                         + street + u"（"_s + zip + u"）"_s;
            break;
        case 1:
            texts << name + u' ' + province + city + u' ' + street + u"-测试地址("_s + zip + u") "_s + mobile + u' '
                         + phone;
            break;
        default:
            texts << (u"公司:棠鹭软件发展有限公司\r\n姓名:"_s + name + u"\r\n电话:"_s + phone + u"\r\n手机:"_s + mobile
                      + u"\r\n国家:中国\r\n省:"_s + province + u"\r\n市:"_s + city + u"\r\n地址: "_s + street
                      + u"\r\n邮编:"_s + zip);
            break;
        }
    }
    return texts;
}

void BM_RecogniseText(benchmark::State& state)
{
    Folder f;
    const QStringList texts = buildTexts();
    AddressRecognizer rec;
    qsizetype i = 0;
    int recognised = 0;
    for (auto _ : state) {
        rec.paiPaiFormat = i % 3 == 1;
        rec.memoFrom = texts.at(i);
        rec.btAdjustStrClick();
        rec.btDoMatchClick();
        benchmark::DoNotOptimize(rec.text(AddressRecognizer::Address));
        if (!rec.text(AddressRecognizer::Name).isEmpty() && !rec.text(AddressRecognizer::Handset).isEmpty()
            && !rec.text(AddressRecognizer::City).isEmpty())
            ++recognised;
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
    // Texts whose contact, mobile and city were all found: a check that the pass did its work.
    state.counters["recognised"] = double(recognised) / double(state.iterations());
}

} // namespace

// One iteration is one text; 1,000 iterations cover every text once.
BENCHMARK(BM_RecogniseText)->Unit(benchmark::kMillisecond)->Iterations(kTexts)->Repetitions(5)->ReportAggregatesOnly(true);
