// The designer's choice of items and its batch commands, without a window.
#include "TemplateFixtures.h"
#include "support/RunFolderFixture.h"

#include "core/DesignerBatch.h"
#include "core/TemplateRepository.h"

namespace {

TEST(DesignerEntry, ItemNameIsTheTextAfterTheFirstEquals)
{
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"用途=ZDYT", "ZDYT"},
        {"a=b=c", "b=c"},
        {"=ZDA", "ZDA"},
        {"ZDA", "ZDA"},
        {"错误=ZDX", "ZDX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(designerEntryName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.name)) << c.entry;
    EXPECT_EQ(designerEntryName(QStringLiteral("x=") + QString(60, QLatin1Char('A'))).size(), 50);
}

// The list writes CtlCName, the page CtlLabel: the same item under two captions is one choice.
TEST(DesignerEntry, SelectionComparesItemNames)
{
    DesignerSelection s;
    EXPECT_TRUE(s.add("旧标签=ZDA", true));
    EXPECT_FALSE(s.add("新标签=ZDA", true));
    EXPECT_TRUE(s.add("乙=ZDB", true));
    EXPECT_EQ(s.names(), (QStringList{"ZDA", "ZDB"}));
    EXPECT_TRUE(s.contains("ZDA"));
    EXPECT_TRUE(s.contains("别的=ZDB"));
    EXPECT_EQ(s.inverted({"旧标签=ZDA", "乙=ZDB", "丙=ZDC"}), QStringList{"丙=ZDC"});
    EXPECT_TRUE(s.remove("新标签=ZDA"));
    EXPECT_EQ(s.current(), "ZDB");
    // Single mode empties the list first.
    EXPECT_TRUE(s.add("丙=ZDC", false));
    EXPECT_EQ(s.entries(), QStringList{"丙=ZDC"});
    EXPECT_FALSE(s.remove("ZDX"));
}

TEST(DesignerEntry, CommandsAndTheirTexts)
{
    const struct {
        BatchCommand command;
        int extreme;
        int stored;
    } extremes[] = {
        {BatchCommand::AlignLeft, 100, 100}, {BatchCommand::AlignLeft, 0, 0},   {BatchCommand::AlignRight, -5, -5},
        {BatchCommand::Widest, 0, 120},      {BatchCommand::Widest, 80, 80},   {BatchCommand::Narrowest, 0, 35},
        {BatchCommand::Tallest, -1, 40},     {BatchCommand::Shortest, 0, 40},  {BatchCommand::Shortest, 12, 12},
    };
    for (const auto& e : extremes)
        EXPECT_EQ(extremeTarget(batchSpec(e.command), e.extreme), e.stored) << int(e.command) << " " << e.extreme;
    EXPECT_EQ(batchStatus(3, batchSpec(BatchCommand::Wider).successText), "3个批量加宽成功！");
    EXPECT_EQ(batchStatus(3, batchSpec(BatchCommand::AlignLeft).successText), "3批量修改最左对齐成功！");
    EXPECT_EQ(batchStatus(0, batchSpec(BatchCommand::AlignLeft).successText), "影响了0个项目！");
    EXPECT_EQ(spreadPositions(200, 40, 3), (QList<int>{200, 240, 280}));
}

class DesignerBatchTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        clearTemplates();
        addTemplate({7, "支票", "测试"});
        for (const char* n : {"ZDA", "ZDB", "ZDC"}) {
            addItem(7, n);
            addDictItem("支票", n, QString::fromLatin1(n) + QStringLiteral("标签"));
        }
        addTemplate({8, "支票", "另一"});
        addItem(8, "ZDA");
    }
    int at(const char* column, const QString& name, int id = 7)
    {
        return scalar(QStringLiteral("select ") + QLatin1String(column)
                          + QStringLiteral(" from ckControl where CheckTypeID = ? and CtlName = ?"),
                      {id, name})
            .toInt();
    }
    void put(const char* column, const QList<int>& values)
    {
        const QStringList names = {"ZDA", "ZDB", "ZDC"};
        for (int i = 0; i < values.size(); ++i)
            sql(QStringLiteral("update ckControl set ") + QLatin1String(column)
                    + QStringLiteral(" = ? where CheckTypeID = 7 and CtlName = ?"),
                {values.at(i), names.at(i)});
    }
    TemplateRepository repo;
    const QStringList all = {"ZDA", "ZDB", "ZDC"};
};

