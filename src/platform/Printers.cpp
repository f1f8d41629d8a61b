#include "platform/Printers.h"

#include "platform/Services.h"

#include <QLibrary>
#include <QPrinterInfo>

QStringList installedPrinterNames()
{
    QStringList names = services().printerQueues ? services().printerQueues() : QPrinterInfo::availablePrinterNames();
    names.removeAll(kPdfPrinterName);
    names.append(kPdfPrinterName);
    return names;
}

QString systemDefaultPrinterName()
{
    QString name = services().defaultPrinterQueue ? services().defaultPrinterQueue()
                                                  : QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? kPdfPrinterName : name;
}

namespace {

// Qt does not tell whether a queue accepts jobs; libcups does, and Qt's print support has loaded it already.
// Only the stable C interface is declared here.
struct CupsOption {
    char* name;
    char* value;
};
struct CupsDest {
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    CupsOption* options;
};
using GetNamedDest = CupsDest* (*)(void* http, const char* name, const char* instance);
using GetOption = const char* (*)(const char* name, int numOptions, CupsOption* options);
using FreeDests = void (*)(int numDests, CupsDest* dests);

enum class QueueState { Unknown, Gone, Refuses, Ready };

// One question to the scheduler, cheap enough to ask between two bills (no PPD is read).
QueueState askCups(const QString& queue)
{
    static QLibrary cups(QStringLiteral("cups"), 2);
    static const bool loaded = cups.load();
    if (!loaded)
        return QueueState::Unknown;
    static const auto getNamedDest = reinterpret_cast<GetNamedDest>(cups.resolve("cupsGetNamedDest"));
    static const auto getOption = reinterpret_cast<GetOption>(cups.resolve("cupsGetOption"));
    static const auto freeDests = reinterpret_cast<FreeDests>(cups.resolve("cupsFreeDests"));
    if (!getNamedDest || !getOption || !freeDests)
        return QueueState::Unknown;
    // A queue name may carry an instance after a slash, as Qt names them.
    const int slash = int(queue.indexOf(QLatin1Char('/')));
    const QByteArray name = (slash < 0 ? queue : queue.left(slash)).toLocal8Bit();
    const QByteArray instance = slash < 0 ? QByteArray() : queue.mid(slash + 1).toLocal8Bit();
    CupsDest* dest = getNamedDest(nullptr, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return QueueState::Gone;
    const char* accepting = getOption("printer-is-accepting-jobs", dest->numOptions, dest->options);
    const bool refuses = accepting && qstrcmp(accepting, "false") == 0;
    freeDests(1, dest);
    return refuses ? QueueState::Refuses : QueueState::Ready;
}

} // namespace

QString printerProblem(const QString& printer)
{
    if (printer == kPdfPrinterName)
        return {};
    QueueState state = askCups(printer);
    if (state == QueueState::Unknown)
        state = QPrinterInfo::printerInfo(printer).isNull() ? QueueState::Gone : QueueState::Ready;
    // A queue of the printer list put in place of the system's (tests) counts as installed.
    if (state == QueueState::Gone && services().printerQueues && services().printerQueues().contains(printer))
        state = QueueState::Ready;
    if (state == QueueState::Gone)
        return QStringLiteral("打印机“%1”已不存在").arg(printer);
    if (state == QueueState::Refuses)
        return QStringLiteral("打印机“%1”不接受打印任务").arg(printer);
    return {};
}
