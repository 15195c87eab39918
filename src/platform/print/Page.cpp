/*
 * Builds print::Item values of each kind, setting only the members that kind uses and leaving the
 * rest at the Item defaults. Page can also give tests its text items back. Text from a point uses
 * an empty box, which paintText treats as the text's top-left corner.
 */
#include "platform/print/Page.h"

namespace print {

Item Text(const QRectF& box, const QString& text, const TextStyle& style)
{
    Item item;
    item.box = box;
    item.text = text;
    item.style = style;
    return item;
}

Item Text(const QPointF& topLeft, const QString& text, const TextStyle& style)
{
    return Text(QRectF(topLeft, QSizeF()), text, style);
}

// QRectF from two points keeps them as given, without normalising. PaintPage draws from top-left
// to bottom-right, so the line runs from `from` to `to` even when `to` lies left of or above it.
Item Line(const QPointF& from, const QPointF& to, double pen)
{
    Item item;
    item.kind = Item::Kind::Line;
    item.box = QRectF(from, to);
    item.pen = pen;
    return item;
}

Item Frame(const QRectF& box, double pen)
{
    Item item;
    item.kind = Item::Kind::Frame;
    item.box = box;
    item.pen = pen;
    return item;
}

Item Fill(const QRectF& box)
{
    Item item;
    item.kind = Item::Kind::Fill;
    item.box = box;
    return item;
}

Item Picture(const QRectF& box, const QImage& picture)
{
    Item item;
    item.kind = Item::Kind::Picture;
    item.box = box;
    item.picture = picture;
    return item;
}

QStringList Page::Texts() const
{
    QStringList out;
    for (const Item& item : items)
        if (item.kind == Item::Kind::Text)
            out << item.text;
    return out;
}

// Returns a pointer into items, which stays valid only while the page's list is unchanged.
const Item* Page::Find(const QString& text) const
{
    for (const Item& item : items)
        if (item.kind == Item::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

}
