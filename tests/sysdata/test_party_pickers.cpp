#include "PartyFixture.h"

#include "sysdata/PersonInfo.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Rule = PartyPickers::LookupRule;

TEST(EditLookupRules, TheFirstRuleThatAppliesIsUsed)
{
    const struct {
        const char* name;
        const char* account;
        const char* contact;
        Rule rule;
    } cases[] = {
        {"甲公司", "111", "张三", Rule::NameAndAccount}, {"甲公司", "111", "", Rule::NameAndAccount},
        {"甲公司", "", "张三", Rule::NameAndContact},    {"甲公司", "", "", Rule::Name},
        {"", "111", "张三", Rule::Contact},              {"", "", "张三", Rule::Contact},
        {"", "111", "", Rule::None},                     {"", "", "", Rule::None},
    };
    for (const auto& c : cases) {
        TPerson p;
        p.setFullName(QString::fromUtf8(c.name));
        p.setBankAccount(QString::fromUtf8(c.account));
        p.setContact(QString::fromUtf8(c.contact));
        EXPECT_EQ(PartyPickers::editLookupRule(p), c.rule) << c.name << "/" << c.account << "/" << c.contact;
    }
}

class PickersTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        prompts->onModal = [this](QDialog* d) {
            EXPECT_EQ(d->objectName(), "frm_PersonInfo");
            editor = static_cast<Tfrm_PersonInfo*>(d);
            shownID = editor->edtID->text();
            if (onEditor)
                onEditor(editor);
            return int(QDialog::Rejected);
        };
    }
    // Opens the editor for a typed party; false when no editor was shown.
    bool edit(const TPerson& typed)
    {
        editor = nullptr;
        TPerson p = typed;
        EXPECT_EQ(PartyPickers::editPersonInfo(&p), -1);
        return editor != nullptr;
    }
    Tfrm_PersonInfo* editor = nullptr;
    QString shownID;
    std::function<void(Tfrm_PersonInfo*)> onEditor;
};

TEST_F(PickersTest, ATypedPayeeOpensTheMatchingRowWithTheTypedValuesOverIt)
{
    const int stored = addParty({"甲公司", "往来单位", "张三", "111", "客户A", "广东省", "旧地址", "0755-1", "工商银行"});
    addParty({"甲公司", "往来单位", "张三", "999", "", "", "", "", ""});
    TPerson typed;
    typed.setFullName("甲公司");
    typed.setBankAccount("111");
    typed.setAddress("新地址8号");
    typed.setUnitType("往来单位");
    ASSERT_TRUE(edit(typed));
    EXPECT_EQ(shownID, QString::number(stored));
    EXPECT_EQ(editor->edtAddress->toPlainText(), "新地址8号") << "typed values win";
    EXPECT_EQ(editor->edtPhone->text(), "0755-1") << "stored values fill the rest";
    EXPECT_EQ(editor->edtGroup->currentText(), "客户A");
    EXPECT_EQ(editor->edtBank->text(), "工商银行");
    EXPECT_EQ(editor->cbAcountType->currentText(), "往来单位");
}

TEST_F(PickersTest, ANameAloneMatchesWhateverContactIsStored)
{
    const int stored = addParty({"乙公司", "往来单位", "李四", "", "", "", "", "", ""});
    TPerson typed;
    typed.setFullName("乙公司");
    typed.setPhone("123");
    ASSERT_TRUE(edit(typed));
    EXPECT_EQ(shownID, QString::number(stored));
    EXPECT_EQ(editor->edtContactor->text(), "李四");
    EXPECT_EQ(editor->cbAcountType->currentText(), "我方单位") << "a kind other than 往来单位 shows 我方单位";

    // With a typed contact the contact must match too; nothing matches, so the editor starts empty.
    typed.setContact("王五");
    ASSERT_TRUE(edit(typed));
    EXPECT_TRUE(shownID.isEmpty());
    EXPECT_EQ(editor->edtContactor->text(), "王五");
    EXPECT_EQ(editor->edtName->text(), "乙公司");
}

