#pragma once
// Starting other programs and opening links; never through a shell.
#include <QString>
#include <QStringList>
#include <QUrl>

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    virtual bool lockScreen() = 0;
    virtual bool startCalculator() = 0;
};

class SystemLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool lockScreen() override;
    bool startCalculator() override;
};
