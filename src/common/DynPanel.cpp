/*
 * Implements a collapsible panel whose child frame bar_ lies along the top or left edge and
 * carries a caption label and a state image. A left press on the bar toggles SetExpand; the press
 * is caught by the event filter or by the panel's own mouse handler. SetExpand resizes the panel
 * either to the bar plus three pixels or back to its remembered expanded size, then shifts aligned
 * sibling panels by the change. layoutBar places the bar, label and image again whenever
 * alignment, size or caption change, and resizeEvent keeps the remembered size current while
 * expanded.
 */
#include "common/DynPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

TDynPanel::TDynPanel(QWidget* parent)
    : QFrame(parent), bar_(new QFrame(this)), label_(new QLabel("Caption", bar_)), image_(new QLabel(bar_)),
      buttonColor_(QApplication::palette().color(QPalette::Midlight))
{
    setFrameShape(QFrame::NoFrame);
    resize(161, 81);
    // The panel starts expanded, so the first remembered size is the initial one.
    expandedHeight_ = height();
    expandedWidth_ = width();

    bar_->setFrameShape(QFrame::NoFrame);
    bar_->setLineWidth(1);
    bar_->setCursor(Qt::PointingHandCursor);
    bar_->setAutoFillBackground(true);
    bar_->installEventFilter(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    image_->setScaledContents(true);
    SetButtonColor(buttonColor_);
    layoutBar();
    chooseCursor();
}

int TDynPanel::barThickness() const
{
    // A panel that is not collapsable has no bar, so clickAt finds no bar region.
    if (!collapsable_)
        return 0;
    return onTop() ? buttonHeight_ : buttonWidth_;
}

void TDynPanel::SetExpand(bool expand)
{
    if (expand == expand_)
        return;
    // The old geometry is kept to measure how far neighbours must shift.
    emit OnExpend(this, expand);
    const QRect old = geometry();
    if (!expand) {
        // The size just before collapsing is saved so that expanding restores it.
        expandedHeight_ = height();
        expandedWidth_ = width();
    }
    expand_ = expand;
    if (onTop())
        resize(width(), expand ? expandedHeight_ : barThickness() + 3);
    else
        resize(expand ? expandedWidth_ : barThickness() + 3, height());
    showImage();
    chooseCursor();
    // The change is positive when expanding and negative when collapsing, and neighbours move by
    // the same amount.
    moveNeighbours(old, onTop() ? height() - old.height() : width() - old.width());
}

void TDynPanel::moveNeighbours(const QRect& old, int change)
{
    if (change == 0 || !parentWidget())
        return;
    for (QObject* o : parentWidget()->children()) {
        auto* p = qobject_cast<TDynPanel*>(o);
        if (!p || p == this)
            continue;
        const QRect g = p->geometry();
        // Only sibling panels move: those in the same column (same left and width) below the old
        // bottom, or in the same row to the right.
        if (onTop() && g.left() == old.left() && g.width() == old.width() && g.top() > old.bottom())
            p->move(g.left(), g.top() + change);
        else if (!onTop() && g.top() == old.top() && g.height() == old.height() && g.left() > old.right())
            p->move(g.left() + change, g.top());
    }
}

void TDynPanel::SetCollapsable(bool collapsable)
{
    collapsable_ = collapsable;
    layoutBar();
}

void TDynPanel::SetButtonAlign(TButtonAlign align)
{
    align_ = align;
    layoutBar();
}

void TDynPanel::SetButtonWidth(int width)
{
    // Zero or negative sizes are ignored, keeping the bar at least one pixel thick.
    if (width <= 0)
        return;
    buttonWidth_ = width;
    layoutBar();
}

void TDynPanel::SetButtonHeight(int height)
{
    if (height <= 0)
        return;
    buttonHeight_ = height;
    layoutBar();
}

void TDynPanel::SetButtonColor(const QColor& color)
{
    buttonColor_ = color;
    QPalette p = bar_->palette();
    p.setColor(QPalette::Window, color);
    bar_->setPalette(p);
}

QString TDynPanel::ButtonLabel() const
{
    return labelText_;
}

void TDynPanel::SetButtonLabel(const QString& text)
{
    labelText_ = text;
    layoutBar();
}

namespace {

// The caption down a left bar: one character a line.
QString OneCharacterALine(const QString& text)
{
    QStringList lines;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair stays on one line so that a character outside the basic plane is not
        // split, and i steps past its low half.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        lines << text.mid(i, n);
        i += n - 1;
    }
    return lines.join('\n');
}

int CharacterCount(const QString& text)
{
    // Counts code points, so the label height matches the lines that OneCharacterALine makes.
    return int(text.toUcs4().size());
}

}

void TDynPanel::SetExtendImage(const QPixmap& image)
{
    extendImage_ = image;
    showImage();
}

void TDynPanel::SetDescendImage(const QPixmap& image)
{
    descendImage_ = image;
    showImage();
}

void TDynPanel::SetDragable(bool dragable)
{
    dragable_ = dragable;
    chooseCursor();
}

void TDynPanel::layoutBar()
{
    const int thickness = barThickness();
    bar_->setVisible(collapsable_);
    // The image is square and 2 pixels smaller than the bar, for example 16 for the default 18. It
    // is never negative when there is no bar.
    const int imageSize = std::max(thickness - 2, 0);
    if (onTop()) {
        bar_->setGeometry(0, 0, width(), thickness);
        label_->setWordWrap(false);
        label_->setText(labelText_);
        label_->move(20, 3);
        label_->adjustSize();
        image_->setGeometry(bar_->width() - imageSize - 3, 1, imageSize, imageSize);
    } else {
        bar_->setGeometry(0, 0, thickness, height());
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label_->setText(OneCharacterALine(labelText_));
        // The label gets 17 pixels per character plus one spare line, starting 30 down; a
        // 4-character caption is 85 pixels tall.
        label_->setGeometry(3, 30, 17, 17 * CharacterCount(labelText_) + 17);
        image_->setGeometry(1, 1, imageSize, imageSize);
    }
    // Raised so that the bar stays above child widgets placed over it.
    bar_->raise();
    showImage();
}

void TDynPanel::showImage()
{
    image_->setPixmap(expand_ ? extendImage_ : descendImage_);
}

void TDynPanel::chooseCursor()
{
    const int extent = onTop() ? height() : width();
    // A draggable panel larger than its bar keeps the default cursor. Otherwise the whole panel
    // shows the open hand.
    if (dragable_ && extent > barThickness())
        unsetCursor();
    else
        setCursor(Qt::OpenHandCursor);
}

void TDynPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutBar();
    // Only an expanded size is remembered, so the collapsed geometry never replaces the size to
    // restore.
    if (expand_) {
        expandedHeight_ = height();
        expandedWidth_ = width();
    }
    chooseCursor();
}

void TDynPanel::clickAt(const QPoint& pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !collapsable_)
        return;
    // Only a press within the bar's thickness toggles. With a left bar of 18, that is x from 0 to
    // 17.
    if ((onTop() ? pos.y() : pos.x()) < barThickness())
        SetExpand(!expand_);
}

void TDynPanel::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    clickAt(event->position().toPoint(), event->button());
}

bool TDynPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The bar swallows its presses. Mapping the press into the panel's coordinates lets
        // clickAt test it against the bar's thickness.
        clickAt(bar_->mapToParent(e->position().toPoint()), e->button());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
