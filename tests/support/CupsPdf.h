#pragma once
// The files cups-pdf writes for the test queues, and pages rendered to pixels for matching by ink.
#include <QImage>
#include <QString>
#include <QStringList>

// Where cups-pdf puts its files: the "Out" folder of its configuration, then the usual places.
QStringList cupsPdfFolders();
// The first PDF in the folders whose name holds the fragment (a job's title); empty when none.
QString findFileNamed(const QStringList& folders, const QString& fragment);
// Waits (at most a minute) for cups-pdf to write the whole file of the job titled so; empty when none came.
QString waitForCupsPdf(const QString& title);
// The first page of a PDF rendered by pdftoppm in grey at the given resolution; null when it failed.
QImage renderPdfPage(const QString& pdf, int dpi);
