/*
 * Drives the currency and region editors through their boxes and click handlers, then compares the
 * prompts, the lists and the tables. Prompts are recorded in order, so the last one answers the
 * latest click that raised one. Steps within a test build on the rows and selections left by
 * earlier steps, so their order matters. The expected rows and counts rest on the currencies and
 * regions the database brings along.
 */
#include "SystemFixture.h"

#include "sysdata/CurrencyForm.h"
#include "sysdata/RegionForm.h"
#include "sysdata/SystemForms.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

class CodesTest : public SystemTest {
protected:
    void TearDown() override
    {
        // The forms are closed before the base class takes down what the test ran on.
        SystemForms::closeSecondaryForms();
        SystemTest::TearDown();
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which stands for a user's choice, so it is
        // sent by hand. It is sent even when the index stays the same, which lets a test choose
        // the same entry again.
        emit box->activated(i);
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The text must match the list entry exactly, with the leading space the list puts before a
    // city.
    static void clickCity(TfrmSsSet* f, const QString& shown)
    {
        const auto found = f->lstS->findItems(shown, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << shown.toStdString();
        f->lstS->setCurrentItem(found.first());
        emit f->lstS->itemClicked(found.first());
    }
};

// Names that differ only in case are two currencies: Euro with EU1 and EURO with EU2 live side by
// side. On adding, a used code and a used name are each refused, so the last two attempts each
// repeat just one of them.
TEST_F(CodesTest, CurrencyNamesCompareExactlyEverywhere)
{
    TfrmCom* f = TfrmCom::create();
    f->show();
    typeInto(f->ed_bz, "Euro");
    typeInto(f->ed_jm, "EU1");
    f->btaddClick();
    typeInto(f->ed_bz, "EURO");
    typeInto(f->ed_jm, "EU2");
    f->btaddClick();
    EXPECT_EQ(prompts->texts(), (QStringList{"新币种添加成功！", "新币种添加成功！"}));
    EXPECT_EQ(f->cb_biz->itemText(f->cb_biz->count() - 1), "EURO") << "new ones come after those with a 顺序";
    typeInto(f->ed_bz, "Yen");
    typeInto(f->ed_jm, "EU1");
    f->btaddClick();
    EXPECT_EQ(prompts->texts().last(), "币种简码\"EU1\"已经存在！");
    typeInto(f->ed_bz, "Euro");
    typeInto(f->ed_jm, "EU9");
    f->btaddClick();
    EXPECT_EQ(prompts->texts().last(), "币种\"Euro\"已经存在！");

    choose(f->cb_biz, "EURO");
    EXPECT_EQ(f->ed_jm->text(), "EU2");
    typeInto(f->ed_jm, "EU3");
    f->btmodClick();
    EXPECT_EQ(prompts->texts().last(), "币种\"EURO\"修改成功！");
    // The binary collation picks the Euro row alone and shows that changing EURO left its code
    // untouched.
    EXPECT_EQ(scalar("select [缩写] from coins where [币种] = 'Euro' collate binary").toString(), "EU1");

    choose(f->cb_biz, "EURO");
    f->btdelClick();
    EXPECT_EQ(prompts->texts().last(), "币种\"EURO\"删除成功！");
    // The lower-case name still finds Euro, so this comparison ignores case; a remaining EURO row
    // would be listed too.
    EXPECT_EQ(column("select [币种] from coins where [币种] = 'euro'"), QStringList{"Euro"});
}

TEST_F(CodesTest, AChangedCodeIsWhatTheEditorShowsNext)
{
    TfrmCom* f = TfrmCom::create();
    f->show();
    choose(f->cb_biz, "美元");
    typeInto(f->ed_jm, "US9");
    f->btmodClick();
    ASSERT_EQ(scalar("select [缩写] from coins where [币种] = '美元'").toString(), "US9");
    // The box is emptied first, so the code seen next must come from choosing the currency.
    typeInto(f->ed_jm, QString());
    choose(f->cb_biz, "美元");
    EXPECT_EQ(f->ed_jm->text(), "US9");
    // A second change of another kind keeps the new code.
    f->btmodClick();
    EXPECT_EQ(scalar("select [缩写] from coins where [币种] = '美元'").toString(), "US9");
    // A code changed by another copy of the program since the list was read is shown too.
    exec("update coins set [缩写] = 'US7' where [币种] = '美元'");
    choose(f->cb_biz, "美元");
    EXPECT_EQ(f->ed_jm->text(), "US7");
}

TEST_F(CodesTest, CurrencyChecksBeforeWriting)
{
    TfrmCom* f = TfrmCom::create();
    f->show();
    // With nothing chosen or typed each handler stops at its own question. Adding asks for the
    // name first and for the code only once a name is there, hence the fourth prompt.
    f->btdelClick();
    f->btmodClick();
    f->btaddClick();
    typeInto(f->ed_bz, "卢比");
    f->btaddClick();
    EXPECT_EQ(prompts->texts(), (QStringList{"请先选中要删除的币种！", "请先选中要修改的币种名称！",
                                             "请填写要添加的币种名称！", "请填写要添加的币种简码！"}));
    choose(f->cb_biz, "美元");
    typeInto(f->ed_bz, "美金");
    f->btmodClick();
    EXPECT_EQ(prompts->texts().last(), "修改不能改变币种名称！");
    EXPECT_EQ(f->ed_bz->text(), "美元");
    // Another currency's code is accepted on a change.
    typeInto(f->ed_jm, "EUR");
    f->btmodClick();
    // Two rows now share the code: the one that had it and 美元. Adding would have refused it.
    EXPECT_EQ(count("coins", "[缩写] = 'EUR'"), 2);
}

TEST_F(CodesTest, RegionDeleteSaysWhetherARowWent)
{
    TfrmSsSet* f = TfrmSsSet::create();
    f->show();
    // The count taken here proves that the refused deletes removed nothing.
    const int before = count("DMTable2");
    choose(f->CoS, "江苏省");
    f->btDelClick();
    EXPECT_EQ(prompts->texts().last(), "删除失败！") << "no city clicked";
    clickCity(f, " 苏州市");
    EXPECT_EQ(f->lblOldSx->text(), " 苏州市");
    // A delete goes by the chosen province and the city in the label together. 浙江省 with 苏州市
    // matches no row, so it must report failure.
    choose(f->CoS, "浙江省");
    EXPECT_EQ(f->lblOldSx->text(), " 苏州市") << "the label keeps the city";
    f->btDelClick();
    EXPECT_EQ(prompts->texts().last(), "删除失败！");
    EXPECT_EQ(count("DMTable2"), before);

    // Back on the right province the kept label is enough: the delete works without a new click on
    // the city.
    choose(f->CoS, "江苏省");
    f->btDelClick();
    EXPECT_EQ(prompts->texts().last(), "删除成功！");
    EXPECT_EQ(count("DMTable2"), before - 1);
    EXPECT_FALSE(items(f->lstS).contains(" 苏州市"));
}

TEST_F(CodesTest, RegionAddAndModify)
{
    TfrmSsSet* f = TfrmSsSet::create();
    f->show();
    choose(f->CoS, "浙江省");
    // The first round adds the city and the second tries the same one again. The name is typed
    // with spaces around it but stored without them, so both rounds mean the same row.
    for (int round = 0; round < 2; ++round) {
        f->btAddClick();
        EXPECT_TRUE(f->panelOpen());
        EXPECT_FALSE(f->CoS->isEnabled());
        EXPECT_EQ(f->txtNewS->text(), "浙江省");
        typeInto(f->txtNewSx, " 新城市 ");
        f->btSureClick();
        if (round == 0) {
            EXPECT_EQ(prompts->texts().last(), "\"浙江省--新城市\"代码添加成功！");
        } else {
            EXPECT_EQ(prompts->texts().last(), "\"浙江省--新城市\" 已经存在，不需要添加！");
            f->Button1Click();
        }
    }
    EXPECT_EQ(count("DMTable2", "[一级代码] = '浙江省' and [二级代码] = '新城市'"), 1);
    EXPECT_EQ(f->CoS->currentText(), "浙江省");
    EXPECT_TRUE(items(f->lstS).contains(" 新城市"));

    // The label is what tells the form that a city was picked, so clearing it brings up the
    // question.
    f->lblOldSx->clear();
    f->btModifyClick();
    EXPECT_EQ(prompts->texts().last(), "请先选中要修改的市(县)！");
    clickCity(f, " 新城市");
    f->btModifyClick();
    // The edit box gets the bare name, without the space shown in the list.
    EXPECT_EQ(f->txtNewSx->text(), "新城市");
    typeInto(f->txtNewSx, "改名城");
    f->btSureClick();
    EXPECT_EQ(prompts->texts().last(), "修改成功！");
    EXPECT_TRUE(items(f->lstS).contains(" 改名城"));

    // The clicked city belongs to another province: nothing changes, so it is no success.
    clickCity(f, " 改名城");
    choose(f->CoS, "江苏省");
    f->btModifyClick();
    typeInto(f->txtNewSx, "苏州市");
    f->btSureClick();
    EXPECT_EQ(prompts->texts().last(), "修改失败！");
    // The row keeps its old name, so the failure message matches the table.
    EXPECT_EQ(count("DMTable2", "[二级代码] = '改名城'"), 1);
}

TEST_F(CodesTest, CitiesIncludeReplacementPairsOfTheProvinceName)
{
    // This row has another type than 省市 but the same first code, and the city list shows it all
    // the same.
    exec("insert into DMTable2 ([类型], [一级代码], [二级代码]) values ('其他字符', '浙江省', '浙')");
    TfrmSsSet* f = TfrmSsSet::create();
    f->show();
    choose(f->CoS, "浙江省");
    EXPECT_TRUE(items(f->lstS).contains(" 浙"));
    for (const QString& shown : items(f->lstS))
        EXPECT_TRUE(shown.startsWith(QLatin1Char(' ')));
}

} // namespace
