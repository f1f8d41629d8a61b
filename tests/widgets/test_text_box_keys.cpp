// Which focused controls keep select-all for themselves.
#include "widgets/TextBoxKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(TextBoxKeys, SelectAllStaysOnlyInABoxThatHoldsText)
{
    struct Case {
        const char* what;
        std::function<QWidget*()> make;
        bool stays;
    };
    // Adding the first item to an empty combo box selects it and puts its text into the edit line,
    // so setEditText comes after addItem; otherwise the empty editable case would hold 甲. For a
    // fixed box the text argument is ignored.
    const auto combo = [](bool editable, const QString& text) {
        auto* c = new QComboBox;
        c->setEditable(editable);
        c->addItem(QStringLiteral("甲"));
        if (editable)
            c->setEditText(text);
        return c;
    };
    // Functions make the widgets, so each one exists only during its own round. Read-only text
    // still keeps the key, as does a multi-line box holding just a line break, while the spin
    // boxes do not keep it although they show a value.
    const Case cases[] = {
        {"line edit with text", [] { return new QLineEdit(QStringLiteral("abc")); }, true},
        {"empty line edit", [] { return new QLineEdit; }, false},
        {"read-only line edit with text",
         [] {
             auto* e = new QLineEdit(QStringLiteral("壹佰元"));
             e->setReadOnly(true);
             return e;
         },
         true},
        {"editable combo box with text", [&] { return combo(true, QStringLiteral("工商银行")); }, true},
        {"empty editable combo box", [&] { return combo(true, QString()); }, false},
        {"combo box's own line edit with text", [&] { return combo(true, QStringLiteral("乙"))->lineEdit(); }, true},
        {"fixed combo box", [&] { return combo(false, QString()); }, false},
        {"multi-line box with text", [] { return new QPlainTextEdit(QStringLiteral("备注")); }, true},
        {"multi-line box with a blank line only", [] { return new QPlainTextEdit(QStringLiteral("\n")); }, true},
        {"empty multi-line box", [] { return new QPlainTextEdit; }, false},
        {"rich text box with text", [] { return new QTextEdit(QStringLiteral("附言")); }, true},
        {"date spin box", [] { return new QDateEdit(QDate(2026, 12, 14)); }, false},
        {"number spin box", [] { return new QSpinBox; }, false},
        {"button", [] { return new QPushButton(QStringLiteral("确定")); }, false},
        {"no focus", [] { return nullptr; }, false},
    };
    for (const Case& c : cases) {
        // This is null for the last row, where nothing has the focus: the function under test has
        // to accept null, and the owner then deletes nothing.
        QWidget* w = c.make();
        // A combo box's line edit belongs to the combo box.
        std::unique_ptr<QWidget> owner(w && qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w);
        EXPECT_EQ(selectAllStaysInBox(w), c.stays) << c.what;
    }
}

} // namespace
