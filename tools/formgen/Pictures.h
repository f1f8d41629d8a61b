#pragma once
// Drawing of the blank-form pictures and of the system pictures.
#include "BlankForm.h"

#include <QImage>
#include <QString>

#include <vector>

namespace formgen {

QImage drawBill(const Template& t);

// A printer preset of Config.ini with the picture drawn for it.
struct PrinterPicture {
    QString file;      // in Image/
    QString model;     // the preset's model name
    double boardMm;    // where the paper guide stands, from the left end of the platen
    bool wide;         // a wide-carriage model
};
std::vector<PrinterPicture> printerPictures();
QImage drawPrinter(const PrinterPicture& p);

QImage drawSplash();            // Sys_boot.jpg, 370 x 249
QImage drawBackground();        // sys_bg.jpg
QImage drawFeed(bool landscape); // sys_exZX.jpg / sys_exHX.jpg, 400 x 400
QImage drawPositionHelp();      // sys_PosExp.jpg, 600 x 360

} // namespace formgen
