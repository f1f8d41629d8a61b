#pragma once
// Parts of the print-position designer that its form's builder and its behaviour share.
#include <QGraphicsObject>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <functional>

// The page surface: white paper, the guide picture stretched over it; a click reports its pixel size.
class TDesignerPage : public QGraphicsObject {
public:
    TDesignerPage(std::function<void()> clicked) : m_clicked(std::move(clicked)) { setZValue(-1); }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(m_size)); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(boundingRect(), Qt::white);
        if (!m_picture.isNull())
            painter->drawPixmap(boundingRect().toRect(), m_picture);
        painter->setPen(Qt::gray);
        painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
    }
    void setSize(QSize size)
    {
        prepareGeometryChange();
        m_size = size;
    }
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        update();
    }
    const QPixmap& picture() const { return m_picture; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_clicked)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
    QSize m_size;
    QPixmap m_picture;
};

// The group chooser's choice of no group.
inline const QString kNoDesignerGroup = QStringLiteral("请选择分组");
