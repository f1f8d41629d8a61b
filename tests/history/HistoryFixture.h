/*
 * Gives the history tests their shared tools: SQL helpers that seed and count rows, a fixture that
 * opens history forms and plays clicks on their grids, and free functions that type text and click
 * tree nodes. A test puts its rows in with addRow, opens a form with openForm and compares what
 * the grid shows with what the table holds. Forms opened this way are remembered in the fixture
 * and deleted before the base fixture is torn down. Dialogs raised meanwhile go through the
 * inherited prompts object, which records messages and holds the handler that answers a modal
 * dialog.
 */
#pragma once
// History rows in a fresh run folder, and the history forms driven as a user does.
#include "bankbills/DivaFixture.h"

#include "history/HistoryForm.h"
#include "history/SearchDIVA.h"
#include "widgets/DbGrid.h"
#include "widgets/InputValue.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWheelEvent>

namespace historytest {

using namespace Qt::StringLiterals;
using billtest::exec;
using billtest::scalar;

// Inserts one row; columns and values in pairs. Returns its 流水号.
inline int addRow(const QString& table, const QList<std::pair<QString, QVariant>>& columns)
{
    // Column names cannot be bound in SQL, so they are spliced in with brackets; the values go in
    // as parameters and need no quoting. Two pairs give ([a],[b]) values (?,?).
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        names << u'[' + name + u']';
        marks << u"?"_s;
        values << value;
    }
    exec(u"insert into "_s + table + u" ("_s + names.join(u',') + u") values ("_s + marks.join(u',') + u')', values);
    // The highest 流水号 is the new row's as long as the numbers rise with each insert.
    return scalar(u"select max([流水号]) from "_s + table).toInt();
}

inline int tableRows(const QString& table)
{
    return scalar(u"select count(*) from "_s + table).toInt();
}

class HistoryTest : public divatest::DivaTest {
public:
    void TearDown() override
    {
        // A test may delete a form itself: its QPointer then reads null, and deleting null does
        // nothing.
        for (QPointer<THistoryForm>& f : forms)
            delete f.data();
        forms.clear();
        divatest::DivaTest::TearDown();
    }

    template <class Form>
    Form* openForm()
    {
        auto* f = new Form;
        forms << QPointer<THistoryForm>(f);
        f->show();
        settle();
        return f;
    }

    // The grid's values of a column, top to bottom.
    static QStringList column(const THistoryForm* f, const QString& field)
    {
        QStringList out;
        const int c = f->DBGrid1->fieldIndex(field);
        const int n = f->DBGrid1->model() ? f->DBGrid1->model()->rowCount() : 0;
        for (int r = 0; r < n; ++r)
            out << f->DBGrid1->value(r, c).toString();
        return out;
    }
    static int shownRows(const THistoryForm* f)
    {
        return f->DBGrid1->model() ? f->DBGrid1->model()->rowCount() : 0;
    }
    // A left click on a row of the grid, with the modifiers held for that click.
    static void clickRow(THistoryForm* f, int row, Qt::KeyboardModifiers modifiers = {}, bool twice = false)
    {
        // visualRect gives viewport coordinates, so the click has to be sent to the viewport and
        // not to the grid.
        QWidget* vp = f->DBGrid1->viewport();
        const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(row, 1));
        if (twice)
            QTest::mouseDClick(vp, Qt::LeftButton, modifiers, cell.center());
        else
            QTest::mouseClick(vp, Qt::LeftButton, modifiers, cell.center());
        settle();
    }
    static QList<int> selected(const THistoryForm* f) { return f->DBGrid1->selectedRowsInOrder(); }

    QStringList captions() const
    {
        QStringList out;
        for (const PromptRecord& r : prompts->records)
            if (r.kind == u"message"_s)
                out << r.caption;
        return out;
    }

    // Answers the next value prompt with a text.
    void answerValue(const QString& text)
    {
        // The text is captured by value because the prompt opens after this method has returned.
        prompts->onModal = [text](QDialog* d) {
            if (auto* input = qobject_cast<TfrmInputValue*>(d)) {
                input->edtValue->setEditText(text);
                input->btOKClick();
                return input->result();
            }
            return int(QDialog::Rejected);
        };
    }

    QList<QPointer<THistoryForm>> forms;
};

} // namespace historytest

namespace historytest {

// Typing into a box of a history form: ASCII key by key, Chinese from the input method.
inline void typeText(QWidget* w, const QString& text)
{
    // An editable combo box takes its typing in the inner line edit, so focus and keys go there.
    // The old text is selected first and the new text replaces it; an empty text types nothing and
    // leaves the old one standing.
    QWidget* target = w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        target = combo->lineEdit();
    target->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    // One character outside ASCII sends the whole text as a single input method commit.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(target, text);
    } else {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(target, &e);
    }
    QApplication::processEvents();
}

inline void clickNode(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Scrolling comes first, so that the item's rectangle lies inside the viewport when it is
    // clicked.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    billtest::BillFormTest::settle();
}

} // namespace historytest

namespace historytest {

inline QColor boxColourOf(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace historytest
