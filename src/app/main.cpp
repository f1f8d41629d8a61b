#include "app/Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The service panel's browser (a plugin loaded later) needs this before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    prepareApplication(app);
    return runProgram(app);
}
