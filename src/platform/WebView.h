#pragma once
// The embedded web browser of the service panel lives in a plugin library, loaded the first time a page is
// to be shown, so the program does not load Qt WebEngine at every start.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// Whether the view may go to an address (the page itself or, with isMainFrame false, a frame inside it).
using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;

// What the plugin offers.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual QWidget* createView(QWidget* parent, NavigationFilter accept) = 0;
    // Sends a view made by createView to an address.
    virtual void showPage(QWidget* view, const QUrl& url) = 0;
};
#define WebViewFactory_iid "org.tanglu.Slipwright.WebViewFactory/2"
Q_DECLARE_INTERFACE(WebViewFactory, WebViewFactory_iid)

namespace WebView {

// The plugin file: "plugins/slipwright_webview.so" beside the executable unless a test chose another.
QString pluginFile();
void setPluginFile(const QString& file);
// Loads the plugin on the first call; nothing, with the reason in whyNot, when it cannot be loaded.
WebViewFactory* factory(QString* whyNot = nullptr);
// True once the plugin is in memory.
bool loaded();
// A browser view from the plugin, or a note saying why there is none.
QWidget* createView(QWidget* parent, NavigationFilter accept);
// Sends a view to an address; does nothing for a widget that is not a plugin view.
void showPage(QWidget* view, const QUrl& url);

} // namespace WebView
