#include "core/WebService.h"

#include "core/AppCore.h"
#include "core/WebLinks.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

THTTPThread::THTTPThread(QObject* parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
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
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_body.clear();
    m_tooLarge = false;
    m_reply = m_net->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_body += m_reply->readAll();
        if (m_body.size() > kMaxAnswer) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &THTTPThread::onFinished);
}

void THTTPThread::onFinished()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || m_tooLarge || status < 200 || status >= 300) {
        emit finished(false);
        return;
    }
    m_body += reply->readAll();
    const QString dataDir = AppCore::instance().runPath() + QStringLiteral("Data");
    QSaveFile file(dataDir + QStringLiteral("/WebApp.ini"));
    if (!QDir(dataDir).exists() || !file.open(QIODevice::WriteOnly) || file.write(m_body) != m_body.size()
        || !file.commit()) {
        emit finished(false);
        return;
    }
    const QString host = WebLinks::serviceHost();
    emit finished(!host.isEmpty() && m_body.contains((QStringLiteral("site=") + host).toUtf8()));
}
