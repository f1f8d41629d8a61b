#include "platform/PromptService.h"

#include "platform/Printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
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

    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("cbPaper"));
    QList<QPageSize> sizes;
    const QPageSize chosen = printer->pageLayout().pageSize();
    if (chosen.isValid())
        sizes << chosen;
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                           QPageSize::Legal, QPageSize::Executive})
        if (!chosen.isValid() || !chosen.isEquivalentTo(QPageSize(id)))
            sizes << QPageSize(id);
    for (const QPageSize& size : sizes)
        paper->addItem(size.name());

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
    if (paper->currentIndex() >= 0)
        printer->setPageSize(sizes.at(paper->currentIndex()));
    printer->setPageOrientation(landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}
