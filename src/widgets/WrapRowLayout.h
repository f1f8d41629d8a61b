#pragma once
// A row of controls that wraps: laid out as a QHBoxLayout while its controls fit the width, else in rows,
// each control at its own size, a row taking what it can hold before the next begins. A vertical
// direction lays out as a QBoxLayout always does.
#include <QHBoxLayout>
#include <QList>

class WrapRowLayout : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect at;
    };
    bool horizontal() const;
    // The width one row of every shown control takes, margins included.
    int oneRowWidth() const;
    // Where each shown control goes in rows within rect; the height used.
    int flow(const QRect& rect, QList<Placed>* placed) const;
};
