/*
 * Gives a QLabel the look of a link and, on a left-button release inside it, emits Clicked and
 * opens its target through the platform shell. Entering the label swaps the palette's text colour
 * for ActiveColor, and leaving restores the colour saved on entry.
 */
#include "common/mUrlLabel.h"

#include "platform/Shell.h"

#include <QMouseEvent>

QString UrlLabelTarget(const QString& url, const QString& caption)
{
    const QString target = url.trimmed();
    return target.isEmpty() ? caption.trimmed() : target;
}

TmUrlLabel::TmUrlLabel(QWidget* parent) : QLabel(parent)
{
    SetFontColor(QColor(0x00, 0x00, 0xFF));
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // Keeps the horizontal alignment bits and replaces only the vertical ones.
    setAlignment((alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter);
}

void TmUrlLabel::SetURL(const QString& url)
{
    url_ = url;
    if (text() == objectName())
        setText(url);
}

QColor TmUrlLabel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TmUrlLabel::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TmUrlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label's rect means the press was dragged off, so nothing is emitted or
    // opened.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit Clicked();
    const QString target = UrlLabelTarget(url_, text());
    if (!target.isEmpty())
        Shell::OpenUrl(target);
}

void TmUrlLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    savedColor_ = FontColor();
    SetFontColor(ActiveColor);
}

void TmUrlLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (savedColor_.isValid())
        SetFontColor(savedColor_);
}
