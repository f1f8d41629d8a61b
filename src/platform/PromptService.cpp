#include "platform/PromptService.h"

#include "platform/PrinterPage.h"
#include "platform/Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrinter>

void PromptService::inform(const QString& text, const QString& caption, PromptIcon icon)
{
    messageBox(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool PromptService::askYesNo(const QString& text, const QString& caption, PromptIcon icon,
                             QMessageBox::StandardButton defaultButton)
{
    return messageBox(text, caption, icon, QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
}

QMessageBox::StandardButton PromptService::askYesNoCancel(const QString& text, const QString& caption,
                                                         PromptIcon icon, QMessageBox::StandardButton defaultButton)
{
    return messageBox(text, caption, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, defaultButton);
}

static QString& titleHolder()
{
    static QString title;
    return title;
}

void setApplicationTitle(const QString& title)
{
    titleHolder() = title;
}

QString applicationTitle()
{
    // The program's title from the first box on, the login's and the start-up checks' included; never the
    // executable's name.
    return titleHolder().isEmpty() ? QStringLiteral("棠鹭票据打印") : titleHolder();
}

static QMessageBox::Icon toQtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtPromptService::messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(toQtIcon(icon), caption.isEmpty() ? applicationTitle() : caption, text,
                    buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // A box that offers 取消 is left by Esc and by its window's close through 取消, never through 否.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> QtPromptService::askValue(const QString& caption, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString title = caption.isEmpty() ? applicationTitle() : caption;
    const QString value =
        QInputDialog::getText(QApplication::activeWindow(), title, label, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString QtPromptService::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtPromptService::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtPromptService::existingDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

int QtPromptService::execModal(QDialog* dialog)
{
    return dialog->exec();
}

bool QtPromptService::printerSetup(QPrinter* printer)
{
    // The program's own printers (the queues and "PDF 文件"), which Qt's dialog does not list.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("打印机设置"));
    auto* name = new QComboBox(&dialog);
    name->setObjectName(QStringLiteral("cbPrinter"));
    name->addItems(installedPrinterNames());
    const QString current = printer->outputFormat() == QPrinter::PdfFormat ? kPdfPrinterName : printer->printerName();
    name->setCurrentIndex(qMax(0, name->findText(current)));

    // Each printer offers its own papers and starts from its own: nothing set for one carries to another.
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("cbPaper"));
    auto* width = new QDoubleSpinBox(&dialog);
    width->setObjectName(QStringLiteral("edtPaperWidth"));
    auto* height = new QDoubleSpinBox(&dialog);
    height->setObjectName(QStringLiteral("edtPaperHeight"));
    for (QDoubleSpinBox* box : {width, height}) {
        box->setRange(10, 2000);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
    }
    QList<QPageSize> sizes;
    const QString custom = QStringLiteral("自定义");
    const auto fill = [&](const QString& printerName, const QPageSize& current) {
        sizes = PrinterPage::offeredPapers(printerName);
        int at = -1;
        for (qsizetype i = 0; i < sizes.size() && at < 0; ++i) {
            if (current.isValid() && sizes.at(i).isEquivalentTo(current))
                at = int(i);
        }
        if (at < 0 && current.isValid()) {
            sizes.prepend(current);
            at = 0;
        }
        paper->clear();
        for (const QPageSize& size : std::as_const(sizes))
            paper->addItem(size.name());
        paper->addItem(custom);
        paper->setCurrentIndex(qMax(0, at));
        const QSizeF mm = sizes.value(qMax(0, at)).size(QPageSize::Millimeter);
        width->setValue(mm.width());
        height->setValue(mm.height());
    };
    const auto customChosen = [&] { return paper->currentIndex() == sizes.size(); };
    const auto enableCustom = [&] {
        width->setEnabled(customChosen());
        height->setEnabled(customChosen());
    };
    fill(name->currentText(), printer->pageLayout().pageSize());
    enableCustom();
    QObject::connect(name, &QComboBox::currentTextChanged, &dialog, [&](const QString& text) {
        fill(text, PrinterPage::paperOf(text));
        enableCustom();
    });
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dialog, [&] { enableCustom(); });
    auto* size = new QHBoxLayout;
    size->addWidget(width);
    size->addWidget(new QLabel(QStringLiteral("x"), &dialog));
    size->addWidget(height);

    auto* portrait = new QRadioButton(QStringLiteral("纵向"), &dialog);
    portrait->setObjectName(QStringLiteral("rbPortrait"));
    auto* landscape = new QRadioButton(QStringLiteral("横向"), &dialog);
    landscape->setObjectName(QStringLiteral("rbLandscape"));
    (printer->pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto* turn = new QHBoxLayout;
    turn->addWidget(portrait);
    turn->addWidget(landscape);
    turn->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("打印机:"), name);
    form->addRow(QStringLiteral("纸张:"), paper);
    form->addRow(QStringLiteral("自定义尺寸:"), size);
    form->addRow(QStringLiteral("方向:"), turn);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    if (name->currentText() == kPdfPrinterName) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(name->currentText());
    }
    if (customChosen())
        printer->setPageSize(QPageSize(QSizeF(width->value(), height->value()), QPageSize::Millimeter, QString(),
                                       QPageSize::ExactMatch));
    else if (paper->currentIndex() >= 0)
        printer->setPageSize(sizes.at(paper->currentIndex()));
    printer->setPageOrientation(landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}
