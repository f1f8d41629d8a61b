/*
 * Turns typed operator passwords into their stored form and checks them against what a database
 * holds. hash and verify expect text that has already been through normalise, since neither trims
 * or strips quotes itself. The form of the stored value picks the check: empty, a 32-digit digest,
 * or an Argon2 string, which is the one form that needs libsodium to be ready.
 */
#include "core/Passwords.h"

#include "core/Functions.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // The static is initialised once, even when threads race to it. sodium_init returns 1 when it
    // had already run, so a negative result alone means failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString Passwords::normalise(const QString& typed)
{
    QString s = trimText(typed);
    s.remove(QLatin1Char('\''));
    return s;
}

QString Passwords::hash(const QString& normalised, bool* ok)
{
    if (ok)
        *ok = true;
    // Stored as the empty text, never as NULL, which no password matches.
    if (normalised.isEmpty())
        return QString(QLatin1String(""));
    const QByteArray bytes = normalised.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
               != 0) {
        if (ok)
            *ok = false;
        return QString();
    }
    return QString::fromLatin1(out);
}

QString Passwords::md5Gbk(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(toGbk(text), QCryptographicHash::Md5).toHex());
}

bool Passwords::isLegacyDigest(const QString& stored)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return hex.match(stored).hasMatch();
}

bool Passwords::verify(const QString& stored, bool storedIsNull, const QString& normalised)
{
    if (storedIsNull)
        return false;
    if (stored.isEmpty())
        return normalised.isEmpty();
    if (normalised.isEmpty())
        return false;
    // md5Gbk yields lowercase digits, so a digest stored in upper case is lowered before the
    // comparison.
    if (isLegacyDigest(stored))
        return md5Gbk(normalised) == stored.toLower();
    if (!stored.startsWith(QLatin1String("$argon2")) || !sodiumReady())
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray p = normalised.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}
