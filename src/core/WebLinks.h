#pragma once
// The vendor's site: its address is a setting (Config.ini [Config] SiteAddress, empty by default),
// and every link carries the product query.
#include <QString>
#include <QUrl>

namespace WebLinks {

// The site address (scheme and host), empty when none is configured.
QString siteAddress();
// The host of the site address: the service host.
QString serviceHost();
// "pname=TGLSWP_DIVA&ptype=H1&ver=" + version.
QString productQuery(const QString& programVersion);
// Site + path + extra query (already encoded pairs, may be empty); empty when no site is configured.
QUrl siteUrl(const QString& pathAndQuery);
// Opens an address or a folder with the desktop's associated program; false when the desktop could not
// (or the address is no address), for the caller to tell.
bool browseUrl(const QString& address);
// Whether the service panel may load an address: only pages of the service host run there. A web link
// elsewhere opens in the desktop's browser instead; anything else is refused.
bool keepInServicePanel(const QUrl& url);
// An http(s) address on the service host.
bool isServicePage(const QUrl& url);

} // namespace WebLinks
