// The plain scanner of workbook parts against QXmlStreamReader over the same bytes: where the scanner reads
// a part through, QXmlStreamReader finds it well-formed and gives the same events and texts. The first byte
// sets how many bytes the scanner asks for at a time, so that tokens fall across its reads.
#include "FuzzSupport.h"

#include "support/XmlWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::start();
    if (size == 0)
        return 0;
    const QByteArray part(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const XmlWalk::Walks w = XmlWalk::both(part, data[0] % 16 == 0 ? PlainXmlReader::kChunk : qsizetype(data[0] % 16));
    if (!w.leftToQt && (w.qtError || w.plain != w.qt))
        __builtin_trap();
    return 0;
}
