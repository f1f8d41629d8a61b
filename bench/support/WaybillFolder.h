#pragma once
// A shipped run folder for the waybill benchmarks: the main window, the PDF printer and the benchmarks' prompt
// service.
#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/LayoutCache.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "BenchPrompts.h"
#include "platform/Services.h"
#include "waybills/CheckKDD.h"

#include <QTemporaryDir>

#include <memory>

namespace waybillbench {

constexpr int kGeneral = 10; // 通用

struct Folder {
    Folder()
    {
        qputenv("SLIPWRIGHT_HOME", (dir.path() + QStringLiteral("/")).toUtf8());
        RunFolder::setShippedFolder(QStringLiteral(SLIPWRIGHT_TEST_SHIPPED_DIR));
        RunFolder::fill(dir.path() + QStringLiteral("/"));
        AppCore::reset();
        prompts = std::make_shared<BenchPrompts>();
        prompts->pdf = dir.path() + QStringLiteral("/waybill.pdf");
        Services s;
        s.prompt = prompts;
        s.printerQueues = [] { return QStringList{}; };
        installServices(s);
        main = std::make_unique<Tfm_Main>();
        main->resize(1400, 900);
        main->show();
        AppCore::instance().setCurrentPrinter(kPdfPrinterName);
        LayoutCache().buildCheckIniFile(kGeneral);
    }
    ~Folder()
    {
        main.reset();
        delete fmCheckKDD.data();
        AppCore::reset();
        installServices(Services{});
    }

    QTemporaryDir dir;
    std::shared_ptr<BenchPrompts> prompts;
    std::unique_ptr<Tfm_Main> main;
};

} // namespace waybillbench
