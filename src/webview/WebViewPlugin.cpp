// The service panel's browser: the only user of Qt WebEngine, built as a plugin the program loads on demand.
#include "platform/WebView.h"

#include <QWebEngineView>

class WebEngineViewFactory : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebViewFactory_iid)
    Q_INTERFACES(WebViewFactory)
public:
    QWidget* createView(QWidget* parent) override { return new QWebEngineView(parent); }
    void showPage(QWidget* view, const QUrl& url) override
    {
        if (auto* web = qobject_cast<QWebEngineView*>(view))
            web->setUrl(url);
    }
};

#include "WebViewPlugin.moc"
