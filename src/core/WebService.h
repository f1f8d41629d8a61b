#pragma once
// The once-per-run check of the vendor's web service: GET site + "/webapp.css", keep a successful answer's
// body in Data/WebApp.ini, and tell whether it carries the site marker "site=" + service host.
#include <QObject>
#include <QPointer>
#include <QNetworkReply>
#include <QUrl>

class QNetworkAccessManager;

class THTTPThread : public QObject {
    Q_OBJECT
public:
    explicit THTTPThread(QObject* parent = nullptr);

    // Starts the check; the answer arrives through finished(). Never blocks.
    void run();
    // Fetches an address; finished(marker found) follows. A failure leaves the file as it was.
    void fetchServiceText(const QUrl& address);
    bool isRunning() const { return m_reply; }

    static constexpr int kTimeoutMs = 3000;
    static constexpr qint64 kMaxAnswer = 64 * 1024;

signals:
    void finished(bool markerFound);

private:
    void onFinished();

    QNetworkAccessManager* m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
};
