#pragma once
// Word boxes of a PDF as poppler's pdftotext -bbox reads them, in millimetres from the page's top-left corner.
#include <QList>
#include <QString>

#include <functional>
#include <string>

struct PdfWord {
    double x = 0, y = 0;       // top-left
    double right = 0, bottom = 0;
    QString text;
};

struct PdfPage {
    double width = 0, height = 0;
    QList<PdfWord> words;
};

// Every page of the file; empty when pdftotext cannot read it.
QList<PdfPage> readPdfBoxes(const QString& pdf);
// The words of a page with their top-left corners, for failure messages.
std::string wordsOf(const PdfPage& page);
const PdfWord* findWord(const PdfPage& page, const QString& text);
// How far apart the same words of two pages stand, at most, in mm (words paired in reading order by their
// text); infinity when the pages hold other words. Names the first word that differs in `why`.
double largestShift(const PdfPage& a, const PdfPage& b, std::string* why = nullptr);
// Each page of a batch against its bill printed alone: printAlone(i) prints bill i in a job of its own and
// answers that PDF. The largest shift over every page; `why` names the bill and the word.
double largestShiftFromAlone(const QList<PdfPage>& batch, const std::function<QString(int bill)>& printAlone,
                             std::string* why = nullptr);
