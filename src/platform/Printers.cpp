#include "platform/Printers.h"

#include "platform/Services.h"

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
