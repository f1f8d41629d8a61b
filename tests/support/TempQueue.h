#pragma once
// A cups-pdf queue of the test's own, uniquely named, that the test can make vanish as an unplugged or
// renamed printer does; removed at the end whatever happened.
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QString>

class TempQueue {
public:
    TempQueue()
        : m_name(QStringLiteral("SlipwrightGone%1x%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch() % 100000000))
    {
        m_made = lpadmin({QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("cups-pdf:/"), QStringLiteral("-m"),
                          QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")},
                         &m_why);
    }
    ~TempQueue() { remove(); }
    TempQueue(const TempQueue&) = delete;
    TempQueue& operator=(const TempQueue&) = delete;

    bool made() const { return m_made; }
    // Why the queue could not be made (for the skip).
    QString why() const { return m_why; }
    QString name() const { return m_name; }
    bool remove()
    {
        if (!m_made)
            return true;
        m_made = !lpadmin({QStringLiteral("-x"), m_name}, nullptr);
        return !m_made;
    }

private:
    static bool lpadmin(const QStringList& arguments, QString* why)
    {
        QProcess p;
        p.start(QStringLiteral("lpadmin"), arguments);
        if (!p.waitForStarted(60000)) {
            if (why)
                *why = QStringLiteral("lpadmin cannot be started (cups is not installed)");
            return false;
        }
        p.waitForFinished(60000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (why)
                *why = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return false;
        }
        return true;
    }

    QString m_name;
    bool m_made = false;
    QString m_why;
};
