/*
 * Keeps a panel's children in proportion to the panel. Loaded records the panel's size and each
 * child's geometry once. Every later resize recomputes each recorded child from those design
 * values, never from its current geometry, so rounding never accumulates. An axis is scaled only
 * when its position switch is on; its extent switch then decides between scaling the extent and
 * keeping it centred.
 */
#include "common/AutoPnl.h"

#include "common/MulDiv.h"

namespace {

// One axis: position and extent for the current panel extent.
void Scale(int designPos, int designExtent, int designPanel, int current, bool scaleExtent, int& pos, int& extent)
{
    if (scaleExtent) {
        // For example, design left 50 and width 100 in a panel designed 200 wide, now 300, give
        // left 75 and width 150.
        pos = MulDiv(designPos, current, designPanel);
        extent = MulDiv(designExtent, current, designPanel);
        return;
    }
    // The child keeps its extent; its centre moves with the panel.
    const double ratio = double(current) / designPanel;
    // For example, left 50, width 100, panel 200 → 300: ratio 1.5, so pos is 75 + (150 − 100) / 2
    // = 100. The width stays 100, and the centre moves from 100 to 150.
    pos = RoundHalfEven(designPos * ratio + (designExtent * ratio - designExtent) / 2);
    extent = designExtent;
}

}

QRect AutoChildRect(const QRect& design, const QSize& designPanel, const QSize& current, AutoChildSwitches on)
{
    int left = design.left(), width = design.width(), top = design.top(), height = design.height();
    // A zero design extent is skipped, since scaling divides by it.
    if (on.posLeft && designPanel.width() > 0)
        Scale(design.left(), design.width(), designPanel.width(), current.width(), on.width, left, width);
    if (on.posTop && designPanel.height() > 0)
        Scale(design.top(), design.height(), designPanel.height(), current.height(), on.height, top, height);
    return QRect(left, top, width, height);
}

TAutoPanel::TAutoPanel(QWidget* parent) : QFrame(parent) {}

void TAutoPanel::Loaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    designSize_ = size();
    designChildren_.clear();
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            designChildren_.append({w, w->geometry()});
}

void TAutoPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!loaded_ || !(AutoChildPosLeft || AutoChildPosTop))
        return;
    const AutoChildSwitches on{AutoChildPosLeft, AutoChildWidth, AutoChildPosTop, AutoChildHeight};
    for (const DesignChild& c : designChildren_)
        if (c.widget)
            c.widget->setGeometry(AutoChildRect(c.rect, designSize_, size(), on));
}
