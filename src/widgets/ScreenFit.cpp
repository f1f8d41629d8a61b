#include "widgets/ScreenFit.h"

#include "platform/Services.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ScreenFit {

QRect fitInside(const QRect& client, const QRect& area, int titleBar)
{
    QRect r = client;
    r.setWidth(qMin(r.width(), area.width()));
    r.setHeight(qMin(r.height(), area.height() - titleBar));
    const int left = qBound(area.left(), r.left(), area.left() + area.width() - r.width());
    const int top = qBound(area.top() + titleBar, r.top(), area.top() + area.height() - r.height());
    r.moveTo(left, top);
    return r;
}

namespace {

const char* const kScroll = "screenFitScroll";

bool fits(QWidget* w)
{
    if (!w || !w->isWindow() || qobject_cast<QMainWindow*>(w))
        return w && qobject_cast<QMainWindow*>(w);
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
        return false;
    default:
        return !w->inherits("QMenu") && !w->inherits("QComboBoxPrivateContainer");
    }
}

// Moves the window's contents, laid out or placed by hand, into a scroll area that fills it.
void scrollContents(QWidget* w, const QSize& needed)
{
    auto* area = new QScrollArea(w);
    area->setObjectName(QLatin1String(kScroll));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* inner = new QWidget;
    inner->setObjectName(w->objectName() + QStringLiteral("_contents"));
    if (QLayout* own = w->layout())
        inner->setLayout(own);
    for (QObject* child : w->children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c == area || c->isWindow())
            continue;
        const bool shown = !c->isHidden();
        const QRect at = c->geometry();
        c->setParent(inner);
        c->setGeometry(at);
        if (shown)
            c->show();
    }
    inner->setMinimumSize(needed);
    area->setWidget(inner);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(area);
    lay->activate();
}

bool framedDesktop()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The frame the platform knows it draws around the window: none until the manager has framed it.
QMargins knownFrameOf(const QWidget* w)
{
    const QRect client = w->geometry();
    const QRect outer = w->frameGeometry();
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}

// The frame to leave room for: the known one, or before the manager has framed a window on a real desktop,
// room for a frame all round.
QMargins frameOf(const QWidget* w, int title)
{
    const QMargins frame = knownFrameOf(w);
    if (frame.isNull() && title > 0 && framedDesktop())
        return QMargins(kFrameSide, 0, kFrameSide, kFrameSide);
    return frame;
}

// move() places the frame where the platform knows it and the client itself before that, so only a known
// frame is taken off: an assumed one would put the client at the screen's edge and its frame past it.
void moveClientTo(QWidget* w, const QPoint& client)
{
    const QMargins frame = knownFrameOf(w);
    w->move(client - QPoint(frame.left(), frame.top()));
}

} // namespace

void fitWindow(QWidget* w)
{
    // A maximized window is the window manager's to size.
    if (!fits(w) || w->isMaximized() || w->isFullScreen())
        return;
    const int title = (w->windowFlags() & Qt::FramelessWindowHint) ? 0 : kTitleBar;
    const QRect area = availableScreenArea();
    const QSize room(area.width(), area.height() - title);
    if (!qobject_cast<QMainWindow*>(w) && !w->findChild<QScrollArea*>(QLatin1String(kScroll), Qt::FindDirectChildrenOnly)) {
        // What the controls need: the layout's minimum, a fixed size, or the span of hand-placed controls.
        QSize needed = w->minimumSize().expandedTo(w->minimumSizeHint());
        if (!w->layout()) {
            const QRect placed = w->childrenRect();
            if (!placed.isNull())
                needed = needed.expandedTo(QSize(placed.right() + 1, placed.bottom() + 1));
        }
        if (needed.width() > room.width() || needed.height() > room.height()) {
            const QSize fixed = w->minimumSize() == w->maximumSize() ? w->minimumSize() : QSize();
            scrollContents(w, needed);
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (fixed.isValid())
                w->resize(fixed);
        }
    }
    // The client area goes inside; the frame the platform draws around it goes inside too, and its top is
    // allowed at least the title bar's height.
    const QRect client = w->geometry();
    const QMargins frame = frameOf(w, title);
    const QRect placed = fitInside(client, area.adjusted(frame.left(), 0, -frame.right(), -frame.bottom()),
                                   qMax(title, frame.top()));
    if (placed.size() != client.size())
        w->resize(placed.size());
    if (placed.topLeft() != client.topLeft())
        moveClientTo(w, placed.topLeft());
}

QWidget* ownerOf(const QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    // A dialog without a parent belongs to the program's main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

void centreOnOwner(QWidget* w)
{
    if (!fits(w) || qobject_cast<QMainWindow*>(w) || w->windowType() != Qt::Dialog)
        return;
    // A dialog of no shown window (the login before the main window) stands in the middle of the screen.
    QWidget* owner = ownerOf(w);
    const int title = (w->windowFlags() & Qt::FramelessWindowHint) ? 0 : kTitleBar;
    const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : availableScreenArea().center();
    const QRect client(QPoint(centre.x() - w->width() / 2, centre.y() - (w->height() + title) / 2 + title), w->size());
    // Placed as fitWindow places it, frame and all, so the two never pull the window apart.
    const QMargins frame = frameOf(w, title);
    const QRect area = availableScreenArea().adjusted(frame.left(), 0, -frame.right(), -frame.bottom());
    moveClientTo(w, fitInside(client, area, qMax(title, frame.top())).topLeft());
}

namespace {

// Set from a window's showing until it has been fitted with the frame the window manager gave it.
const char* const kAwaitingFrame = "screenFitAwaitingFrame";

bool framed(const QWidget* w)
{
    return w->frameGeometry() != w->geometry();
}

class Watch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The manager frames a window when it gets to it, later on a busy machine; the move it makes then
        // says the frame is known, and the window is fitted once more with it.
        if (event->type() == QEvent::Move && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !m_busy && w->property(kAwaitingFrame).toBool() && framed(w)) {
                w->setProperty(kAwaitingFrame, false);
                m_busy = true;
                fitWindow(w);
                m_busy = false;
            }
            return false;
        }
        if ((event->type() == QEvent::Show || (event->type() == QEvent::Resize))
            && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isVisible() && !m_busy) {
                m_busy = true;
                if (event->type() == QEvent::Show)
                    centreOnOwner(w);
                fitWindow(w);
                m_busy = false;
                // Once mapped, the window's frame is known: fitted again with it.
                // Centred again once its size is settled.
                if (event->type() == QEvent::Show) {
                    w->setProperty(kAwaitingFrame, framedDesktop() && !framed(w));
                    QTimer::singleShot(0, w, [w] {
                        centreOnOwner(w);
                        fitWindow(w);
                    });
                    QTimer::singleShot(kFramedMs, w, [w] {
                        if (framed(w))
                            w->setProperty(kAwaitingFrame, false);
                        fitWindow(w);
                    });
                }
            }
        }
        return false;
    }

private:
    bool m_busy = false;
};

QPointer<Watch>& watch()
{
    static QPointer<Watch> w;
    return w;
}

} // namespace

void install()
{
    if (!watch() && qApp) {
        watch() = new Watch(qApp);
        qApp->installEventFilter(watch());
    }
}

} // namespace ScreenFit
