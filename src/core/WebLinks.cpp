#include "core/WebLinks.h"

#include "core/AppCore.h"
#include "platform/Launcher.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace WebLinks {

QString siteAddress()
{
    QString site = AppCore::instance().userIni().readString(QStringLiteral("Config"), QStringLiteral("SiteAddress")).trimmed();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString serviceHost()
{
    return QUrl(siteAddress()).host();
}

QString productQuery(const QString& programVersion)
{
    return QStringLiteral("pname=TGLSWP_DIVA&ptype=H1&ver=") + programVersion;
}

QUrl siteUrl(const QString& pathAndQuery)
{
    const QString site = siteAddress();
    if (site.isEmpty())
        return QUrl();
    const QUrl url(site + pathAndQuery, QUrl::TolerantMode);
    // Only http(s) addresses on the configured host leave the program.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

void browseUrl(const QString& address)
{
    if (address.isEmpty())
        return;
    QUrl url;
    if (QFileInfo::exists(address))
        url = QUrl::fromLocalFile(address);
    else
        url = QUrl(address, QUrl::TolerantMode);
    if (!url.isValid())
        return;
    launcher().openUrl(url);
}

} // namespace WebLinks
