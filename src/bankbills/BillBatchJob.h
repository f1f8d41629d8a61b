#pragma once
// The steps of a batch print job through an open bill form: the form prepares and begins once, prints each
// row a list copied into it, breaks pages between rows and ends the document. The list brings the copy.
#include "core/BatchSequencer.h"

#include <functional>

class TBillForm;

BatchSteps billJobSteps(TBillForm* form, std::function<bool(int row)> copy);
