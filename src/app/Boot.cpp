#include "app/Boot.h"

#include "platform/PictureFiles.h"
#include "platform/Services.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>

// Picture names in Image/ match without regard to letter case.
static QString findImage(const QString& runPath, const QString& name)
{
    QDir dir(runPath + QStringLiteral("Image"));
    for (const QString& f : dir.entryList(QDir::Files)) {
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    }
    return QString();
}

Tfm_Boot::Tfm_Boot(const QString& runPath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fm_Boot"));
    setFixedSize(370, 249);
    const QString path = findImage(runPath, QStringLiteral("Sys_boot.jpg"));
    // An unreadable picture leaves the window empty; it is read at the window's size, over which it is stretched.
    if (!path.isEmpty())
        m_picture = QPixmap::fromImage(PictureFiles::read(path, size(), PictureFiles::Fit::Stretch));
    const QSize screen = screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->stop();
        m_fired = true;
    });
}

void Tfm_Boot::showUntilTimer()
{
    show();
    repaint();
    m_timer->start();
    while (!m_fired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    hide();
}

void Tfm_Boot::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}
