/*
 * Reaches the browser widget through a plugin held in one lazily created loader, and puts a text
 * label in its place when the plugin gives no factory. createView() marks real views with a
 * property, which showPage() checks before it passes a widget on to the plugin.
 */
#include "platform/WebView.h"

#include "platform/LazyPlugin.h"

#include <QLabel>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WebView {

namespace {
LazyPlugin& plugin()
{
    static LazyPlugin p(u"slipwright_webview.so"_s, QString::fromLatin1(WebViewFactory_iid), u"网页组件"_s);
    return p;
}
const char* const kViewProperty = "slipwrightWebView";
} // namespace

QString pluginFile()
{
    return plugin().file();
}

void setPluginFile(const QString& file)
{
    plugin().setFile(file);
}

// The variable is set before instance() is asked for the plugin; a non-empty value already in the
// environment stays.
WebViewFactory* factory(QString* whyNot)
{
    // The browser's sandbox cannot run as root.
    if (!plugin().loaded() && geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return qobject_cast<WebViewFactory*>(plugin().instance(whyNot));
}

bool loaded()
{
    return plugin().loaded();
}

QWidget* createView(QWidget* parent, NavigationFilter accept)
{
    QString why;
    if (WebViewFactory* f = factory(&why)) {
        QWidget* view = f->createView(parent, std::move(accept));
        view->setProperty(kViewProperty, true);
        return view;
    }
    auto* note = new QLabel(u"网页组件未安装，无法显示在线服务页面。\n"_s + why, parent);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return note;
}

void showPage(QWidget* view, const QUrl& url)
{
    // Testing loaded() first keeps this call from loading the plugin itself.
    if (view && loaded() && view->property(kViewProperty).toBool())
        factory()->showPage(view, url);
}

} // namespace WebView
