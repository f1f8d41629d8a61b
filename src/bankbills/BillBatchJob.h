#pragma once
// The steps of a batch print job through an open bill form: the form prepares once, lays every row a list
// copies into it out on the printer's measure and asks once about what does not fit, then begins, prints each
// row copied again, breaks pages between rows and ends the document. The list brings the copy.
#include "core/BatchSequencer.h"

#include <QString>

#include <functional>

class TBillForm;

// rowName names a row's bill where its items do not fit their boxes ("ID 12"); without it the row's number.
BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy,
                        std::function<QString(int row)> rowName = {});
