#pragma once
// A drop-down list of titles taken from a file (an import's column titles): as wide as its longest title up to
// a cap, so that no title can make its window wider than a screen. A longer title shows elided in the box;
// the box's tooltip and its popup, as wide as the screen allows, show it whole.
#include <QComboBox>

class CappedList : public QComboBox {
public:
    explicit CappedList(QWidget* parent = nullptr);
    // The cap, in Chinese characters.
    static constexpr int kMaxChars = 20;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
    bool event(QEvent* e) override;

private:
    int capWidth() const;
};
