#include "core/Notices.h"

namespace {

Notices::Handler& handler()
{
    static Notices::Handler h;
    return h;
}

} // namespace

void Notices::setHandler(Handler h)
{
    handler() = std::move(h);
}

bool Notices::tell(const Notice& notice)
{
    return handler() ? handler()(notice) : false;
}
