/*
 * Gives the Alt letters of buttons in a claimed area precedence over shortcuts elsewhere. claim
 * marks the area with a property and installs one application-wide filter. For an Alt key the
 * filter asks buttonFor twice: at the shortcut override, to keep the key from the shortcut map,
 * and at the key press that follows, to click the button.
 */
#include "widgets/LocalMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

const char* const kClaimed = "localMnemonics";

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        // Once, where the key arrives, not again on its way up the parents.
        if (watched != focus || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        QAbstractButton* button = LocalMnemonics::buttonFor(focus, key->key());
        if (!button)
            return false;
        // Taken from the shortcut map, the key comes back as a key press, which clicks the button.
        if (event->type() == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        button->click();
        return true;
    }
};

} // namespace

namespace LocalMnemonics {

void claim(QWidget* area)
{
    // Created on the first claim and shared by later ones; a second filter would click the button
    // twice. The application object must already exist.
    static Filter* filter = [] {
        auto* f = new Filter(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
    area->setProperty(kClaimed, true);
}

QAbstractButton* buttonFor(QWidget* focus, int key)
{
    // The search starts at the focus widget itself and stops at the nearest claimed ancestor.
    QWidget* area = focus;
    while (area && !area->property(kClaimed).toBool())
        area = area->parentWidget();
    if (!area || key == 0)
        return nullptr;
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : area->findChildren<QAbstractButton*>()) {
        // findChildren also reaches into dialogs parented to the area; the window comparison
        // leaves their buttons out.
        if (!b->isVisible() || !b->isEnabled() || b->window() != area->window())
            continue;
        // A text "确 定(&Y)" gives Alt+Y, whose key part is compared with the pressed key.
        const QKeySequence letter = QKeySequence::mnemonic(b->text());
        if (letter.isEmpty() || letter[0].key() != Qt::Key(key))
            continue;
        if (found)
            return nullptr;
        found = b;
    }
    return found;
}

} // namespace LocalMnemonics
