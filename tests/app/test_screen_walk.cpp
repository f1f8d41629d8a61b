// Every form of the program, opened the way a user opens it on a small screen: each window lies inside the
// screen, each bill form inside the main window's document area, and no caption, label, tick box, button or
// column title is narrower than its text; no window needs a scroll bar for its controls (a bill form's
// picture may scroll, its commands and options stay in view), no tab bar hides a tab, no two controls of one
// layout cover each other; Tab reaches every box of a bill form once. Under scripts/with-xwindow
// (SLIPWRIGHT_XWINDOW=1) the screen is a real X server with a window manager: each window's frame, as the
// manager placed it, lies inside the screen's available area, and each dialog stands centred on the window it
// belongs to.
#include "support/ResourceWatch.h"
#include "support/RunFolderFixture.h"
#include "support/TabWalk.h"
#include "support/WindowSight.h"

#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "platform/RecordingCanvas.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "sysdata/SystemForms.h"
#include "templates/CheckDesign.h"
#include "widgets/DateFormats.h"
#include "widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// What a caption needs: its text without the mnemonic marks.
QString shownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

class ScreenWalkTest : public RunFolderTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        screen = GetParam();
        if (!windowsight::screenCanBe(screen))
            GTEST_SKIP() << "the X screen is another size";
        RunFolderTest::SetUp();
        // The screen and its panels are the X server's own.
        windowsight::useTheRealScreen();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        // Batch prints go to a recording, never to a printer.
        AppCore::instance().setPrintCanvas(std::make_shared<RecordingCanvas>());
        ScreenFit::install();
        main = std::make_unique<Tfm_Main>();
        if (windowsight::realScreen()) {
            main->showMaximized();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), ResourceWatch::kHangGuardMs));
        } else {
            main->setGeometry(ScreenFit::fitInside(QRect(QPoint(0, 0), screen), availableScreenArea()));
            main->show();
        }
        settle();
        prompts->onModal = [this](QDialog* d) {
            QPointer<QDialog> dialog = d;
            d->show();
            settle();
            if (dialog)
                visit(dialog);
            if (dialog)
                dialog->reject();
            settle();
            return int(QDialog::Rejected);
        };
    }
    // Checks a shown window and opens the forms it leads to.
    void visit(QWidget* window)
    {
        QPointer<QWidget> w = window;
        const QString kind = QString::fromLatin1(window->metaObject()->className());
        checkWindow(window, kind);
        static const QHash<QString, QStringList> inner = {
            {QStringLiteral("Tfm_PersonManage"), {QStringLiteral("btInsert")}},
            {QStringLiteral("TfrmPrintOffset"), {QStringLiteral("btPreviewIt")}},
            {QStringLiteral("TfmCheckDesign"), {QStringLiteral("btPreview")}},
            {QStringLiteral("TfrmMutiPrintDIVA"), {QStringLiteral("btToExcel"), QStringLiteral("btFromExcel")}},
            // The recognition dialog, the import and its column names, the column chooser (a menu command).
            {QStringLiteral("TfrmMutiPrint"),
             {QStringLiteral("btFromStr"), QStringLiteral("btFromExcel"), QStringLiteral("@nColumnConfig")}},
            {QStringLiteral("TfrmImport"), {QStringLiteral("btColumnCfg")}},
        };
        // What a window leads to is opened from its first visit: design mode shows once per kind.
        if (w && kind == QLatin1String("TfmCheckDesign"))
            checkDesignMode(w);
        if (depth < 2 && !opened.contains(kind)) {
            opened << kind;
            ++depth;
            for (const QString& name : inner.value(kind)) {
                if (name.startsWith(QLatin1Char('@'))) {
                    auto* command = w ? w->findChild<QAction*>(name.mid(1)) : nullptr;
                    if (command && command->isEnabled())
                        command->trigger();
                    else
                        problem(kind, QStringLiteral("cannot run %1").arg(name));
                    settle();
                    continue;
                }
                auto* b = w ? w->findChild<QPushButton*>(name) : nullptr;
                if (b && b->isEnabled()) {
                    b->click();
                    settle();
                } else {
                    problem(kind, QStringLiteral("cannot open what %1 opens").arg(name));
                }
            }
            --depth;
        }
        if (w && kind == QLatin1String("TfrmMutiPrint"))
            afterBatchPrint(w);
        visited << kind;
    }
    // Design mode: its top bar, pages, save button and status line whole in view; only the picture scrolls.
    void checkDesignMode(QWidget* window)
    {
        const QString where = QStringLiteral("design mode of %1").arg(window->windowTitle());
        for (const char* name : {"panelTop", "pageControl", "btSaveCheck", "StatusBar1", "listCtlLabel"}) {
            auto* c = window->findChild<QWidget*>(QString::fromLatin1(name));
            if (!c || !c->isVisible()) {
                problem(where, QStringLiteral("%1 not shown").arg(QString::fromLatin1(name)));
                continue;
            }
            const QRect shown = shownPart(c, window);
            if (shown.size() != c->size() || !window->rect().contains(shown))
                problem(where, QStringLiteral("%1 shows %2x%3 of %4x%5").arg(QString::fromLatin1(name))
                                   .arg(shown.width()).arg(shown.height()).arg(c->width()).arg(c->height()));
        }
        ++designs;
    }
    void TearDown() override
    {
        if (!main) {
            RunFolderTest::TearDown();
            return;
        }
        prompts->onModal = nullptr;
        PartyPickers::freeForms();
        main.reset();
        settle();
        RunFolderTest::TearDown();
    }
    static void settle() { windowsight::settle(); }

    void problem(const QString& where, const QString& what) { problems << where + QStringLiteral(": ") + what; }

    // Every visible caption of the window at least as wide as its text.
    void checkCaptions(QWidget* window, const QString& where)
    {
        // Design mode's items over the picture stand as the template sizes them.
        auto* picture = qobject_cast<TfmCheckDesign*>(window) ? window->findChild<QWidget*>(QStringLiteral("panelImgBg")) : nullptr;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != window || (picture && picture->isAncestorOf(w)))
                continue;
            const QString name = w->objectName();
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                    continue;
                if (l->width() < l->sizeHint().width())
                    problem(where, QStringLiteral("label \"%1\" %2 < %3").arg(l->text()).arg(l->width()).arg(l->sizeHint().width()));
                // The draft import's Label25 is its format help, a message of its own.
                const bool formatHelp = where == QLatin1String("TfrmImportMatchDIVA");
                for (const char* link : {"lbDownload", "lbMore", "lbLink", "Label25", "lbPaperHelp"})
                    if (name == QLatin1String(link) && !formatHelp)
                        problem(where, QStringLiteral("link %1 shown without a site").arg(name));
            } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
                if (d->displayFormat() != DateFormats::formatFor(d))
                    problem(where, QStringLiteral("date box %1 reads %2").arg(name, d->displayFormat()));
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                auto* b = static_cast<QAbstractButton*>(w);
                if (!b->text().isEmpty() && b->width() < b->sizeHint().width())
                    problem(where, QStringLiteral("tick box \"%1\" %2 < %3").arg(b->text()).arg(b->width()).arg(b->sizeHint().width()));
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                if (b->text().isEmpty())
                    continue;
                // The text with the style's margins; a style's least button width is no need of the text.
                const int text = b->fontMetrics().horizontalAdvance(shownText(b->text()))
                                 + b->style()->pixelMetric(QStyle::PM_ButtonMargin)
                                 + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
                const int needed = qMin(b->sizeHint().width(), text);
                if (b->width() < needed)
                    problem(where, QStringLiteral("button \"%1\" %2 < %3").arg(b->text()).arg(b->width()).arg(needed));
            } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
                if (h->orientation() != Qt::Horizontal || !h->model())
                    continue;
                const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin);
                for (int i = 0; i < h->count(); ++i) {
                    if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                        continue;
                    const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
                    const int needed = h->fontMetrics().horizontalAdvance(title) + margin;
                    if (h->sectionSize(i) < needed)
                        problem(where, QStringLiteral("column \"%1\" %2 < %3").arg(title).arg(h->sectionSize(i)).arg(needed));
                }
            }
        }
    }

    // The frame as the window manager placed it, inside the available screen; a dialog centred on its owner.
    void checkRealWindow(QWidget* window, const QString& where)
    {
        // The manager frames and places a window a moment after it is shown, later on a busy machine.
        const QRect area = availableScreenArea();
        const QRect frame = windowsight::placedFrame(window);
        if (frame.isNull()) {
            problem(where, QStringLiteral("never framed by the window manager"));
            return;
        }
        if (!area.contains(frame))
            problem(where, QStringLiteral("frame %1,%2 %3x%4 (client %5,%6 %7x%8) outside the screen's %9x%10")
                               .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                               .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())
                               .arg(area.width()).arg(area.height()));
        if (window != main.get() && qobject_cast<QDialog*>(window)) {
            QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : main.get();
            const QPoint off = frame.center() - windowsight::xFrame(owner).center();
            // Off centre only where the screen's edge stops it.
            const int near = ScreenFit::kFrameSide;
            const bool edge = frame.left() <= area.left() + near || frame.right() >= area.right() - near
                              || frame.top() <= area.top() + ScreenFit::kTitleBar
                              || frame.bottom() >= area.bottom() - near;
            if ((qAbs(off.x()) > 40 || qAbs(off.y()) > 40) && !edge)
                problem(where, QStringLiteral("dialog %1,%2 %3x%4 is %5,%6 off its window's centre")
                                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                   .arg(off.x()).arg(off.y()));
        }
    }

    static bool laysOut(QLayout* layout, const QWidget* w)
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == w || (item->layout() && laysOut(item->layout(), w)))
                return true;
        }
        return false;
    }

    // No two shown controls one layout places cover each other: a layout squeezed below what its controls
    // need stacks them. Pictures with hand-placed items over them are not laid out.
    void checkOverlaps(QWidget* window, const QString& where)
    {
        QList<QWidget*> parents = window->findChildren<QWidget*>();
        parents.prepend(window);
        for (QWidget* parent : parents) {
            if (!parent->isVisible() || parent->window() != window || !parent->layout())
                continue;
            QList<QWidget*> shown;
            for (QObject* o : parent->children()) {
                auto* c = qobject_cast<QWidget*>(o);
                if (c && !c->isWindow() && c->isVisible() && !c->geometry().isEmpty() && laysOut(parent->layout(), c))
                    shown << c;
            }
            for (int i = 0; i < shown.size(); ++i)
                for (int j = i + 1; j < shown.size(); ++j)
                    if (shown[i]->geometry().intersects(shown[j]->geometry())) {
                        const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
                        problem(where, QStringLiteral("%1 %2,%3 %4x%5 covers %6 %7,%8 %9x%10 in %11")
                                           .arg(shown[i]->objectName()).arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                                           .arg(shown[j]->objectName()).arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())
                                           .arg(parent->objectName()));
                    }
        }
    }

    // What of a control the window shows: its rectangle less what any scroll area or frame around it hides.
    static QRect shownPart(QWidget* w, QWidget* window)
    {
        QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
        return shown;
    }

    // The scroll area a scroll bar belongs to.
    static QAbstractScrollArea* scrollAreaOf(QWidget* bar)
    {
        for (QWidget* up = bar->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
                return area;
        return nullptr;
    }
    static QString nameOf(QWidget* w)
    {
        if (!w)
            return QStringLiteral("(none)");
        const QString name = w->objectName();
        return name.isEmpty() || name.startsWith(QLatin1String("qt_")) ? QString::fromLatin1(w->metaObject()->className()) : name;
    }

    // Controls are never reached by scrolling: a scroll bar of a scroll area that holds controls (a window
    // too large for the screen gets one) is a window that does not fit. Lists and texts scroll their rows,
    // and a bill's picture may scroll.
    void checkScrollBars(QWidget* window, const QString& where)
    {
        for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
            if (!bar->isVisible() || bar->window() != window)
                continue;
            QAbstractScrollArea* area = scrollAreaOf(bar);
            if (qobject_cast<QAbstractItemView*>(area) || (area && !qobject_cast<QScrollArea*>(area) && !qobject_cast<QMdiArea*>(area)))
                continue;
            if (area && area->objectName() == QLatin1String("scrollImgBg"))
                continue;
            const QWidget* inner = area ? area->viewport() : nullptr;
            if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget())
                inner = scroll->widget();
            problem(where, QStringLiteral("%1 scroll bar of %2 shows (%3x%4 in %5x%6)")
                              .arg(bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"))
                              .arg(nameOf(area))
                              .arg(inner ? inner->width() : 0).arg(inner ? inner->height() : 0)
                              .arg(area ? area->viewport()->width() : 0).arg(area ? area->viewport()->height() : 0));
        }
    }

    // Every tab of a shown tab bar whole inside the bar: no scroll arrows, none squeezed or pushed out.
    void checkTabBars(QWidget* window, const QString& where)
    {
        for (QTabBar* bar : window->findChildren<QTabBar*>()) {
            if (!bar->isVisible() || bar->window() != window || bar->count() == 0)
                continue;
            const QString name = nameOf(qobject_cast<QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : bar);
            for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (arrow->isVisible()) {
                    problem(where, QStringLiteral("tab bar %1 shows its scroll arrows").arg(name));
                    break;
                }
            // Along the bar: a tab may reach a pixel or two into the pane below, as styles draw them.
            const bool across = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth
                                || bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
            const int has = across ? bar->width() : bar->height();
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                const int from = across ? tab.left() : tab.top(), to = across ? tab.right() : tab.bottom();
                if (bar->isTabVisible(i) && (from < 0 || to >= has))
                    problem(where, QStringLiteral("tab \"%1\" of %2 stands outside the bar (%3 to %4 of %5)")
                                      .arg(shownText(bar->tabText(i)), name).arg(from).arg(to).arg(has));
            }
            const int needs = across ? bar->sizeHint().width() : bar->sizeHint().height();
            if (has < needs)
                problem(where, QStringLiteral("tab bar %1 %2 < %3: its tabs are cut").arg(name).arg(has).arg(needs));
        }
    }

    // A history form's date tree shows every node whole, unscrolled.
    void checkDateTree(QWidget* window, const QString& where)
    {
        auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("ATreeView1"));
        if (!tree || !tree->isVisible())
            return;
        const QRect view = tree->viewport()->rect();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect r = tree->visualItemRect(*it);
            if (!view.contains(r))
                problem(where, QStringLiteral("date node \"%1\" at %2,%3 %4x%5 outside the tree's %6x%7")
                                   .arg((*it)->text(0)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                   .arg(view.width()).arg(view.height()));
        }
    }

    void checkWindow(QWidget* window, const QString& where)
    {
        checkDateTree(window, where);
        checkScrollBars(window, where);
        checkTabBars(window, where);
        if (windowsight::realScreen()) {
            checkRealWindow(window, where);
            checkCaptions(window, where);
            checkOverlaps(window, where);
            ++windows;
            return;
        }
        const QRect area = availableScreenArea();
        const int title = (window->windowFlags() & Qt::FramelessWindowHint) ? 0 : ScreenFit::kTitleBar;
        const QRect room = area.adjusted(0, title, 0, 0);
        if (!room.contains(window->geometry()))
            problem(where, QStringLiteral("window %1,%2 %3x%4 outside the screen")
                               .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height()));
        checkCaptions(window, where);
        ++windows;
    }

    // The bill form the command opened, inside the document area.
    void checkBillForm(const QString& command)
    {
        main->runCommand(QStringLiteral("m_CloseALL"));
        settle();
        prompts->records.clear();
        main->runCommand(command);
        settle();
        QMdiArea* mdi = main->mdiArea();
        QMdiSubWindow* sub = mdi->activeSubWindow();
        if (!sub && !mdi->subWindowList().isEmpty())
            sub = mdi->subWindowList().first();
        if (!sub) {
            problem(command, QStringLiteral("no bill form opened (%1)").arg(prompts->texts().join(QLatin1Char('|'))));
            return;
        }
        if (!mdi->viewport()->rect().contains(sub->geometry()))
            problem(command, QStringLiteral("bill form %1,%2 %3x%4 outside the document area %5x%6")
                                 .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                                 .arg(mdi->viewport()->width()).arg(mdi->viewport()->height()));
        checkCaptions(main.get(), command);
        checkScrollBars(main.get(), command);
        checkTabBars(main.get(), command);
        if (windowsight::realScreen())
            checkOverlaps(main.get(), command);
        ++windows;
        // The commands and the options stand whole in view, however far the picture scrolls.
        if (auto* form = qobject_cast<TBillForm*>(sub->widget())) {
            for (QWidget* bar : {static_cast<QWidget*>(form->toolBarCheck), static_cast<QWidget*>(form->shortbar)})
                for (QWidget* c : bar->findChildren<QWidget*>()) {
                    if (!c->isVisibleTo(form) || c->isWindow())
                        continue;
                    const QRect shown = shownPart(c, main.get());
                    if (shown.size() != c->size())
                        problem(command, QStringLiteral("%1 shows %2x%3 of %4x%5").arg(nameOf(c))
                                             .arg(shown.width()).arg(shown.height()).arg(c->width()).arg(c->height()));
                }
        }
        // Tab from the template chooser reaches every box the form shows, each once.
        if (auto* form = qobject_cast<TBillForm*>(sub->widget())) {
            QApplication::setActiveWindow(main.get());
            const tabwalk::Walk walk = tabwalk::walk(form);
            if (!walk.missing.isEmpty())
                problem(command, QStringLiteral("Tab skips %1").arg(walk.missing.join(QLatin1Char(' '))));
            if (!walk.repeated.isEmpty())
                problem(command, QStringLiteral("Tab visits twice %1").arg(walk.repeated.join(QLatin1Char(' '))));
        }
        // Design mode on the form's template.
        main->mdiArea()->setActiveSubWindow(sub);
        main->runCommand(QStringLiteral("nDesign"));
        settle();
        // The value prompt of a repeated print, a dialog of its own.
        if (auto* copies = sub->findChild<QToolButton*>(QStringLiteral("btMultiPrintF")); copies && copies->isVisible() && copies->isEnabled()) {
            copies->click();
            settle();
        }
        // The batch list, where the form has one: modal for the waybill, a window of its own for the draft.
        if (auto* batch = sub->findChild<QToolButton*>(QStringLiteral("btMultiPrintS")); batch && batch->isVisible()) {
            const QWidgetList before = QApplication::topLevelWidgets();
            batch->click();
            settle();
            // Closing one may free others: only windows still alive are visited.
            QList<QPointer<QWidget>> opened;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && !before.contains(w) && qobject_cast<QDialog*>(w))
                    opened << w;
            }
            for (const QPointer<QWidget>& w : opened) {
                if (!w || !w->isVisible())
                    continue;
                visit(w);
                if (w)
                    w->close();
                settle();
            }
        }
    }

    // The waybill batch list prints its rows; afterwards its content stands unscrolled sideways and every
    // command button lies whole inside the window.
    void afterBatchPrint(QWidget* window)
    {
        auto* start = window->findChild<QPushButton*>(QStringLiteral("btStartPrintAll"));
        if (!start)
            return;
        const QString where = QStringLiteral("%1 after a batch print").arg(QString::fromLatin1(window->metaObject()->className()));
        if (!start->isEnabled()) {
            problem(where, QStringLiteral("no rows to print"));
            return;
        }
        start->click();
        settle();
        if (!window->isVisible())
            return;
        batchPrinted = true;
        for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
            if (area->isVisible() && area->horizontalScrollBar()->value() != area->horizontalScrollBar()->minimum())
                problem(where, QStringLiteral("%1 scrolled %2 px sideways").arg(area->objectName()).arg(area->horizontalScrollBar()->value()));
        }
        const QRect inside = window->rect();
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(window) || b->text().isEmpty())
                continue;
            const QRect shown = shownPart(b, window);
            if (shown.size() != b->size() || !inside.contains(shown))
                problem(where, QStringLiteral("button \"%1\" shows %2x%3 of %4x%5").arg(shownText(b->text()))
                                   .arg(shown.width()).arg(shown.height()).arg(b->width()).arg(b->height()));
        }
        checkWindow(window, where);
    }
    static void addReceivers()
    {
        QSqlQuery q(AppCore::instance().database());
        for (int i = 1; i <= 3; ++i)
            q.exec(QStringLiteral("insert into ReceiverList ([全称], [联系人], [省], [市], [地址]) values "
                                  "('收件公司%1', '联系人%1', '江苏省', '南京市', '鼓楼区中山路%1号')").arg(i));
    }

    std::unique_ptr<Tfm_Main> main;
    QSet<QString> opened;
    int designs = 0;
    bool batchPrinted = false;
    QStringList problems;
    QStringList visited;
    int windows = 0;
    int depth = 0;
};

