// The CSV parser: UTF-8 with or without its mark, else GBK; quotes, doubled quotes and line breaks.
#include "FuzzSupport.h"

#include "core/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::start();
    SheetReader sheet;
    if (!sheet.open(FuzzSupport::writeInput(data, size, QStringLiteral(".csv")))) {
        if (sheet.errorString().isEmpty())
            __builtin_trap();
        return 0;
    }
    for (int r = 1; r <= sheet.rowCount(); ++r)
        for (int c = 1; c <= sheet.columnCount(); ++c)
            (void)SheetReader::quoted(sheet.value(r, c));
    return 0;
}
