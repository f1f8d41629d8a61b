#pragma once
// The steps of a batch print job through an open bill form: the form prepares once and keeps its state; every
// row a list brings is copied into it once and laid out on the printer's measure, keeping the page it would
// print, and the form is given back as it was. With a row to print, the form's own save question comes over a
// bill the user has not saved, then one question about what does not fit; then the document begins, the kept
// pages are played onto the printer with breaks between them and the document ends. Only a batch that printed
// leaves the form showing its last printed row. The list brings the copy.
#include "core/BatchSequencer.h"

#include <QString>

#include <functional>

class TBillForm;

// rowName names a row's bill where its items do not fit their boxes ("ID 12"); without it the row's number.
BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy,
                        std::function<QString(int row)> rowName = {});

// Runs those steps over count rows; true when the document reached the printer, the form then showing the last
// printed row.
bool printBillBatch(TBillForm* form, int count, std::function<bool(int row)> copy,
                    std::function<QString(int row)> rowName = {});