TEST_F(DesignerBatchTest, ExtremesSizesAndSteps)
{
    const struct {
        BatchCommand command;
        const char* column;
        QList<int> before, after;
        int changed;
    } cases[] = {
        {BatchCommand::AlignLeft, "CtlX", {100, 250, 400}, {100, 100, 100}, 3},
        {BatchCommand::AlignRight, "CtlX", {100, 250, 400}, {400, 400, 400}, 3},
        {BatchCommand::AlignBottom, "CtlY", {10, 30, 20}, {30, 30, 30}, 3},
        {BatchCommand::Widest, "CtlW", {0, 0, 0}, {120, 120, 120}, 3},
        {BatchCommand::Narrowest, "CtlW", {0, 0, 0}, {35, 35, 35}, 3},
        {BatchCommand::Narrowest, "CtlW", {60, 0, 90}, {35, 35, 35}, 3},
        {BatchCommand::Tallest, "CtlH", {0, 0, 0}, {40, 40, 40}, 3},
        {BatchCommand::Wider, "CtlW", {5, 10, 20}, {10, 15, 25}, 3},
        {BatchCommand::Narrower, "CtlW", {5, 10, 6}, {5, 5, 1}, 2},
        {BatchCommand::Shorter, "CtlH", {4, 5, 6}, {4, 5, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.command));
        put(c.column, c.before);
        const DesignerBatch::Result r = DesignerBatch(repo, 7).run(c.command, all, 5);
        EXPECT_EQ(r.changed, c.changed);
        QList<int> after;
        for (const QString& n : all)
            after << at(c.column, n);
        EXPECT_EQ(after, c.after);
    }
    // The other template's row of the same name is never touched.
    EXPECT_EQ(at("CtlX", "ZDA", 8), 100);
}

TEST_F(DesignerBatchTest, DecreaseListsTheItemsItLeaves)
{
    put("CtlW", {5, 10, 6});
    const DesignerBatch::Result r = DesignerBatch(repo, 7).run(BatchCommand::Narrower, {"ZDA", "ZDB", "ZDX"}, 5);
    EXPECT_EQ(r.changed, 1);
    // ZDX has no row: it is not reported as refused.
    EXPECT_EQ(r.refused, QStringList{"ZDA"});
}

TEST_F(DesignerBatchTest, SetFontAndSize)
{
    DesignerBatch batch(repo, 7);
    EXPECT_EQ(batch.run(BatchCommand::FontName, {"ZDA", "ZDC"}, 5, "黑体").changed, 2);
    EXPECT_EQ(scalar("select CtlFontName from ckControl where CheckTypeID = 7 and CtlName = 'ZDC'").toString(), "黑体");
    EXPECT_EQ(batch.run(BatchCommand::FontSize, {"ZDB"}, 5, "16").changed, 1);
    EXPECT_EQ(at("CtlFontSize", "ZDB"), 16);
    EXPECT_EQ(batch.run(BatchCommand::FontSize, {}, 5, "16").changed, 0);
}

TEST_F(DesignerBatchTest, SpreadFromTheFirstItemInChoiceOrder)
{
    put("CtlX", {0, 0, 200});
    DesignerBatch batch(repo, 7);
    EXPECT_EQ(batch.spread({"ZDC", "ZDA", "ZDB"}, "CtlX", 40), 2);
    EXPECT_EQ(at("CtlX", "ZDC"), 200);
    EXPECT_EQ(at("CtlX", "ZDA"), 240);
    EXPECT_EQ(at("CtlX", "ZDB"), 280);
    EXPECT_EQ(batch.spread({"ZDX", "ZDA"}, "CtlY", 40), std::nullopt);
}

// Item names are bound values: a name that would break a statement built as text matches no row.
TEST_F(DesignerBatchTest, ItemNamesAreBound)
{
    const QStringList names = {"ZDA' or '1'='1", "ZDB"};
    EXPECT_EQ(DesignerBatch(repo, 7).run(BatchCommand::Wider, names, 5).changed, 1);
    EXPECT_EQ(at("CtlW", "ZDA"), 0);
    EXPECT_EQ(at("CtlW", "ZDB"), 5);
    EXPECT_EQ(repo.columnExtreme(7, names, "CtlX", true), 100);
    EXPECT_THROW(repo.columnExtreme(7, names, "CtlX) from ckControl; --", true), DbError);
    EXPECT_THROW(repo.setItemValues(7, {{"ZDA", "ID", 5}}), DbError);
}

