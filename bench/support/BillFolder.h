#pragma once
// A shipped run folder for the bill-form benchmarks: the main window shown, the PDF printer chosen, the
// benchmarks' prompt service answering, and the layout caches of the given templates built.
#include "BenchPrompts.h"
#include "FreshRunFolder.h"
#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/LayoutCache.h"
#include "core/RunFolder.h"
#include "platform/Printers.h"
#include "platform/Services.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

struct BillFolder {
    explicit BillFolder(const QString& pdfName, std::initializer_list<int> cachedTemplates = {})
    {
        const QString runPath = useFreshRunFolder(dir);
        prompts = std::make_shared<BenchPrompts>();
        prompts->pdf = runPath + pdfName;
        Services s;
        s.prompt = prompts;
        s.printerQueues = [] { return QStringList{}; };
        installServices(s);
        main = std::make_unique<Tfm_Main>();
        main->resize(1400, 900);
        main->show();
        AppCore::instance().setCurrentPrinter(kPdfPrinterName);
        for (int id : cachedTemplates)
            LayoutCache().buildCheckIniFile(id);
    }
    ~BillFolder()
    {
        main.reset();
        AppCore::reset();
        installServices(Services{});
    }

    QTemporaryDir dir;
    std::shared_ptr<BenchPrompts> prompts;
    std::unique_ptr<Tfm_Main> main;
};
