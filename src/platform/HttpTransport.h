#pragma once
// HTTP requests go through a plugin library loaded on the first request, so the program does not load
// Qt Network (and the Kerberos and proxy libraries behind it) at every start.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <utility>

struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int timeoutMs = 0;   // 0: no limit
    qint64 maxBody = -1; // a longer answer is cut off and fails; -1: no limit
};

struct HttpAnswer {
    bool ok = false; // a complete answer arrived (of any status); false: error says why
    int status = 0;
    QByteArray body;
    QString error;
};

// What the plugin offers.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Starts a GET that follows no redirect. done runs once, from the event loop, unless the returned
    // object (a child of parent) is deleted first, which cancels the request.
    virtual QObject* get(const HttpRequest& request, QObject* parent, std::function<void(const HttpAnswer&)> done) = 0;
};
#define HttpTransport_iid "org.tanglu.Slipwright.HttpTransport/1"
Q_DECLARE_INTERFACE(HttpTransport, HttpTransport_iid)

namespace Http {

// The plugin file: "plugins/slipwright_http.so" beside the executable unless a test chose another.
QString pluginFile();
void setPluginFile(const QString& file);
// Loads the plugin on the first call; nothing, with the reason in whyNot, when it cannot be loaded.
HttpTransport* transport(QString* whyNot = nullptr);
bool loaded();

} // namespace Http
