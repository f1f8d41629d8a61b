#pragma once
// The program's main window on a fresh run folder, shown and active, printing to a recording canvas; the
// bill forms open in it by their commands.
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "platform/RecordingCanvas.h"

#include <QApplication>
#include <QTest>

#include <memory>

class MainWindowTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        canvas = std::make_shared<RecordingCanvas>();
        AppCore::instance().setPrintCanvas(canvas);
        main = std::make_unique<Tfm_Main>();
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 60000));
    }
    void TearDown() override
    {
        main.reset();
        RunFolderTest::TearDown();
    }

    std::shared_ptr<RecordingCanvas> canvas;
    std::unique_ptr<Tfm_Main> main;
};
