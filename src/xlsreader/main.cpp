// slipwright-xls: reads one .xls or .et workbook with libfreexl, in a process of its own under a memory and
// time limit, and writes what it read to standard output (XlsWire.h). The program starts it for every such
// file it opens, so a damaged file that breaks the library ends this process and never the program.
//   slipwright-xls list FILE                          the sheet names
//   slipwright-xls read FILE SHEET MAXROWS MAXCELLS   the sheet names, then the cells of one sheet (0-based)
#include "xlsreader/XlsWire.h"

#include <freexl.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit r{soft, hard};
    setrlimit(resource, &r);
}

// Room for the largest workbook the program lets through (freexl keeps 16 bytes for each declared place of
// every sheet, 65,536 × 256 of them at most, and the file's texts), far below what would strain the machine.
// The CPU limit is not shorter than the time the program waits (XlsProcess::timeLimitMs()), so that a slow
// computer reading a large sheet is stopped by the program's wait, with its message, if at all.
void setLimits()
{
    // AddressSanitizer reserves terabytes of address space for its shadow: it checks memory on its own.
    if (!kSanitized)
        limit(RLIMIT_AS, rlim_t(1024) << 20, rlim_t(1024) << 20);
    limit(RLIMIT_CPU, 25, 30);
    limit(RLIMIT_CORE, 0, 0);
    limit(RLIMIT_FSIZE, 0, 0);
}

bool hasValue(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE: return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return v.value.text_value && *v.value.text_value;
    default: return false;
    }
}

void names(const void* handle, unsigned int count, XlsWire::Writer& out)
{
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) == FREEXL_OK && name)
            out.sheet(name);
        else
            out.sheet("Sheet" + std::to_string(i + 1));
    }
}

int list(const char* path, XlsWire::Writer& out)
{
    const void* handle = nullptr;
    const int rc = freexl_open_info(path, &handle);
    if (rc != FREEXL_OK) {
        out.failure(rc, "freexl_open_info");
        return 0;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    names(handle, count, out);
    freexl_close(handle);
    return 0;
}

int read(const char* path, int index, unsigned long maxRows, unsigned long maxCells, XlsWire::Writer& out)
{
    const void* handle = nullptr;
    const int rc = freexl_open(path, &handle);
    if (rc != FREEXL_OK) {
        out.failure(rc, "freexl_open");
        return 0;
    }
    // The sheet names first, so that one run of the library both lists the workbook and reads a sheet; a
    // workbook without the sheet asked for answers its names only.
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    names(handle, count, out);
    if (index >= 0 && (unsigned int)index >= count) {
        freexl_close(handle);
        return 0;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (index < 0 || index > 0xFFFF || freexl_select_active_worksheet(handle, (unsigned short)index) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        out.failure(-1, "freexl_select_active_worksheet");
        freexl_close(handle);
        return 0;
    }
    unsigned long cells = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK || !hasValue(v))
                continue;
            if (r >= maxRows) {
                out.rowsLeftOut();
                freexl_close(handle);
                return 0;
            }
            if (++cells > maxCells) {
                out.overBudget();
                freexl_close(handle);
                return 0;
            }
            if (v.type == FREEXL_CELL_INT) {
                out.number(r + 1, c + 1, double(v.value.int_value));
            } else if (v.type == FREEXL_CELL_DOUBLE) {
                out.number(r + 1, c + 1, v.value.double_value);
            } else {
                // freexl gives dates as "YYYY-MM-DD[ HH:MM:SS]"; a whole day in a date-and-time format is
                // written like any other date.
                std::string text = v.value.text_value;
                if (v.type == FREEXL_CELL_DATETIME && text.size() > 9
                    && text.compare(text.size() - 9, 9, " 00:00:00") == 0)
                    text.resize(text.size() - 9);
                out.textCell(r + 1, c + 1, text);
            }
        }
    }
    freexl_close(handle);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setLimits();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "list" && argc == 3) || (mode == "read" && argc == 6)))
        return 2;
    XlsWire::Writer out(stdout);
    if (mode == "list")
        list(argv[2], out);
    else
        read(argv[2], std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10), std::strtoul(argv[5], nullptr, 10), out);
    return out.end() ? 0 : 3;
}
