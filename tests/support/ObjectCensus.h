#pragma once
// What a window leaves behind once it is closed: the objects under the application's windows, the selection
// models among them, the database connections, and every "removeDatabase" warning Qt prints meanwhile.
#include <QApplication>
#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

struct ObjectCensus {
    qsizetype objects = 0;
    qsizetype selectionModels = 0;
    QStringList connections;

    static ObjectCensus take()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ObjectCensus c;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const QList<QObject*> all = top->findChildren<QObject*>();
            c.objects += all.size() + 1;
            for (QObject* o : all)
                c.selectionModels += qobject_cast<QItemSelectionModel*>(o) != nullptr;
        }
        c.connections = QSqlDatabase::connectionNames();
        c.connections.sort();
        return c;
    }
    // Back at the level it stood at.
    void expectAt(const ObjectCensus& before) const
    {
        EXPECT_EQ(objects, before.objects);
        EXPECT_EQ(selectionModels, before.selectionModels);
        EXPECT_EQ(connections, before.connections);
    }
};

// Keeps the warnings that say a connection was removed while something still used it.
class RemoveDatabaseWarnings {
public:
    RemoveDatabaseWarnings()
    {
        s_seen.clear();
        s_forward = qInstallMessageHandler(&handle);
    }
    ~RemoveDatabaseWarnings() { qInstallMessageHandler(s_forward); }
    const QStringList& seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("removeDatabase")))
            s_seen << text;
        if (s_forward)
            s_forward(type, context, text);
    }
    static inline QStringList s_seen;
    static inline QtMessageHandler s_forward = nullptr;
};
