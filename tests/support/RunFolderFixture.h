#pragma once
// A fresh run folder built from the shipped contents in a temporary directory, with fake services.
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include "platform/Launcher.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class RecordingLauncher : public Launcher {
public:
    QList<QUrl> urls;
    QStringList started;
    int locks = 0, calculators = 0;
    bool result = true;
    bool openUrl(const QUrl& url) override { urls << url; return result; }
    bool startDetached(const QString& program, const QStringList&) override { started << program; return result; }
    bool lockScreen() override { ++locks; return result; }
    bool startCalculator() override { ++calculators; return result; }
};

class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reinstalls the services after a member changed.
    void applyServices();
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> dir;
    QString runPath; // with a trailing separator
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    QSize screen{1920, 1080};
    QDateTime now{QDate(2026, 12, 14), QTime(9, 30, 0)};
    QStringList printers{QStringLiteral("Epson LQ-730K")};
    QString defaultPrinter{QStringLiteral("Epson LQ-730K")};
    // Subfolder name for the run folder (a "$" tests the archive warning).
    QString folderName{QStringLiteral("run")};
};
