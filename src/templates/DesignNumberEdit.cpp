/*
 * Keeps the value an editor was loaded with apart from the text on screen, and lets one flag,
 * m_edited, decide which of the two counts. load() and setNumber() clear the flag, the user's
 * typing sets it, and saveValue() and number() go by it.
 */
#include "templates/DesignNumberEdit.h"

#include <QKeyEvent>

#include <cmath>

DesignNumberEdit::DesignNumberEdit(const QString& name, DesignValues::Range range, bool keyFilter, QWidget* parent)
    : QLineEdit(parent), m_range(range), m_keyFilter(keyFilter)
{
    setObjectName(name);
    // textEdited fires for the user's changes only, not for setText(), so load() does not mark its
    // own text as edited.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

void DesignNumberEdit::load(const QVariant& value)
{
    load(value, value.isNull() ? QString() : value.toString());
}

void DesignNumberEdit::load(const QVariant& value, const QString& shown)
{
    m_loaded = value;
    m_edited = false;
    setText(shown);
}

void DesignNumberEdit::setNumber(double value)
{
    // A value the form worked out is exact: only typed numbers are held to the range.
    const QVariant v = value == std::floor(value) ? QVariant(qlonglong(value)) : QVariant(value);
    load(v, v.toString());
}

std::optional<QVariant> DesignNumberEdit::saveValue() const
{
    return DesignValues::savedValue(m_loaded, m_edited, text(), m_range);
}

std::optional<int> DesignNumberEdit::number() const
{
    // An untouched value is rounded but not held to the range: 12.5 gives 13, an empty one
    // nothing.
    if (!m_edited) {
        bool ok = false;
        const double v = m_loaded.toString().toDouble(&ok);
        return ok ? std::optional<int>(int(std::lround(v))) : std::nullopt;
    }
    const auto v = DesignValues::typedNumber(text(), m_range);
    if (!v)
        return std::nullopt;
    return int(std::lround(v->toDouble()));
}

void DesignNumberEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    const QString t = event->text();
    // Backspace and other control characters are not printable, so they pass the filter.
    const bool typed = !t.isEmpty() && t.at(0).isPrint();
    if (m_keyFilter && typed && !(t.at(0).isDigit() && t.at(0).unicode() < 0x80) && t != QLatin1String(".")) {
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DesignNumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit left();
}
