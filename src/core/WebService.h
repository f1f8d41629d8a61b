#pragma once
// The once-per-run check of the vendor's web service: GET site + "/webapp.css", keep a successful answer's
// body in Data/WebApp.ini, and tell whether it carries the site marker "site=" + service host.
#include <QObject>
#include <QPointer>
#include <QUrl>

struct HttpAnswer;

class THTTPThread : public QObject {
    Q_OBJECT
public:
    explicit THTTPThread(QObject* parent = nullptr);

    // Starts the check; the answer arrives through finished(). Never blocks.
    void run();
    // Fetches an address; finished(marker found) follows. A failure leaves the file as it was.
    void fetchServiceText(const QUrl& address);
    bool isRunning() const { return m_request; }
    // Why the last check could not ask at all (no network component), for the service panel; else empty.
    QString unavailable() const { return m_unavailable; }

    static constexpr int kTimeoutMs = 3000;
    // How long the check waits on a silent server (ms); kTimeoutMs unless set.
    static int& timeoutMs();
    static constexpr qint64 kMaxAnswer = 64 * 1024;

signals:
    void finished(bool markerFound);

private:
    void onAnswer(const HttpAnswer& answer);

    QPointer<QObject> m_request;
    QString m_unavailable;
};
