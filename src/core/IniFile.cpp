#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>

#include <SimpleIni.h>

#include "core/WholeFile.h"

#include <vector>

#include <sys/stat.h>

// CSimpleIniA is the case-blind flavour (the "Case" one compares names exactly).
static std::unique_ptr<CSimpleIniA> newIni()
{
    auto ini = std::make_unique<CSimpleIniA>(true, false, false);
    ini->SetUnicode(true);
    ini->SetSpaces(false);
    return ini;
}

// The file is shared by every user of the run folder, so a flush writes only the changes made here onto the
// file as it stands on disk, the way the Windows profile functions change one key at a time.
struct IniFile::Impl {
    enum class Op { Set, DeleteKey, EraseSection };
    struct Change {
        Op op;
        QByteArray section, key, value;
    };
    std::unique_ptr<CSimpleIniA> ini = newIni();
    std::vector<Change> pending;
    // What the file was when it was read: a writer that replaces it gives it a new inode.
    struct Stamp {
        qint64 inode = -1, size = -1, mtimeNs = -1;
        bool operator==(const Stamp&) const = default;
    };
    Stamp loaded;
    static Stamp stampOf(const QString& path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    static void apply(CSimpleIniA& ini, const Change& c)
    {
        switch (c.op) {
        case Op::Set: ini.SetValue(c.section.constData(), c.key.constData(), c.value.constData(), nullptr, true); break;
        case Op::DeleteKey: ini.Delete(c.section.constData(), c.key.constData(), true); break;
        case Op::EraseSection: ini.Delete(c.section.constData(), nullptr, true); break;
        }
    }
    // The file as it is on disk now, with the changes not yet written laid over it.
    std::unique_ptr<CSimpleIniA> readFresh(const QString& path)
    {
        auto fresh = newIni();
        QFile f(path);
        loaded = stampOf(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray data = f.readAll();
            fresh->LoadData(data.constData(), size_t(data.size()));
        }
        for (const Change& c : pending)
            apply(*fresh, c);
        return fresh;
    }
    bool changedOnDisk(const QString& path) const { return !(stampOf(path) == loaded); }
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
    d->ini = d->readFresh(m_path);
}

void IniFile::refresh() const
{
    // Another user of the file, or a hand edit, may have changed it since it was read.
    if (d->changedOnDisk(m_path))
        d->ini = d->readFresh(m_path);
}

IniFile::~IniFile()
{
    flush();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    refresh();
    const char* v = d->ini->GetValue(u8(section).constData(), u8(key).constData(), nullptr);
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
    refresh();
    const QByteArray s = u8Line(section), k = u8Line(key), v = u8Line(value);
    const char* old = d->ini->GetValue(s.constData(), k.constData(), nullptr);
    if (old && v == old)
        return;
    d->ini->SetValue(s.constData(), k.constData(), v.constData(), nullptr, true);
    d->pending.push_back({Impl::Op::Set, s, k, v});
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
    refresh();
    return d->ini->GetSection(u8(section).constData()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    refresh();
    return d->ini->GetValue(u8(section).constData(), u8(key).constData(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    refresh();
    CSimpleIniA::TNamesDepend names;
    d->ini->GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    refresh();
    CSimpleIniA::TNamesDepend names;
    d->ini->GetAllKeys(u8(section).constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    if (d->ini->Delete(u8(section).constData(), nullptr, true)) {
        d->pending.push_back({Impl::Op::EraseSection, u8(section), {}, {}});
        m_dirty = true;
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    if (d->ini->Delete(u8(section).constData(), u8(key).constData(), true)) {
        d->pending.push_back({Impl::Op::DeleteKey, u8(section), u8(key), {}});
        m_dirty = true;
    }
}

bool IniFile::failed(const QString& reason)
{
    m_lastError = reason;
    if (m_onFailure)
        m_onFailure(*this);
    return false;
}

bool IniFile::flush()
{
    if (!m_dirty)
        return true;
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    // One writer at a time: read the file afresh, lay the changes over it, replace it whole in one rename.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        switch (lock.error()) {
        case QLockFile::LockFailedError: return failed(QStringLiteral("文件正被另一个程序写入"));
        case QLockFile::PermissionError: return failed(QStringLiteral("没有写入权限"));
        default:
            // The lock file itself could not be written: on a full disk, that is why.
            return failed(QStorageInfo(folder).bytesAvailable() < 4096 ? WholeFile::kDiskFull
                                                                        : QStringLiteral("无法建立锁文件"));
        }
    }
    std::unique_ptr<CSimpleIniA> fresh = d->readFresh(m_path);
    std::string data;
    const bool saved = fresh->Save(data, false) >= 0;
    // The file as it is on disk with the changes laid over it, whether or not it can be written now.
    d->ini = std::move(fresh);
    if (!saved)
        return failed(QStringLiteral("内容无法生成"));
    QString why;
    if (!WholeFile::write(m_path, QByteArrayView(data.data(), qsizetype(data.size())), &why))
        return failed(why);
    d->loaded = Impl::stampOf(m_path);
    d->pending.clear();
    m_dirty = false;
    m_lastError.clear();
    return true;
}
