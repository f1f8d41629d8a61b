/*
 * Shows one picture in a single reusable window and reads it again when the window changes size. A
 * picture that was found goes to take(), which tests it, keeps it in m_picture and lets fit() draw
 * it; resizeEvent() calls fit() again later. The static show calls size the viewer and its label
 * first, because the read depends on that size, and show the window only after the picture was
 * accepted.
 */
#include "templates/ImageShow.h"

#include "core/AppCore.h"
#include "core/TemplatePicture.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Closing deletes the viewer and the QPointer then turns null, so create() builds a new one.
static QPointer<TfrmImageShow> g_imageShow;

TfrmImageShow::TfrmImageShow(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmImageShow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"棠鹭图示"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The window is still hidden, so its resize event waits until it is shown; by then Image1
    // exists for fit() to use.
    resize(870, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAlignment(Qt::AlignCenter);
    // Without an explicit minimum a label asks for at least its pixmap's size, and the window
    // could not be made smaller than the picture.
    Image1->setMinimumSize(1, 1);
    Image1->installEventFilter(this);
    layout->addWidget(Image1);
}

TfrmImageShow::~TfrmImageShow() = default;

TfrmImageShow* TfrmImageShow::create()
{
    if (!g_imageShow)
        g_imageShow = new TfrmImageShow;
    return g_imageShow;
}

TfrmImageShow* TfrmImageShow::instance()
{
    return g_imageShow;
}

bool TfrmImageShow::loadPictureByFullName(const QString& fullName)
{
    m_picture = ShownPicture();
    Image1->clear();
    setWindowTitle(u"棠鹭软件-模板图片查看【"_s + fullName + u"】"_s);
    if (fullName.isEmpty())
        return false;
    try {
        TemplateRepository repo;
        const std::optional<int> id = repo.idByFullName(fullName);
        const std::optional<TemplateRecord> r = id ? repo.load(*id) : std::nullopt;
        if (!r)
            return false;
        if (r->imgFile.isEmpty()) {
            prompts().inform(u"没有有效的图片文件~"_s);
            return false;
        }
        return take(templatePicture(repo, r->imgFile, fullName));
    } catch (const std::exception& e) {
        prompts().inform(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TfrmImageShow::loadPicture(const QString& fileName)
{
    return take(templatePicture(TemplateRepository(), fileName, QString()));
}

bool TfrmImageShow::take(const ShownPicture& picture)
{
    m_picture = picture;
    Image1->clear();
    // A trial read at the current size; fit() reads once more to draw. On failure m_picture is
    // emptied, so a later resize does not go back to the unreadable picture.
    if (m_picture.at(pictureArea(), PictureFiles::Fit::Within).isNull()) {
        prompts().inform(m_picture.problem());
        m_picture = ShownPicture();
        return false;
    }
    fit();
    return true;
}

void TfrmImageShow::showHelpPicture(const QString& fileName, QSize size)
{
    TfrmImageShow* viewer = create();
    viewer->resize(size);
    // The fixed size also caps pictureArea() while the viewer is hidden, so the first read already
    // keeps to it.
    viewer->Image1->setFixedSize(size);
    if (viewer->loadPicture(fileName))
        viewer->show();
}

void TfrmImageShow::showPicture(const ShownPicture& picture, QSize size)
{
    TfrmImageShow* viewer = create();
    viewer->setWindowTitle(u"棠鹭图示"_s);
    viewer->resize(size);
    viewer->Image1->setFixedSize(size);
    if (viewer->take(picture))
        viewer->show();
}

void TfrmImageShow::fit()
{
    // Read as large as fits the area, never the file's size. At a size the picture cannot be read at, the
    // one shown stays.
    const QImage image = m_picture.at(pictureArea(), PictureFiles::Fit::Within);
    if (!image.isNull())
        Image1->setPixmap(QPixmap::fromImage(image));
}

QSize TfrmImageShow::pictureArea() const
{
    // Before the viewer first shows, its picture area is as large as the viewer.
    return Image1->isVisible() ? Image1->size() : size().boundedTo(Image1->maximumSize());
}

void TfrmImageShow::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    close();
}

void TfrmImageShow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fit();
}

bool TfrmImageShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Consumed here, so the press does not go on to mousePressEvent() and close the viewer a
        // second time.
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