TEST_P(ScreenWalkTest, EveryFormFitsTheScreenAndShowsAllItsText)
{
    checkWindow(main.get(), QStringLiteral("main window"));
    if (windowsight::realScreen()) {
        // Restored from maximized, the main window can still be as small as the screen.
        const QRect frame = windowsight::xFrame(main.get()), client = main->geometry();
        const QSize least = main->minimumSizeHint().expandedTo(main->minimumSize())
                            + QSize(frame.width() - client.width(), frame.height() - client.height());
        EXPECT_LE(least.height(), availableScreenArea().height()) << "least main window " << least.height();
        EXPECT_LE(least.width(), availableScreenArea().width()) << "least main window " << least.width();
    }
    addReceivers();
    for (const char* command : {"m_new_diva", "m_new_kdd", "m_new_zp", "m_new_jzd", "m_new_dhd", "m_new_JKD",
                                "m_new_JWH", "m_new_Def"})
        checkBillForm(QString::fromLatin1(command));
    main->runCommand(QStringLiteral("m_CloseALL"));
    settle();
    for (const char* command :
         {"mDIVASearch", "mKDDSearch", "mZPSearch", "mJZDSearch", "mDHDSearch", "mJWHSearch", "mJKDSearch",
          "PersonalInfoManage", "nDesign", "nImpExp", "nTempManage", "BaseSet", "N21", "MenuSsSet", "N23",
          "mTemplateProperty", "mLockPrinter", "AboutSystem"}) {
        main->runCommand(QString::fromLatin1(command));
        settle();
    }
    EXPECT_GE(windows, 25);
    EXPECT_GE(designs, 9) << "design mode on every kind and from the menu";
    for (const char* form : {"Tfm_PersonManage", "Tfrm_PersonInfo", "TfmCheckDesign", "TfmTemplateDesigner",
                             "TfrmPrintOffset", "Tfm_PrintPreview", "TfrmMutiPrintDIVA", "TfrmMutiPrint",
                             "TfrmExportExcel", "TfrmCheckTypeMng", "TfrmBillImportExport", "TfmSearch_KDD",
                             "TfrmImport", "TfrmImportColumnCfg", "TfrmMatchAddr", "TfrmImportMatchDIVA",
                             "TfrmGridConfig", "TfrmInputValue"})
        EXPECT_TRUE(visited.contains(QString::fromLatin1(form))) << form << " not reached: " << visited.join(u' ').toStdString();
    EXPECT_TRUE(batchPrinted) << "the waybill batch list printed nothing";
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
}

