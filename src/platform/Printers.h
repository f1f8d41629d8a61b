#pragma once
// The printers the program can print to: the CUPS queues plus a built-in printer that writes a PDF file.
#include <QString>
#include <QStringList>

inline const QString kPdfPrinterName = QStringLiteral("PDF 文件");

// Installed queues followed by the built-in PDF printer.
QStringList installedPrinterNames();
// The system's default queue, or the PDF printer when there is no queue.
QString systemDefaultPrinterName();

// Why the printer cannot take a job now (the queue was removed, it refuses jobs); empty when it can. Asked
// afresh of CUPS each time: a queue can go while the program runs.
QString printerProblem(const QString& printer);
