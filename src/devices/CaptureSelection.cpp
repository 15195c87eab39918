/*
 * Tracks a rectangle dragged with the mouse over a stretched still, and keeps its corners in the
 * still's own pixels. SetGeometry must come first: until both sizes are non-empty, every mapping
 * gives (0, 0). MouseDown anchors both corners at the press, and MouseMove moves the right-bottom
 * corner. MouseUp orders the corners only when a move happened. Outline, ShownSize and Inside then
 * read the stored corners.
 */
#include "devices/CaptureSelection.h"

#include <algorithm>
#include <utility>

void CaptureSelection::SetGeometry(const QSize& box, const QSize& picture)
{
    box_ = box;
    picture_ = picture;
}

QPoint CaptureSelection::ToPicture(const QPoint& p) const
{
    if (box_.isEmpty() || picture_.isEmpty())
        return {};
    const auto map = [](int v, int from, int to) {
        // Scales by the ratio of the two sizes in 64-bit arithmetic so the product fits, then
        // clamps into the picture. With a box 200 wide and a picture 100 wide, x = 150 gives 75,
        // and x = 200 gives 100, which is clamped to 99.
        return std::clamp(int(qint64(v) * to / from), 0, to - 1);
    };
    return {map(p.x(), box_.width(), picture_.width()), map(p.y(), box_.height(), picture_.height())};
}

QPoint CaptureSelection::ToBox(const QPoint& p) const
{
    if (box_.isEmpty() || picture_.isEmpty())
        return {};
    // Not clamped: a picture point maps back to the box by the inverse ratio, truncated toward
    // zero.
    return {int(qint64(p.x()) * box_.width() / picture_.width()), int(qint64(p.y()) * box_.height() / picture_.height())};
}

void CaptureSelection::MouseDown(const QPoint& inBox)
{
    SelectionShown = false;
    Dragging = true;
    const QPoint p = ToPicture(inBox);
    SelLeft = SelRight = p.x();
    SelTop = SelBottom = p.y();
    FirstMove = true;
}

void CaptureSelection::MouseMove(const QPoint& inBox)
{
    if (!Dragging)
        return;
    const QPoint p = ToPicture(inBox);
    SelRight = p.x();
    SelBottom = p.y();
    FirstMove = false;
    SelectionShown = true;
}

void CaptureSelection::MouseUp()
{
    Dragging = false;
    // A click without a move leaves the corners as they are and shows no rectangle.
    if (!SelectionShown)
        return;
    if (SelLeft > SelRight)
        std::swap(SelLeft, SelRight);
    if (SelTop > SelBottom)
        std::swap(SelTop, SelBottom);
}

void CaptureSelection::Clear()
{
    Dragging = FirstMove = SelectionShown = false;
    SelLeft = SelTop = SelRight = SelBottom = 0;
}

QRect CaptureSelection::Outline() const
{
    return QRect(QPoint(std::min(SelLeft, SelRight), std::min(SelTop, SelBottom)),
                 QPoint(std::max(SelLeft, SelRight), std::max(SelTop, SelBottom)));
}

QSize CaptureSelection::ShownSize() const
{
    if (!SelectionShown)
        return {0, 0};
    const QRect o = Outline();
    // Width and height are corner differences: corners (10, 5) and (30, 20) give (20, 15).
    return {o.right() - o.left(), o.bottom() - o.top()};
}

QRect CaptureSelection::Inside() const
{
    // Takes one pixel off each side, so a shown size of (20, 15) gives an inside of (18, 13) that
    // starts one pixel right and down of the outline. A size of 2 or less either way, or no
    // rectangle at all, gives an empty rectangle.
    const QSize size = ShownSize() - QSize(2, 2);
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    return QRect(Outline().topLeft() + QPoint(1, 1), size);
}