TEST_F(PickersTest, ContactOnlyAndNothingToLookUp)
{
    const int stored = addParty({"丙公司", "我方单位", "王五", "", "", "", "", "", ""});
    TPerson byContact;
    byContact.setContact("王五");
    ASSERT_TRUE(edit(byContact));
    EXPECT_EQ(shownID, QString::number(stored));
    EXPECT_EQ(editor->edtName->text(), "丙公司");

    TPerson neither;
    neither.setBankAccount("6222");
    neither.setCity("深圳市");
    neither.setCustom2("代理银行");
    ASSERT_TRUE(edit(neither));
    EXPECT_TRUE(shownID.isEmpty());
    EXPECT_TRUE(editor->edtName->text().isEmpty()) << "the editor was cleared first";
    EXPECT_EQ(editor->edtBankAcct->text(), "6222");
    EXPECT_EQ(editor->edtCity->currentText(), "深圳市");
    EXPECT_EQ(editor->edtDef2->text(), "代理银行");
}

TEST_F(PickersTest, ATypedPayeeSavedFromTheEditorBecomesARow)
{
    onEditor = [](Tfrm_PersonInfo* e) { QTest::mouseClick(e->btSaveClose, Qt::LeftButton); };
    TPerson typed;
    typed.setFullName("新客户");
    typed.setBankAccount("555");
    typed.setUnitType("往来单位");
    ASSERT_TRUE(edit(typed));
    EXPECT_EQ(count("[全称] = '新客户' and [开户行账号] = '555' and [单位类型] = '往来单位'"), 1);
}

TEST_F(PickersTest, APartyWithAnIdIsStoredWithoutTheEditor)
{
    const int id = addParty({"甲公司", "我方单位", "", "", "", "", "", "", ""});
    TPerson p;
    ASSERT_TRUE((p.setID(id), p.reload() == 1));
    p.setPhone("020-8");
    EXPECT_FALSE(edit(p));
    EXPECT_EQ(column(id, "电话"), "020-8");
    EXPECT_EQ(PartyPickers::editPersonInfo(nullptr), -1);
}

TEST_F(PickersTest, ListsReadFromTheAddressBook)
{
    addParty({"甲公司", "我方单位", "", "111", "客户A", "广东省", "", "", "工商银行"});
    addParty({"甲公司", "我方单位", "", "112", "默认出票人", "湖南省", "", "", "农业银行"});
    addParty({"乙公司", "往来单位", "", "111", "  ", " ", "", "", "建设银行"});
    addParty({"丙公司", "往来单位", "", "", "北方", "", "", "", ""});
    exec("insert into CKPersonalInfoTable ([全称], [分组], [省]) values ('丁商行', null, null)");

    EXPECT_EQ(PartyPickers::loadPersonTableGroupList(), QStringList({"北方", "客户A"}));
    EXPECT_EQ(PartyPickers::loadPersonTableProvinceList(), QStringList({"广东省", "湖南省"}));
    EXPECT_EQ(PartyPickers::loadCompanyList("往来单位"), QStringList({"丙公司", "乙公司"}));
    EXPECT_EQ(PartyPickers::loadCompanyList("").size(), 4) << "distinct names of every kind";
    EXPECT_EQ(PartyPickers::loadAccountsByCompany(" 甲公司 "), QStringList({"111", "112"}));
    EXPECT_EQ(PartyPickers::loadBankNamesByAccount("111 ").size(), 2);
    EXPECT_TRUE(PartyPickers::loadBankNamesByAccount("  ").isEmpty());
    EXPECT_TRUE(PartyPickers::loadAccountsByCompany("").isEmpty());
    EXPECT_TRUE(PartyPickers::loadAccountsByCompany("' or 1=1 --").isEmpty());
}

TEST_F(PickersTest, TheAccountLookUpsReportErrorsAndTheOthersSwallowThem)
{
    addParty({"甲公司", "我方单位", "", "111", "客户A", "广东省", "", "", "工商银行"});
    exec("alter table CKPersonalInfoTable rename to Parked");
    EXPECT_THROW(PartyPickers::loadBankNamesByAccount("111"), DbError);
    EXPECT_THROW(PartyPickers::loadAccountsByCompany("甲公司"), DbError);
    EXPECT_TRUE(PartyPickers::loadCompanyList("").isEmpty());
    EXPECT_TRUE(PartyPickers::loadPersonTableGroupList().isEmpty());
    EXPECT_TRUE(PartyPickers::loadPersonTableProvinceList().isEmpty());
    exec("alter table Parked rename to CKPersonalInfoTable");
}

} // namespace
