#pragma once
// Entry-box limits counted in GBK bytes (a Chinese character counts two), as the stored columns were sized.
// What the user types or pastes is cut at the limit, never inside a character; text the program puts into
// a box is left as it is.
#include <QObject>
#include <QString>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class GbkLengthValidator : public QValidator {
    Q_OBJECT
public:
    GbkLengthValidator(int maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_max; }

private:
    int m_max;
    // The text last seen, to tell what an edit inserted.
    mutable QString m_last;
};

// The longest start of the text that fits in maxBytes GBK bytes; a character is never split.
QString gbkLeft(const QString& s, int maxBytes);

void setGbkLimit(QLineEdit* edit, int maxBytes);
// An editable combo box: the limit goes on its line edit.
void setGbkLimit(QComboBox* box, int maxBytes);
// A multi-line box: a typed or pasted text is cut at the limit.
void setGbkLimit(QPlainTextEdit* edit, int maxBytes);
// The limit set on a line edit, an editable combo box or a multi-line box; 0 when it has none.
int gbkLimitOf(const QWidget* box);
// Puts text into a limited multi-line box without checking it.
void setLimitedPlainText(QPlainTextEdit* edit, const QString& text);
