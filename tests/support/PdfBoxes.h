#pragma once
// Word boxes of a PDF as poppler's pdftotext -bbox reads them, in millimetres from the page's top-left corner.
#include <QList>
#include <QString>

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
