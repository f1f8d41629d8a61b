#pragma once
// The steps of a batch print job through an open bill form: the form prepares and begins once, prints each
// row a list copied into it, breaks pages between rows and ends the document. The list brings the copy.
#include "core/BatchSequencer.h"

#include <QString>

#include <functional>

class TBillForm;

// rowName names a row's bill where its items do not fit their boxes ("ID 12"); without it the row's number.
BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy,
                        std::function<QString(int row)> rowName = {});
