/*
 * Hands the file to the desktop's launcher and builds its own modeless viewer only when the
 * launcher returns false. The file is opened before any widget exists, so one that cannot be read
 * ends in a message and no window.
 */
#include "widgets/ShowFile.h"

#include "platform/Launcher.h"
#include "platform/Services.h"
#include "widgets/Prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ShowFile {

void text(const QString& file, const QString& title, QWidget* parent)
{
    if (launcher().openUrl(QUrl::fromLocalFile(file)))
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        inform(QStringLiteral("无法打开文件 ") + QFileInfo(file).absoluteFilePath(), title);
        return;
    }
    auto* window = new QDialog(parent);
    window->setObjectName(QString::fromLatin1(kViewerName));
    // show() returns at once and no pointer is kept here, so closing must also free the dialog.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title + QStringLiteral(" - ") + QFileInfo(file).absoluteFilePath());
    auto* rows = new QVBoxLayout(window);
    auto* view = new QPlainTextEdit(window);
    view->setObjectName(QStringLiteral("viewText"));
    view->setReadOnly(true);
    view->setPlainText(QString::fromUtf8(in.readAll()));
    rows->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // Close carries the reject role, so the button box reports it as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    rows->addWidget(buttons);
    window->resize(640, 420);
    window->show();
}

} // namespace ShowFile
