#pragma once
// An INI file: section and key names compare without regard to letter case, order is kept, UTF-8 text.
// Reads see the file as it is on disk; writes are kept until flush() and then merged key by key.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IniFile {
public:
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes the changes made through this object onto the file as it is now on disk (other keys, written
    // meanwhile by another user, stay), whole and under a lock file; false when it could not be written: the file
    // stays as it was and the changes stay here, read back as set and written at the next flush.
    bool flush();
    bool isDirty() const { return m_dirty; }
    // Why the last flush failed ("磁盘已满", or the system's words); empty after one that succeeded.
    const QString& lastError() const { return m_lastError; }
    // Called after every flush that fails.
    void setFailureHandler(std::function<void(const IniFile&)> handler) { m_onFailure = std::move(handler); }

private:
    void refresh() const;
    struct Impl;
    std::unique_ptr<Impl> d;
    bool failed(const QString& reason);
    QString m_path;
    bool m_dirty = false;
    QString m_lastError;
    std::function<void(const IniFile&)> m_onFailure;
};
