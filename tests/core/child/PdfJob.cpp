// Prints one long job to the PDF printer, into the file named by its argument, and exits; the print tests
// kill it while the job is being written.
#include "support/ScriptedPrompts.h"

#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "platform/Services.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    auto prompts = std::make_shared<ScriptedPrompts>();
    prompts->files.enqueue(QString::fromLocal8Bit(argv[1]));
    Services services;
    services.prompt = prompts;
    installServices(services);
    QPrinterCanvas canvas(kPdfPrinterName);
    // Ten pages of forty lines, each copy a set of pages of its own in the file.
    canvas.setCopies(QByteArray(argv[2]).toInt());
    if (!canvas.begin())
        return 3;
    canvas.setFont(PrintFont{QStringLiteral("宋体"), 12});
    for (int page = 0; page < 10; ++page) {
        if (page > 0)
            canvas.newPage();
        for (int line = 0; line < 40; ++line)
            canvas.textOut(300, 200 + line * 120, QStringLiteral("第%1页 第%2行 ABCDEFGHIJ 0123456789").arg(page).arg(line));
    }
    return canvas.end() ? 0 : 4;
}
