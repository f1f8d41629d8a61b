#include "core/Functions.h"

#include "core/Notices.h"
#include "platform/Services.h"

#include <QDir>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>

QString trimLeftText(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).unicode() <= 0x20)
        ++i;
    return s.mid(i);
}

QString trimRightText(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 0x20)
        --n;
    return s.left(n);
}

QString trimText(const QString& s)
{
    return trimRightText(trimLeftText(s));
}

QString upperAscii(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

QByteArray toGbk(const QString& s)
{
    // Opening the ICU converter costs more than most conversions, so each thread keeps one.
    thread_local QStringEncoder enc("GBK");
    enc.resetState();
    return enc.encode(s);
}

QString fromGbk(const QByteArray& bytes)
{
    thread_local QStringDecoder dec("GBK");
    dec.resetState();
    return dec.decode(bytes);
}

int gbkLength(const QString& s)
{
    // Plain ASCII needs no encoder.
    int n = 0;
    for (QChar c : s)
        n += c.unicode() < 0x80 ? 1 : 0;
    if (n == s.size())
        return n;
    return int(toGbk(s).size());
}

static const QString kJetPrefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=");
static const QString kJetSuffix = QStringLiteral(";Persist Security Info=True");

QString mainDbConnectionString(const QString& folder)
{
    return kJetPrefix + folder + QStringLiteral("Data/EPData.ini") + kJetSuffix;
}

QString jetConnectionString(const QString& path)
{
    return kJetPrefix + path + kJetSuffix;
}

QString databasePathFromConnectionString(const QString& connection)
{
    const qsizetype start = connection.indexOf(QStringLiteral("Data Source="), 0, Qt::CaseInsensitive);
    if (start < 0)
        return connection;
    const qsizetype from = start + 12;
    const qsizetype end = connection.indexOf(QLatin1Char(';'), from);
    return connection.mid(from, end < 0 ? -1 : end - from);
}

// The registry becomes the native settings store; the key path is its group.
static QString registryGroup(const QString& key)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    static const QString prefix = QStringLiteral("software/Tanglu/Slipwright/");
    if (path.startsWith(prefix, Qt::CaseInsensitive))
        path = path.mid(prefix.size());
    return path;
}

static QSettings::Scope registryScope(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QSettings::SystemScope : QSettings::UserScope;
}

void regReadString(RegRoot root, const QString& key, const QString& name, QString& value)
{
    value.clear();
    QSettings store(QSettings::NativeFormat, registryScope(root), QStringLiteral("Tanglu"), QStringLiteral("Slipwright"));
    if (store.status() != QSettings::NoError)
        return;
    store.beginGroup(registryGroup(key));
    const QString valueName = name.isEmpty() ? QStringLiteral("Default") : name;
    if (!store.contains(valueName)) {
        value = QStringLiteral("空");
        return;
    }
    value = store.value(valueName).toString();
}

void regWriteString(RegRoot root, const QString& key, const QString& name, const QString& value)
{
    QSettings store(QSettings::NativeFormat, registryScope(root), QStringLiteral("Tanglu"), QStringLiteral("Slipwright"));
    store.beginGroup(registryGroup(key));
    const QString valueName = name.isEmpty() ? QStringLiteral("Default") : name;
    // The same text stored again would change nothing but cost a synced rewrite of the whole file, as each
    // start writes the executable's path.
    const QVariant stored = store.value(valueName);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value && store.status() == QSettings::NoError)
        return;
    store.setValue(valueName, value);
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError || !store.isWritable())
        Notices::tell(QStringLiteral("注册表读写错误！"), QString(), Notice::Icon::Information);
}

QString formatVersionText(int mode, int a, int b, int c, int d)
{
    if (mode == 2)
        return QStringLiteral("%1.%2").arg(a).arg(b);
    if (mode == 3)
        return QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c);
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

QString fileVersionText(int mode)
{
#ifdef SLIPWRIGHT_VERSION_MAJOR
    return formatVersionText(mode, SLIPWRIGHT_VERSION_MAJOR, SLIPWRIGHT_VERSION_MINOR, SLIPWRIGHT_VERSION_PATCH + 0,
                             SLIPWRIGHT_VERSION_TWEAK + 0);
#else
    return QStringLiteral("0.0.0.0");
#endif
}

QStringList listFiles(const QString& folder, const QString& mask)
{
    if (folder.isEmpty())
        return {};
    // Without QDir::CaseSensitive the mask ignores letter case.
    return QDir(folder).entryList({mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}
