// A hiding option shown again keeps what its fields hold, on a template that gives them initial values.
#include "BillFixture.h"

#include "core/LayoutCache.h"

using namespace billtest;

namespace {

class BillOptionsTest : public BillFormTest {};

TEST_F(BillOptionsTest, UntickingAHidingOptionKeepsTheTypedDrawer)
{
    exec(QStringLiteral("update ckControl set InitValue = '模板初值' where CheckTypeID = 901 and CtlName = 'ZDOUTCOMP'"));
    LayoutCache().buildCheckIniFile(901);
    form = open();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QStringLiteral("模板初值"));
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    click(form->cfgNoPrtOutter);
    EXPECT_FALSE(form->fieldShown(QStringLiteral("zdOutComp")));
    click(form->cfgNoPrtOutter);
    EXPECT_TRUE(form->fieldShown(QStringLiteral("zdOutComp")));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgOutComp")), QStringLiteral("出票单位"));
}

} // namespace
