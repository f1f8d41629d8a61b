// The compound-file check run on every .xls before the reader process sees it.
#include "core/CompoundFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CompoundFile file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (file.isValid()) {
        (void)file.declaredArea();
        (void)file.declaredTexts();
        (void)file.declaredSheets();
    } else if (file.errorString().isEmpty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
