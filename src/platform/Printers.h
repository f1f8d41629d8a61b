#pragma once
// The printers the program can print to: the CUPS queues plus a built-in printer that writes a PDF file.
#include <QString>
#include <QStringList>

inline const QString kPdfPrinterName = QStringLiteral("PDF 文件");

// Installed queues followed by the built-in PDF printer.
QStringList installedPrinterNames();
// The system's default queue, or the PDF printer when there is no queue.
QString systemDefaultPrinterName();
