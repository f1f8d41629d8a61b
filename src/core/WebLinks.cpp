/*
 * Builds addresses on the configured site and decides where a link opens. The site setting is read
 * through siteAddress on each call, and the host check rests on it; with no site set, siteUrl
 * returns an empty QUrl and no page counts as a service page.
 */
#include "core/WebLinks.h"

#include "core/AppCore.h"
#include "platform/Launcher.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace WebLinks {

QString siteAddress()
{
    QString site = AppCore::instance().userIni().readString(QStringLiteral("Config"), QStringLiteral("SiteAddress")).trimmed();
    // Paths are appended directly, so they bring their own leading slash.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString serviceHost()
{
    // A setting without a scheme parses as a path and gives an empty host.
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

bool browseUrl(const QString& address)
{
    if (address.isEmpty())
        return false;
    QUrl url;
    // Existing paths are tested first, since a drive letter would otherwise parse as a scheme.
    if (QFileInfo::exists(address))
        url = QUrl::fromLocalFile(address);
    else
        url = QUrl(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    return launcher().openUrl(url);
}

static bool isWeb(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool isServicePage(const QUrl& url)
{
    const QString host = serviceHost();
    return isWeb(url) && !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
}

// False tells the caller not to load the page, whether or not it was opened elsewhere.
bool keepInServicePanel(const QUrl& url)
{
    if (isServicePage(url))
        return true;
    if (isWeb(url))
        launcher().openUrl(url);
    return false;
}

} // namespace WebLinks
