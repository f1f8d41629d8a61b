// The yardstick for the start-up benchmark: a bare Qt MDI program that opens the same main database, runs one
// query, shows one child window and quits when idle.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString home = qEnvironmentVariable("SLIPWRIGHT_HOME");
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s);
    db.setDatabaseName(home + u"/Data/EPData.ini"_s);
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    if (!q.exec(u"select count(*) from configtable"_s) || !q.next())
        return 1;
    QMainWindow window;
    auto* mdi = new QMdiArea(&window);
    window.setCentralWidget(mdi);
    auto* child = mdi->addSubWindow(new QLabel(q.value(0).toString()));
    child->show();
    window.showMaximized();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
