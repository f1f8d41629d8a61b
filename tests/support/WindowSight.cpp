/*
 * Judges a shown window as a user would see it and lists what is off screen, cut off, covered or
 * too small. problems() gets the frame from placedFrame(), which asks the X server on a real
 * screen and reckons it from the client area elsewhere, then checks scroll bars and buttons in
 * window coordinates. realScreen() reads its environment variable at each call and decides between
 * the two ways. Show the window before measuring it: a real frame exists only once the window
 * manager has mapped it.
 */
#include "support/WindowSight.h"

#include "support/ResourceWatch.h"

#include "platform/Services.h"
#include "widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

namespace windowsight {

bool realScreen()
{
    // An unset or non-numeric variable reads as 0, so it counts as no real screen.
    return qEnvironmentVariableIntValue("SLIPWRIGHT_XWINDOW") == 1;
}

bool screenCanBe(const QSize& size)
{
    if (!realScreen())
        return true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->size() == size;
}

void useTheRealScreen()
{
    if (!realScreen())
        return;
    // The other services travel along in the copy; only the screen size is cleared before the set
    // is installed again.
    Services s = services();
    s.screenSize = nullptr;
    installServices(s);
}

void settle()
{
    // Handling one round of events can post further ones, such as a layout after a resize, so one
    // round is not enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The manager maps, frames and places a window a moment after it is shown; the window fits itself again
    // once it knows the frame.
    if (realScreen())
        QTest::qWait(ScreenFit::kFramedMs + 100);
    // processEvents() does not reliably carry out deleteLater(), so waiting deletions are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start or overruns the guard leaves little or no output, which xFrame()
    // turns into a null frame.
    p.waitForFinished(int(ResourceWatch::kHangGuardMs));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// The frame as the X server holds it: the client's place on the root window widened by the extents the
// window manager set; null until the manager has framed the window.
QRect xFrame(QWidget* window)
{
    const QString id = QString::number(window->winId());
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    // A missing key gives 0, so unreadable output ends as an empty client rectangle. The sign is
    // allowed because a window may start left of or above the root's origin.
    auto field = [&info](const QString& key) {
        const QRegularExpressionMatch m = QRegularExpression(key + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const QRect client(field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
                       field(QStringLiteral("Width")), field(QStringLiteral("Height")));
    const QStringList extents = QRegularExpression(QStringLiteral("=\\s*([\\d, ]+)$"))
                                    .match(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}).trimmed())
                                    .captured(1)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Without the property the pattern fails and the list is empty, which means not framed yet.
    // With extents 2, 2, 28, 2 a client at 100,128 of 640x480 gives a frame at 98,100 of 644x510.
    if (extents.size() != 4 || client.isEmpty())
        return QRect();
    // left, right, top, bottom
    return client.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                           extents[3].trimmed().toInt());
}

QRect placedFrame(QWidget* window)
{
    if (!realScreen()) {
        // geometry() leaves the frame out, so room for a title bar is added above it; a frameless
        // window has none.
        const int title = (window->windowFlags() & Qt::FramelessWindowHint) ? 0 : ScreenFit::kTitleBar;
        return window->geometry().adjusted(0, -title, 0, 0);
    }
    if (!QTest::qWaitForWindowExposed(window, int(ResourceWatch::kHangGuardMs)))
        return QRect();
    // Read until it holds still inside the screen for three reads, or still outside for a hundred: a busy
    // machine frames late.
    const QRect area = availableScreenArea();
    QRect frame = xFrame(window);
    const QDeadlineTimer guard(ResourceWatch::kHangGuardMs);
    for (int still = 0; !guard.hasExpired();) {
        QTest::qWait(50);
        const QRect now = xFrame(window);
        // A null read never counts as still, so an unframed window is polled until the guard
        // expires. Reads are at least 50 ms apart: a frame inside the area settles in about 150
        // ms, one outside takes five seconds or more.
        still = (!now.isNull() && now == frame) ? still + 1 : 0;
        frame = now;
        if ((still >= 3 && area.contains(frame)) || still >= 100)
            break;
    }
    // Once the guard has expired this is simply the last read, which may be null or still moving.
    return frame;
}

namespace {

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What of the widget its window shows: its rectangle less what its parents (a scroll area's view) cut off.
QRect shownPart(QWidget* w, QWidget* window)
{
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    // Each parent is mapped to window coordinates before it is intersected. A button at 10,180 of
    // 80x30 in a view at 0,0 of 300x200 keeps 10,180 80x20.
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return shown & window->rect();
}

// Whether another widget lies over any corner or the centre of the button.
QWidget* coverOf(QAbstractButton* b, QWidget* window)
{
    const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
    // The points lie two pixels in, so a neighbour overlapping the edge by up to two pixels is no
    // cover.
    const QRect in = r.adjusted(2, 2, -2, -2);
    for (const QPoint& p : {in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight(), in.center()}) {
        QWidget* top = window->childAt(p);
        // childAt() gives the innermost visible child at the point. The button's own children do
        // not cover it, and a point without any child is no cover either.
        if (top && top != b && !b->isAncestorOf(top))
            return top;
    }
    return nullptr;
}

// A push button's text within its contents, the style's least width aside; any other button at its least.
bool textFits(QAbstractButton* b)
{
    if (!qobject_cast<QPushButton*>(b)) {
        const QSize least = b->minimumSizeHint();
        return b->width() >= least.width() && b->height() >= least.height();
    }
    QStyleOptionButton opt;
    opt.initFrom(b);
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    QString text = b->text();
    // Doubled marks are parked on a control character while single ones are removed: "Save &&
    // &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const QSize needed = b->fontMetrics().size(Qt::TextShowMnemonic, text);
    return contents.width() >= needed.width() && contents.height() >= needed.height();
}

} // namespace

QStringList problems(QWidget* window)
{
    QStringList out;
    const QRect area = availableScreenArea();
    const QRect frame = placedFrame(window);
    // A bad frame does not end the checks, so one call reports the buttons and scroll bars too.
    if (frame.isNull())
        out << QStringLiteral("never framed by the window manager");
    else if (!area.contains(frame))
        out << QStringLiteral("frame %1 outside the available %2").arg(rectText(frame), rectText(area));
    for (QScrollArea* s : window->findChildren<QScrollArea*>()) {
        if (!s->isVisibleTo(window))
            continue;
        for (QScrollBar* bar : {s->horizontalScrollBar(), s->verticalScrollBar()})
            if (bar->isVisibleTo(window))
                out << QStringLiteral("scroll bar of %1 shown (%2 to %3)").arg(s->objectName()).arg(bar->minimum()).arg(bar->maximum());
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // findChildren() also reaches buttons in dialogs parented to this window; they belong to
        // another window() and are not judged here.
        if (!b->isVisibleTo(window) || b->window() != window)
            continue;
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        const QRect whole(b->mapTo(window, QPoint(0, 0)), b->size());
        // Cover is looked for only on a button shown whole, so a cut one gets a single line for
        // its place. The text check below runs either way.
        if (shownPart(b, window) != whole)
            out << QStringLiteral("button %1 at %2 shows %3 of it").arg(name, rectText(whole), rectText(shownPart(b, window)));
        else if (QWidget* cover = coverOf(b, window))
            out << QStringLiteral("button %1 at %2 covered by %3").arg(name, rectText(whole), cover->objectName());
        if (!b->text().isEmpty() && !textFits(b))
            out << QStringLiteral("button %1 %2x%3 too small for its text").arg(name).arg(b->width()).arg(b->height());
    }
    return out;
}

void shoot(const QString& name)
{
    const QString folder = qEnvironmentVariable("SLIPWRIGHT_SHOTS");
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a folder or a screen this does nothing, so a test can call it unconditionally.
    if (folder.isEmpty() || !screen)
        return;
    QDir().mkpath(folder);
    screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace windowsight