// The login box, before the main window shows (as at start-up) and over it: it stands in the middle of the
// screen or of the main window, inside the screen, every button whole.
TEST_P(ScreenWalkTest, TheLoginBoxOpensInTheMiddle)
{
    for (const bool overMain : {false, true}) {
        const QString where = overMain ? QStringLiteral("login over the main window") : QStringLiteral("login at start-up");
        if (!overMain)
            main->hide();
        settle();
        QPoint centre;
        prompts->onModal = [&](QDialog* d) {
            QPointer<QDialog> dialog = d;
            d->show();
            settle();
            if (dialog) {
                for (const QString& p : windowsight::problems(dialog))
                    problem(where, p);
                checkCaptions(dialog, where);
                centre = windowsight::placedFrame(dialog).center();
                ++windows;
            }
            if (dialog)
                dialog->reject();
            settle();
            return int(QDialog::Rejected);
        };
        SystemForms::runLogin();
        settle();
        const QPoint expected = overMain ? windowsight::placedFrame(main.get()).center() : availableScreenArea().center();
        const QPoint off = centre - expected;
        if (qAbs(off.x()) > 40 || qAbs(off.y()) > 40)
            problem(where, QStringLiteral("centre %1,%2 is %3,%4 off").arg(centre.x()).arg(centre.y()).arg(off.x()).arg(off.y()));
        if (!overMain) {
            if (windowsight::realScreen())
                main->showMaximized();
            else
                main->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), ResourceWatch::kHangGuardMs));
            // The login centres on the main window as the program knows it; on a busy machine the maximised
            // frame reaches the program after the window is exposed, so the next login waits for it.
            const QPoint placed = windowsight::placedFrame(main.get()).center();
            QTest::qWaitFor([&] { return (main->frameGeometry().center() - placed).manhattanLength() <= 40; },
                            int(ResourceWatch::kHangGuardMs));
        }
    }
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n" << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWalkTest, ::testing::Values(QSize(1024, 768), QSize(1366, 900)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(ScreenFit, AWindowIsShrunkToTheScreenAndMovedInsideWithItsTitleBar)
{
    const QRect area(0, 0, 1024, 768);
    struct Case {
        QRect window, placed;
    } const cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},  // fits: left alone
        {{0, 0, 942, 869}, {0, 30, 942, 738}},         // too high: as high as the screen less the title bar
        {{-50, 10, 1069, 560}, {0, 30, 1024, 560}},    // too wide and up against the top
        {{900, 700, 300, 200}, {724, 568, 300, 200}},  // off the bottom right: moved in, not shrunk
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenFit::fitInside(c.window, area), c.placed) << c.window.x() << "," << c.window.y();
    // A frameless window needs no title bar.
    EXPECT_EQ(ScreenFit::fitInside({0, 0, 398, 239}, area, 0), QRect(0, 0, 398, 239));
}

