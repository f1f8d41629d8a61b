#pragma once
// A plugin library in "plugins/" beside the executable, loaded the first time it is needed, so a start-up
// does not pay for what only one command uses. A loaded library stays in memory: the Qt modules behind
// the plugins cannot be unloaded once they ran.
#include <QString>

class QObject;
class QPluginLoader;

class LazyPlugin {
public:
    // fileName: the library's name inside "plugins/"; iid: the interface it must offer; what: how the
    // messages name it ("网页组件").
    LazyPlugin(QString fileName, QString iid, QString what);
    ~LazyPlugin();
    LazyPlugin(const LazyPlugin&) = delete;
    LazyPlugin& operator=(const LazyPlugin&) = delete;

    QString file() const;
    // Another file (a test's); the next instance() loads it. A library already loaded stays in memory.
    void setFile(const QString& file);
    // The plugin's object, loading it on the first call; nothing, with the reason in whyNot, when the file
    // is missing, cannot be loaded or offers another interface.
    QObject* instance(QString* whyNot = nullptr);
    bool loaded() const { return m_instance != nullptr; }

private:
    QString m_name;
    QString m_iid;
    QString m_what;
    QString m_file;
    QPluginLoader* m_loader = nullptr;
    QObject* m_instance = nullptr;
    QString m_error;
};
