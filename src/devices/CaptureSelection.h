#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// The rectangle dragged over the still, in the still's own pixels: the mouse positions over the box
// the still is stretched into are mapped to the picture and kept inside it.
class CaptureSelection {
public:
    // The box on screen and the still's size.
    void SetGeometry(const QSize& box, const QSize& picture);
    QPoint ToPicture(const QPoint& inBox) const;
    QPoint ToBox(const QPoint& inPicture) const;

    void MouseDown(const QPoint& inBox);
    void MouseMove(const QPoint& inBox);
    void MouseUp();
    void Clear();

    // Outline included; (0, 0) without a rectangle.
    QSize ShownSize() const;
    // What is saved: the inside of the outline; empty without a rectangle or when nothing is inside.
    QRect Inside() const;
    // The outline, corners ordered.
    QRect Outline() const;

    bool Dragging = false;
    bool FirstMove = false;
    bool SelectionShown = false;
    int SelLeft = 0, SelTop = 0, SelRight = 0, SelBottom = 0;

private:
    QSize box_, picture_;
};
