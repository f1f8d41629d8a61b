/*
 * Asks the site for one text over HTTP, stores it and reports whether it holds the marker. run()
 * builds the address and fetchServiceText() sends the request, whose callback onAnswer() stores
 * the body and emits finished(). Early failures emit it before run() returns, so receivers must be
 * connected first.
 */
#include "core/WebService.h"

#include "core/AppCore.h"
#include "core/WebLinks.h"
#include "core/WholeFile.h"
#include "platform/HttpTransport.h"

#include <QDir>

using namespace Qt::StringLiterals;

THTTPThread::THTTPThread(QObject* parent) : QObject(parent)
{
}

int& THTTPThread::timeoutMs()
{
    static int ms = kTimeoutMs;
    return ms;
}

void THTTPThread::run()
{
    const QUrl url = WebLinks::siteUrl(QStringLiteral("/webapp.css"));
    if (url.isEmpty()) {
        emit finished(false);
        return;
    }
    fetchServiceText(url);
}

void THTTPThread::fetchServiceText(const QUrl& address)
{
    QString why;
    HttpTransport* http = Http::transport(&why);
    if (!http) {
        m_unavailable = u"网络组件未安装，无法连接在线服务。\n"_s + why;
        qWarning("%s", qUtf8Printable(m_unavailable));
        emit finished(false);
        return;
    }
    m_unavailable.clear();
    HttpRequest request;
    request.url = address;
    request.headers = {{"Accept", "text/html, */*"},
                       {"Content-Type", "text/html"},
                       {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    request.timeoutMs = timeoutMs();
    request.maxBody = kMaxAnswer;
    m_request = http->get(request, this, [this](const HttpAnswer& answer) { onAnswer(answer); });
}

void THTTPThread::onAnswer(const HttpAnswer& answer)
{
    // Cleared first, so isRunning() is already false when a receiver of finished() asks.
    m_request = nullptr;
    if (!answer.ok || answer.status < 200 || answer.status >= 300) {
        emit finished(false);
        return;
    }
    // The body is stored before the marker is looked for, so a 2xx answer without the marker still
    // replaces the file.
    const QString dataDir = AppCore::instance().runPath() + QStringLiteral("Data");
    // A failed write leaves the last answer as it was.
    if (!QDir(dataDir).exists() || !WholeFile::write(dataDir + QStringLiteral("/WebApp.ini"), answer.body)) {
        emit finished(false);
        return;
    }
    // An empty host would leave just "site=" to search for, so it counts as not found.
    const QString host = WebLinks::serviceHost();
    emit finished(!host.isEmpty() && answer.body.contains((QStringLiteral("site=") + host).toUtf8()));
}
