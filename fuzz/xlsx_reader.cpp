// The .xlsx reader (zip archive, workbook, styles, shared strings and sheets), every sheet the file lists.
#include "FuzzSupport.h"

#include "core/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::start();
    SheetReader sheet;
    if (!sheet.open(FuzzSupport::writeInput(data, size, QStringLiteral(".xlsx")))) {
        if (sheet.errorString().isEmpty())
            __builtin_trap();
        return 0;
    }
    for (int i = 0; i < sheet.sheetNames().size() && i < 8; ++i)
        if (sheet.selectSheet(i))
            for (int r = 1; r <= sheet.rowCount(); ++r)
                for (int c = 1; c <= sheet.columnCount() && c <= 16; ++c)
                    (void)sheet.displayed(r, c);
    return 0;
}
