#pragma once
// The steps of a batch print job through an open bill form: the form prepares once, asks its own save question
// over a bill the user has not saved, keeps its state, copies every row a list brings into it once and lays it
// out on the printer's measure, keeping the page it would print, and asks once about what does not fit; then
// it begins, plays the kept pages onto the printer with breaks between them and ends the document. A batch
// that printed nothing puts the form back as it was. The list brings the copy.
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
