#pragma once
// A box that shows a hint in place of a value (the payee's "单击我或红圈选择收款人...:)"): the hint is replaced,
// never typed into. Entering the box by a click or by Tab while it shows the hint selects the hint whole, so
// the first key replaces it; an edit that still lands inside the hint (a paste at a caret the user moved)
// keeps only what the user put in.
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

class HintBox : public QObject {
public:
    HintBox(QComboBox* box, QString hint);

    bool showsHint() const;
    // The text the user meant, given the box's text after an edit; the box is set to it.
    QString edited(const QString& now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Selects the hint once the box has finished taking the focus or the click.
    void selectHintLater();

    QLineEdit* m_edit;
    QString m_hint;
    QString m_before;
};