// A batch is one transaction: when one row fails, none changes.
TEST_F(DesignerBatchTest, OneFailingRowChangesNothing)
{
    sql("create trigger refuseC before update on ckControl when new.CtlName = 'ZDC' "
        "begin select raise(abort, 'refused'); end");
    put("CtlX", {100, 250});
    EXPECT_THROW(DesignerBatch(repo, 7).run(BatchCommand::AlignRight, all, 5), DbError);
    EXPECT_EQ(at("CtlX", "ZDA"), 100);
    EXPECT_EQ(at("CtlX", "ZDB"), 250);
    EXPECT_THROW(repo.increaseItems(7, all, "CtlY", 5), DbError);
    EXPECT_EQ(at("CtlY", "ZDA"), 200);
}

TEST_F(DesignerBatchTest, MovesReportItemsWithoutARow)
{
    QStringList missing;
    EXPECT_EQ(repo.increaseItems(7, {"ZDA", "ZDX"}, "CtlY", -5, &missing), 1);
    EXPECT_EQ(missing, QStringList{"ZDX"});
    EXPECT_EQ(at("CtlY", "ZDA"), 195);
}

TEST_F(DesignerBatchTest, SavingOneColumn)
{
    using S = TemplateRepository::ColumnSave;
    EXPECT_EQ(repo.saveItemColumn(7, "ZDA", "CtlX", "100"), S::Unchanged);
    EXPECT_EQ(repo.saveItemColumn(7, "ZDA", "CtlX", "120"), S::Saved);
    EXPECT_EQ(at("CtlX", "ZDA"), 120);
    EXPECT_EQ(repo.saveItemColumn(7, "ZDX", "CtlX", "120"), S::Missing);
    EXPECT_EQ(repo.saveItemColumn(7, "ZDA", "BreakNum", "3"), S::Saved);
    EXPECT_EQ(repo.saveItemColumn(7, "ZDA", "BreakNum", ""), S::Saved);
    EXPECT_EQ(scalar("select BreakNum from ckControl where CheckTypeID = 7 and CtlName = 'ZDA'").toString(), "");
}

TEST_F(DesignerBatchTest, GroupsAndLabelPatterns)
{
    sql("update NameDict set Groups = '金额', ShowOrd = 3 where CtlName = 'ZDA'");
    sql("update NameDict set Groups = '金额', ShowOrd = 1 where CtlName = 'ZDC'");
    sql("update NameDict set PrintItem = 0 where CtlName = 'ZDB'");
    using Items = QList<std::pair<QString, QString>>;
    EXPECT_EQ(repo.groupItems("支票", "金额"), (Items{{"ZDC标签", "ZDC"}, {"ZDA标签", "ZDA"}}));
    EXPECT_EQ(repo.groupItems("支票", "ZD*标签"), (Items{{"ZDC标签", "ZDC"}, {"ZDA标签", "ZDA"}}));
    EXPECT_EQ(repo.groupItems("支票", "金*"), Items{});
    EXPECT_TRUE(repo.dictGroups("支票").contains("金额"));
    EXPECT_EQ(repo.dictLabel("支票", "ZDB"), std::optional<QString>("ZDB标签"));
    EXPECT_EQ(repo.dictLabel("支票", "ZDX"), std::nullopt);
    // The designer's rows: printed dictionary items only, highest order first; NeedPrint when asked.
    sql("update ckControl set NeedPrint = 0 where CheckTypeID = 7 and CtlName = 'ZDC'");
    QStringList names;
    for (const auto& row : repo.designerRows(7, "支票", false))
        names << row.item.ctlName;
    EXPECT_EQ(names, (QStringList{"ZDA", "ZDC"}));
    EXPECT_EQ(repo.designerRows(7, "支票", true).size(), 1);
    EXPECT_FALSE(repo.designerRow(7, "支票", "ZDC"));
    ASSERT_TRUE(repo.designerRow(7, "支票", "ZDA"));
    EXPECT_EQ(repo.designerRow(7, "支票", "ZDA")->dict.groups, "金额");
}

} // namespace
