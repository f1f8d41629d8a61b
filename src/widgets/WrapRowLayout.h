#pragma once
// A row of controls that wraps: laid out as a QHBoxLayout while its controls fit the width, else in rows,
// each control at its own size, the rows as even as their number allows. A vertical
// direction lays out as a QBoxLayout always does.
#include <QHBoxLayout>
#include <QList>

class QWidget;

class WrapRowLayout : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    // Adds controls that wrap as one, such as a caption with its box and buttons; box, when given, takes
    // the group's spare width.
    QHBoxLayout* addGroup(const QList<QWidget*>& controls, int stretch = 0, QWidget* box = nullptr);

    // A window's layout counts a wrapped row as one line in its least height: the window keeps the least
    // height its column of items takes at its present width, so that wrapped rows never cover the rest.
    static void keepLeastHeight(QWidget* window);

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
