// HTTP for the program through Qt Network, built as a plugin the program loads on the first request.
#include "platform/HttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// One request. Deleting it aborts the reply, and done is then never called.
class Fetch : public QObject {
public:
    Fetch(QNetworkReply* reply, qint64 maxBody, QObject* parent, std::function<void(const HttpAnswer&)> done)
        : QObject(parent), m_reply(reply), m_maxBody(maxBody), m_done(std::move(done))
    {
        reply->setParent(this);
        connect(reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
    }

private:
    void take()
    {
        m_answer.body += m_reply->readAll();
        if (m_maxBody >= 0 && m_answer.body.size() > m_maxBody && !m_tooLarge) {
            m_tooLarge = true;
            m_reply->abort();
        }
    }
    void finish()
    {
        if (!m_tooLarge)
            take();
        m_answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_tooLarge)
            m_answer.error = QStringLiteral("answer longer than %1 bytes").arg(m_maxBody);
        else if (m_reply->error() != QNetworkReply::NoError && m_answer.status == 0)
            m_answer.error = m_reply->errorString();
        else
            m_answer.ok = true; // an HTTP error status is an answer too; the caller judges it
        // The caller may drop its side of the request from inside done: nothing of this object is used after.
        const HttpAnswer answer = std::move(m_answer);
        const auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(answer);
    }

    QNetworkReply* m_reply;
    qint64 m_maxBody;
    std::function<void(const HttpAnswer&)> m_done;
    HttpAnswer m_answer;
    bool m_tooLarge = false;
};

} // namespace

class NetworkTransport : public QObject, public HttpTransport {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HttpTransport_iid)
    Q_INTERFACES(HttpTransport)
public:
    QObject* get(const HttpRequest& request, QObject* parent, std::function<void(const HttpAnswer&)> done) override
    {
        QNetworkRequest r(request.url);
        for (const auto& [name, value] : request.headers)
            r.setRawHeader(name, value);
        if (request.timeoutMs > 0)
            r.setTransferTimeout(request.timeoutMs);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return new Fetch(m_net.get(r), request.maxBody, parent, std::move(done));
    }

private:
    QNetworkAccessManager m_net;
};

#include "HttpPlugin.moc"
