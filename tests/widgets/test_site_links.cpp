/*
 * Checks that a label marked as a site link is visible only while Config.ini holds a site address,
 * and that the setting is looked at again when the form shows. One form is hidden, the address
 * rewritten and the form shown again, first with an address and then with an empty one.
 */
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/IniFile.h"
#include "widgets/FormControls.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

class SiteLinkTest : public RunFolderTest {
protected:
    void setSite(const QString& address)
    {
        IniFile ini(path("Config.ini"));
        ini.writeString("Config", "SiteAddress", address);
        ASSERT_TRUE(ini.flush());
        // The order matters: the file must hold the new address before the shared ini is released.
        AppCore::instance().releaseUserIni();
    }
};

TEST_F(SiteLinkTest, ALinkToTheSiteShowsOnlyWhileTheSiteIsSet)
{
    QDialog form;
    auto* lay = new QVBoxLayout(&form);
    auto* page = new QWidget(&form);
    lay->addWidget(page);
    auto* link = new QLabel("<a href=\"#\">网上下载</a>", page);
    auto* other = new QLabel("说明", page);
    FormControls::siteLink(link);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 120000));
    EXPECT_FALSE(link->isVisible()) << "no site: nothing to click";
    EXPECT_TRUE(other->isVisible());

    form.hide();
    setSite("http://www.example.test");
    form.show();
    EXPECT_TRUE(link->isVisible()) << "looked at again when the window shows";

    form.hide();
    setSite("");
    form.show();
    EXPECT_FALSE(link->isVisible());
}

} // namespace
