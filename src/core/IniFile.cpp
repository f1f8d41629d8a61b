#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <SimpleIni.h>

// CSimpleIniA is the case-blind flavour (the "Case" one compares names exactly).
struct IniFile::Impl {
    CSimpleIniA ini{true, false, false};
};

static QByteArray u8(const QString& s)
{
    return s.toUtf8();
}

// A line break in a name or value would start a new line of the file, and with it a new key or section;
// no control character is written.
static QByteArray u8Line(const QString& s)
{
    QString clean;
    clean.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean.append(c);
    return clean.toUtf8();
}

IniFile::IniFile(const QString& path) : d(std::make_unique<Impl>()), m_path(path)
{
    d->ini.SetUnicode(true);
    d->ini.SetSpaces(false);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        d->ini.LoadData(data.constData(), size_t(data.size()));
    }
}

IniFile::~IniFile()
{
    flush();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const char* v = d->ini.GetValue(u8(section).constData(), u8(key).constData(), nullptr);
    return v ? QString::fromUtf8(v) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = readString(section, key);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const QString text = readString(section, key);
    if (text.isEmpty())
        return defaultValue;
    return text.trimmed() != QLatin1String("0");
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray s = u8Line(section), k = u8Line(key), v = u8Line(value);
    const char* old = d->ini.GetValue(s.constData(), k.constData(), nullptr);
    if (old && v == old)
        return;
    d->ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    m_dirty = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return d->ini.GetSection(u8(section).constData()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return d->ini.GetValue(u8(section).constData(), u8(key).constData(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(u8(section).constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    if (d->ini.Delete(u8(section).constData(), nullptr, true))
        m_dirty = true;
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    if (d->ini.Delete(u8(section).constData(), u8(key).constData(), true))
        m_dirty = true;
}

bool IniFile::flush()
{
    if (!m_dirty)
        return true;
    std::string data;
    if (d->ini.Save(data, false) < 0)
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data.data(), qint64(data.size()));
    if (!f.commit())
        return false;
    m_dirty = false;
    return true;
}
