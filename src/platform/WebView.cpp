#include "platform/WebView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPluginLoader>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WebView {

namespace {
struct State {
    QString file;
    QPluginLoader* loader = nullptr;
    WebViewFactory* factory = nullptr;
    QString error;
};
State& state()
{
    static State s;
    return s;
}
const char* const kViewProperty = "slipwrightWebView";
} // namespace

QString pluginFile()
{
    if (!state().file.isEmpty())
        return state().file;
    return QCoreApplication::applicationDirPath() + u"/plugins/slipwright_webview.so"_s;
}

void setPluginFile(const QString& file)
{
    State& s = state();
    if (s.factory)
        return; // Qt WebEngine cannot be unloaded once it ran.
    s.file = file;
    s.error.clear();
    delete s.loader;
    s.loader = nullptr;
}

WebViewFactory* factory(QString* whyNot)
{
    State& s = state();
    if (!s.factory && s.error.isEmpty()) {
        // The browser's sandbox cannot run as root.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        s.loader = new QPluginLoader(pluginFile());
        QObject* instance = s.loader->instance();
        s.factory = qobject_cast<WebViewFactory*>(instance);
        if (!s.factory)
            s.error = instance ? u"插件不是网页组件："_s + pluginFile() : s.loader->errorString();
    }
    if (!s.factory && whyNot)
        *whyNot = s.error;
    return s.factory;
}

bool loaded()
{
    return state().factory != nullptr;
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
    if (view && loaded() && view->property(kViewProperty).toBool())
        state().factory->showPage(view, url);
}

} // namespace WebView
