#include "platform/HttpTransport.h"

#include "platform/LazyPlugin.h"

using namespace Qt::StringLiterals;

namespace Http {

namespace {
LazyPlugin& plugin()
{
    static LazyPlugin p(u"slipwright_http.so"_s, QString::fromLatin1(HttpTransport_iid), u"网络组件"_s);
    return p;
}
} // namespace

QString pluginFile()
{
    return plugin().file();
}

void setPluginFile(const QString& file)
{
    plugin().setFile(file);
}

HttpTransport* transport(QString* whyNot)
{
    return qobject_cast<HttpTransport*>(plugin().instance(whyNot));
}

bool loaded()
{
    return plugin().loaded();
}

} // namespace Http
