/*
 * Holds one process-wide set of replaceable services and answers prompts, launcher, screen and
 * clock requests from it. A missing prompt or launcher is created and stored, while an unset
 * screen or clock function stays unset and its fallback is taken at each call.
 */
#include "platform/Services.h"

#include "platform/Launcher.h"
#include "platform/PromptService.h"

#include <QGuiApplication>
#include <QScreen>

static Services& current()
{
    static Services s;
    return s;
}

Services& services()
{
    Services& s = current();
    if (!s.prompt)
        s.prompt = std::make_shared<QtPromptService>();
    if (!s.launcher)
        s.launcher = std::make_shared<SystemLauncher>();
    return s;
}

void installServices(const Services& s)
{
    // The old set gives up its objects here, so references taken earlier from prompts() or
    // launcher() may dangle.
    current() = s;
}

PromptService& prompts()
{
    return *services().prompt;
}

Launcher& launcher()
{
    return *services().launcher;
}

QSize screenSize()
{
    if (services().screenSize)
        return services().screenSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return QSize(1024, 768);
}

QRect availableScreenArea()
{
    if (services().screenSize)
        return QRect(QPoint(0, 0), services().screenSize());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

QDateTime currentDateTime()
{
    if (services().now)
        return services().now();
    return QDateTime::currentDateTime();
}

QDate today()
{
    return currentDateTime().date();
}
