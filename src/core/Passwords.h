#pragma once
// Operator passwords: the typed text is normalised (trimmed, every "'" removed), then stored as an Argon2id
// string (libsodium, interactive limits); an empty password stays the empty text. Older databases hold the
// MD5 digest of the GBK bytes; such a digest still verifies and is replaced at the next login.
#include <QString>

namespace Passwords {

// Trimmed at both ends, every single quote removed.
QString normalise(const QString& typed);
// The stored form of a normalised password: empty stays empty, anything else an Argon2id string.
// Empty as well when hashing fails (out of memory), which the caller reports.
QString hash(const QString& normalised, bool* ok = nullptr);
// 32 lowercase hexadecimal digits of the MD5 over the GBK bytes.
QString md5Gbk(const QString& text);
// A stored 32-digit hexadecimal digest of an older release.
bool isLegacyDigest(const QString& stored);
// Whether a normalised password matches a stored value; a null value never matches.
bool verify(const QString& stored, bool storedIsNull, const QString& normalised);

} // namespace Passwords
