#pragma once
// The page a print job lays out on, decided in one place for the canvas, the printer set-up and the job's
// checks. A queue prints on the paper set for it in the printer set-up (its driver's default until one is
// set), within the printable area its driver reports, as GDI's printable area is; "PDF 文件" prints on the
// bill's own paper, the whole sheet printable. What is set for one printer never reaches another.
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace PrinterPage {

// The paper set for a printer in the printer set-up; invalid while none was set.
QPageSize chosenPaper(const QString& printer);
void setChosenPaper(const QString& printer, const QPageSize& paper);
// Drops every choice (the session ends).
void forgetChosenPapers();

// The paper a printer prints on when the bill does not decide it: the one set for it, else its driver's
// default, else A4.
QPageSize paperOf(const QString& printer);
// The papers the printer set-up offers for a printer: its current paper, then the sizes its driver defines
// (a few common ones for "PDF 文件" or a queue whose driver names none).
QList<QPageSize> offeredPapers(const QString& printer);
// The unprintable border the printer's driver reports for a paper and feed; none for "PDF 文件".
QMarginsF minimumMargins(const QString& printer, const QPageSize& paper, QPageLayout::Orientation feed);

// The page a job on this printer prints on: paper, feed and margins (the printable area's border).
// billPaper is the bill's paper in millimetres as its items are laid out (empty: none known); only
// "PDF 文件" takes it, turned a quarter for a landscape feed so that the turned page is the bill.
QPageLayout jobLayout(const QString& printer, QPageLayout::Orientation feed, const QSizeF& billPaper);

} // namespace PrinterPage
