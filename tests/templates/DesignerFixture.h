/*
 * Gives a test a live designer to work with the mouse and a database to check against. The test
 * calls open() first, which leaves the form showing and keeps it in one guarded pointer; the mouse
 * and button helpers use that pointer without testing it, so they have to come after. The SQL
 * helpers work on the application's own connection, so a test can set an item before opening the
 * designer and read its columns again afterwards. Teardown closes the form before the run folder
 * goes.
 */
#pragma once
// The print-position designer on a shipped cheque template (id 3) in a fresh run folder, driven with the
// mouse on its page and its buttons.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "templates/TemplateDesigner.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class DesignerTest : public RunFolderTest {
protected:
    static constexpr int kCheque = 3;

    void TearDown() override
    {
        if (form)
            form->close();
        // Runs any pending deleteLater() now, because no event loop follows that would do it, and
        // the form should be gone before the base class tears down the folder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunFolderTest::TearDown();
    }

    // The designer as design mode opens it: the id set, then shown modally (the test drives it while it shows).
    TfmTemplateDesigner* open(int id = kCheque)
    {
        // Returning 0 at once ends the modal call with the form still showing, so showDesigner()
        // comes back and the test body drives the form afterwards.
        prompts->onModal = [this](QDialog* d) {
            form = qobject_cast<TfmTemplateDesigner*>(d);
            d->resize(1400, 900);
            d->show();
            QCoreApplication::processEvents();
            return 0;
        };
        TfmTemplateDesigner::showDesigner(id);
        return form;
    }

    void sql(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, statement, values)) << q.lastError().text().toStdString();
    }
    // The column name is joined into the statement because an identifier cannot be bound. A
    // missing row gives a null QVariant, which number() turns into 0.
    QVariant value(const QString& column, const QString& item, int id = kCheque)
    {
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, QStringLiteral("select ") + column + QStringLiteral(" from ckControl where CheckTypeID = ? and CtlName = ?"),
                 {id, item});
        return q.next() ? q.value(0) : QVariant();
    }
    int number(const QString& column, const QString& item) { return value(column, item).toInt(); }
    void setItem(const QString& item, const QString& assignments, const QVariantList& values = {})
    {
        // Values bind by position, so those for the assignments come first: "CtlY = ?" with {5} on
        // item ZDJE binds 5, 3, ZDJE.
        QVariantList all = values;
        all << kCheque << item;
        sql(QStringLiteral("update ckControl set ") + assignments + QStringLiteral(" where CheckTypeID = ? and CtlName = ?"),
            all);
    }

    // A pixel of the box that no other box covers.
    QPoint pixelOf(TDesignerBox* box)
    {
        QGraphicsView* view = form->pageView();
        // Scrolling has to come before mapFromScene(), whose result depends on the scroll
        // position.
        view->ensureVisible(box, 0, 0);
        const QSize size = box->size();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // The half-pixel offset aims at the centre of each pixel, so rounding does not
                // pick a neighbour.
                const QPoint at = view->mapFromScene(box->scenePos() + QPointF(x + 0.5, y + 0.5));
                if (view->itemAt(at) == box)
                    return at;
            }
        }
        ADD_FAILURE() << "no free pixel on " << box->objectName().toStdString();
        return {};
    }
    void press(const QString& boxName)
    {
        TDesignerBox* b = form->box(boxName);
        ASSERT_TRUE(b) << boxName.toStdString();
        QTest::mouseClick(form->pageView()->viewport(), Qt::LeftButton, {}, pixelOf(b));
    }
    // Drags a box so that its top-left corner lands on the page pixel given.
    void drag(const QString& boxName, QPoint to)
    {
        TDesignerBox* b = form->box(boxName);
        ASSERT_TRUE(b) << boxName.toStdString();
        QWidget* vp = form->pageView()->viewport();
        const QPoint from = pixelOf(b);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        const QPoint target = form->pageView()->mapFromScene(QPointF(to));
        // The first move goes just past the drag threshold, 12 pixels when the distance is 10, so
        // that a drag has begun before the pointer jumps to the target.
        QTest::mouseMove(vp, from + QPoint(QApplication::startDragDistance() + 2, 0));
        QTest::mouseMove(vp, target);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, target);
        QCoreApplication::processEvents();
    }
    void click(const QString& buttonName)
    {
        auto* b = form->findChild<QPushButton*>(buttonName);
        ASSERT_TRUE(b) << buttonName.toStdString();
        b->click();
    }
    template <class T>
    T* control(const QString& name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    void severalMode() { control<QRadioButton>(QStringLiteral("rbSeveral"))->click(); }
    // Chooses items on the page in 多选 mode, in the order given.
    void choose(const QStringList& items)
    {
        severalMode();
        for (const QString& i : items)
            press(i);
    }

    // Turns null by itself when the form is deleted, so TearDown() can test it even after a test
    // has closed the designer.
    QPointer<TfmTemplateDesigner> form;
};
