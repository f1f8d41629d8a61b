#include "app/About.h"

#include "core/Functions.h"
#include "core/WebLinks.h"
#include "platform/Services.h"
#include "widgets/Prompts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

Tfm_About::Tfm_About(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fm_About"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(398, 239);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto add = [&](const QString& text, const QString& name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->installEventFilter(this);
        layout->addWidget(l);
        return l;
    };
    add(QStringLiteral("关于"), QStringLiteral("lbTitle"));
    add(QStringLiteral("棠鹭票据打印软件"), QStringLiteral("lbProduct"));
    add(QStringLiteral("适用操作系统: WIN2K/XP/2003/vista/7/8/10(32位/64位)"), QStringLiteral("lbSystem"));
    m_version = add(QStringLiteral("当前版本：") + fileVersionText(4) + QStringLiteral("(H1)"), QStringLiteral("lbVersion"));
    // The site line and the link only where a site is configured.
    const bool site = !WebLinks::siteAddress().isEmpty();
    m_contact = add(site ? QStringLiteral("棠鹭软件 · 票据与快递单打印\n访问官方网站获取帮助与更新")
                         : QStringLiteral("棠鹭软件 · 票据与快递单打印"),
                    QStringLiteral("lbContact"));
    if (site)
        m_contact->setCursor(Qt::PointingHandCursor);
    add(QStringLiteral("版权所有 © 棠鹭软件。保留所有权利。"), QStringLiteral("lbRights"));
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setSingleShot(true);
    timer->setInterval(15000);
    connect(timer, &QTimer::timeout, this, &QDialog::close);
    timer->start();
}

void Tfm_About::mousePressEvent(QMouseEvent*)
{
    close();
}

bool Tfm_About::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contact && event->type() == QEvent::MouseButtonRelease) {
        const QUrl url = WebLinks::siteUrl(QStringLiteral("?") + WebLinks::productQuery(fileVersionText(2)));
        if (!url.isEmpty())
            browseLink(url);
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched != m_contact) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
