#pragma once
// A shipped run folder for the waybill benchmarks: the main window, the PDF printer and the benchmarks' prompt
// service.
#include "BillFolder.h"
#include "waybills/CheckKDD.h"

namespace waybillbench {

constexpr int kGeneral = 10; // 通用

struct Folder : BillFolder {
    Folder() : BillFolder(QStringLiteral("waybill.pdf"), {kGeneral}) {}
    ~Folder() { delete fmCheckKDD.data(); }
};

} // namespace waybillbench
