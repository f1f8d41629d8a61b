// The service panel's browser: the only user of Qt WebEngine, built as a plugin the program loads on demand.
#include "platform/WebView.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Every navigation asks the program's filter first.
class FilteredPage : public QWebEnginePage {
public:
    FilteredPage(NavigationFilter accept, QObject* parent) : QWebEnginePage(parent), m_accept(std::move(accept)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !m_accept || m_accept(url, isMainFrame);
    }

private:
    NavigationFilter m_accept;
};

} // namespace

class WebEngineViewFactory : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebViewFactory_iid)
    Q_INTERFACES(WebViewFactory)
public:
    QWidget* createView(QWidget* parent, NavigationFilter accept) override
    {
        auto* view = new QWebEngineView(parent);
        view->setPage(new FilteredPage(std::move(accept), view));
        return view;
    }
    void showPage(QWidget* view, const QUrl& url) override
    {
        if (auto* web = qobject_cast<QWebEngineView*>(view))
            web->setUrl(url);
    }
};

#include "WebViewPlugin.moc"
