// A form's size kept in Config.ini.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/IniFile.h"
#include "widgets/FormFace.h"

#include <QWidget>

namespace {

class FormFaceTest : public RunFolderTest {};

TEST_F(FormFaceTest, FormFaceLoadCapsAtTheScreenAndLeavesAMaximisedFormAlone)
{
    QWidget form;
    form.setObjectName("fmCheckDIVA");
    form.resize(800, 600);
    // The section is the form's object name in capitals. 3000 is wider than the test screen and
    // comes back as 1920, while 700 fits and is used unchanged.
    AppCore::instance().userIni().writeInteger("FMCHECKDIVA", "FormWidth", 3000);
    AppCore::instance().userIni().writeInteger("FMCHECKDIVA", "FormHeight", 700);
    FormFaceLoad(&form);
    EXPECT_EQ(form.width(), 1920);
    EXPECT_EQ(form.height(), 700);

    form.resize(640, 480);
    FormFaceSave(&form);
    // Read through a second IniFile, so the width must have reached the file and not just the
    // application's own object.
    IniFile ini(path("Config.ini"));
    EXPECT_EQ(ini.readInteger("FMCHECKDIVA", "FormWidth", 0), 640);

    QWidget maxed;
    maxed.setObjectName("fmCheckDIVA");
    maxed.resize(300, 200);
    // The 640 saved above applies to this name too, so a load that ignored the maximised state
    // would change the 300 by 200 size.
    maxed.setWindowState(Qt::WindowMaximized);
    FormFaceLoad(&maxed);
    EXPECT_EQ(maxed.size(), QSize(300, 200));
}

} // namespace
