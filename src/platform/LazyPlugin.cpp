#include "platform/LazyPlugin.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

LazyPlugin::LazyPlugin(QString fileName, QString iid, QString what)
    : m_name(std::move(fileName)), m_iid(std::move(iid)), m_what(std::move(what))
{
}

// The loader's destructor leaves the library loaded, which is what a plugin whose objects may still live needs.
LazyPlugin::~LazyPlugin() { delete m_loader; }

QString LazyPlugin::file() const
{
    if (!m_file.isEmpty())
        return m_file;
    return QCoreApplication::applicationDirPath() + u"/plugins/"_s + m_name;
}

void LazyPlugin::setFile(const QString& file)
{
    m_file = file;
    m_error.clear();
    m_instance = nullptr;
    delete m_loader;
    m_loader = nullptr;
}

QObject* LazyPlugin::instance(QString* whyNot)
{
    if (!m_instance && m_error.isEmpty()) {
        m_loader = new QPluginLoader(file());
        // The interface is checked from the metadata before the library's code runs.
        const QString iid = m_loader->metaData().value(u"IID"_s).toString();
        if (!m_loader->metaData().isEmpty() && iid != m_iid)
            m_error = u"插件不是%1：%2"_s.arg(m_what, file());
        else if (!(m_instance = m_loader->instance()))
            m_error = u"%1：%2"_s.arg(file(), m_loader->errorString());
    }
    if (!m_instance && whyNot)
        *whyNot = m_error;
    return m_instance;
}