TEST(ScreenFit, ControlsLargerThanTheScreenScrollInsideTheWindow)
{
    const Services saved = services();
    Services s = saved;
    s.screenSize = [] { return QSize(800, 600); };
    installServices(s);
    QDialog d;
    d.setObjectName("big");
    auto* wide = new QLabel("很宽的标签", &d);
    wide->setGeometry(0, 0, 1200, 20);
    auto* low = new QPushButton("确定", &d);
    low->setGeometry(10, 900, 80, 24);
    d.setFixedSize(1200, 930);
    ScreenFit::install();
    d.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(d.width(), 800);
    EXPECT_LE(d.height(), 570);
    EXPECT_GE(d.geometry().y(), 30);
    // The controls keep their size and place, inside a scroll area.
    EXPECT_EQ(wide->width(), 1200);
    EXPECT_EQ(low->pos(), QPoint(10, 900));
    EXPECT_TRUE(low->isVisibleTo(&d));
    EXPECT_NE(d.findChild<QScrollArea*>("screenFitScroll"), nullptr);
    installServices(saved);
}

} // namespace

namespace {

TEST(ScreenFit, ADialogOpensCentredOnItsWindowAndInsideTheScreen)
{
    const Services saved = services();
    Services s = saved;
    s.screenSize = [] { return QSize(1024, 768); };
    installServices(s);
    ScreenFit::install();
    QMainWindow main;
    main.setGeometry(200, 130, 700, 500);
    main.show();
    QWidget other;
    other.setGeometry(40, 60, 300, 300);
    other.show();
    struct Case {
        QWidget* parent;
        QSize size;
        QPoint centre; // where the dialog's centre goes
    } const cases[] = {
        {nullptr, {300, 200}, main.geometry().center()},  // no parent: the main window
        {&main, {300, 200}, main.geometry().center()},
        {&other, {200, 100}, other.geometry().center()},
    };
    for (const Case& c : cases) {
        QDialog d(c.parent);
        d.resize(c.size);
        d.show();
        QCoreApplication::processEvents();
        const QPoint off = d.geometry().center() - c.centre;
        EXPECT_LE(qAbs(off.x()), 2) << c.size.width();
        EXPECT_LE(qAbs(off.y()), ScreenFit::kTitleBar / 2 + 2) << c.size.width();
    }
    // With no window shown, a dialog without a parent stands in the middle of the screen.
    main.hide();
    other.hide();
    {
        QDialog alone;
        alone.resize(300, 200);
        alone.show();
        QCoreApplication::processEvents();
        const QPoint off = alone.geometry().center() - QRect(0, 0, 1024, 768).center();
        EXPECT_LE(qAbs(off.x()), 2);
        EXPECT_LE(qAbs(off.y()), ScreenFit::kTitleBar / 2 + 2);
    }
    main.show();
    other.show();
    // Centred on a window near the screen's corner, it still stands inside with its title bar.
    other.setGeometry(0, 30, 100, 80);
    QDialog big(&other);
    big.resize(500, 400);
    big.show();
    QCoreApplication::processEvents();
    // x and y are the frame's place; the title bar's room is above the client area.
    EXPECT_GE(big.frameGeometry().left(), 0);
    EXPECT_GE(big.frameGeometry().top(), 0);
    EXPECT_GE(big.geometry().top(), ScreenFit::kTitleBar);
    installServices(saved);
}

} // namespace
