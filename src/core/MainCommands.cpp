#include "core/MainCommands.h"

namespace {

MainCommands::Host& host()
{
    static MainCommands::Host h;
    return h;
}

} // namespace

void MainCommands::setHost(Host h)
{
    host() = std::move(h);
}

void MainCommands::clearHost()
{
    host() = Host{};
}

void MainCommands::run(const QString& name, int tag)
{
    if (host().run)
        host().run(name, tag);
}

QMdiArea* MainCommands::mdiArea()
{
    return host().mdiArea ? host().mdiArea() : nullptr;
}

void MainCommands::setBackgroundMenu(bool on)
{
    if (host().backgroundMenu)
        host().backgroundMenu(on);
}
