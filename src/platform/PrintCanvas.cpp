#include "platform/PrintCanvas.h"

QRgb rgbFromWindowsColor(qint32 value)
{
    if (value >= 0) {
        const quint32 v = quint32(value);
        return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    // System colours as Windows ships them; paper is no place for the desktop theme.
    static const QRgb system[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, // 0-7
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, // 8-15
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, // 16-23
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,           // 24-30
    };
    const quint32 index = quint32(value) & 0xFF;
    if (index < std::size(system))
        return 0xFF000000u | system[index];
    return qRgb(0, 0, 0);
}
