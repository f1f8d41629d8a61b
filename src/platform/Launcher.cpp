#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool SystemLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool SystemLauncher::lockScreen()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("loginctl")).isEmpty()
        && QProcess::execute(QStringLiteral("loginctl"), {QStringLiteral("lock-session")}) == 0)
        return true;
    return QProcess::startDetached(QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")});
}

bool SystemLauncher::startCalculator()
{
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return QProcess::startDetached(path, {});
    }
    return false;
}
