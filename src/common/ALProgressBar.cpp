/*
 * Draws a progress bar off-screen. The bar's full colouring, either a gradient or a tiled picture,
 * is cached in an image. Each paint copies that image, blanks the unfilled part with the
 * background colour, adds the border and the centred position text, and draws the result in one
 * step. The free functions compute gradient colours, the filled length and the unfilled rectangle
 * without needing a widget. Property setters mark the cached bar dirty and repaint, resizing marks
 * it dirty, and a new position only repaints.
 */
#include "common/ALProgressBar.h"

#include "common/MulDiv.h"

#include <QApplication>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

bool Horizontal(TProgressDirection d)
{
    return d == pdLeftToRight || d == pdRightToLeft;
}

// Colours a run of lines [from, from + n) counted from the start side, a to b.
void FillRun(QImage& image, TProgressDirection d, int from, int n, const QColor& a, const QColor& b)
{
    QPainter p(&image);
    const int w = image.width(), h = image.height();
    for (int k = 0; k < n; ++k) {
        const QColor c = GradientColor(a, b, k + 1, n);
        const int at = from + k;
        switch (d) {
        case pdLeftToRight: p.fillRect(at, 0, 1, h, c); break;
        case pdRightToLeft: p.fillRect(w - 1 - at, 0, 1, h, c); break;
        case pdTopToBottom: p.fillRect(0, at, w, 1, c); break;
        case pdBottomToTop: p.fillRect(0, h - 1 - at, w, 1, c); break;
        }
    }
}

}

QColor GradientColor(const QColor& a, const QColor& b, int i, int n)
{
    // When n < 1, every i fails this test and throws.
    if (i < 1 || i > n)
        throw std::out_of_range("ColorIndex can't be less than 1 or greater than " + std::to_string(n));
    // A one-line gradient is its first colour (MulDiv by zero would shift it by one).
    const auto step = [&](int from, int to) { return n == 1 ? from : from + MulDiv(i - 1, to - from, n - 1); };
    return QColor(step(a.red(), b.red()), step(a.green(), b.green()), step(a.blue(), b.blue()));
}

int FilledLength(int position, int min, int max, int length)
{
    // A position at or below min, an empty range or a non-positive length fills nothing.
    if (position <= min || max == min || length <= 0)
        return 0;
    // In 64 bits and in whole numbers: the ends of a range may lie 2³² apart, and a quotient taken
    // before the product misses exact halves.
    const std::int64_t range = std::llabs(std::int64_t(max) - min);
    const std::int64_t done = std::int64_t(position) - min;
    if (done >= range)
        return length;
    const std::int64_t product = done * length;  // below 2³² × 2³¹
    std::int64_t filled = product / range;
    const std::int64_t twiceRest = product % range * 2;
    // Halves round to even. With done 1 and range 4: length 2 gives product 2, filled 0 and
    // twiceRest 4 = range, and 0 is even, so the result stays 0. Length 6 gives product 6, filled
    // 1 and twiceRest 4, and 1 is odd, so the result becomes 2.
    if (twiceRest > range || (twiceRest == range && filled % 2 == 1))
        ++filled;
    return int(filled);
}

QRect UnfilledRect(const QSize& size, bool border, TProgressDirection direction, int filled)
{
    // A border takes one pixel from each side, which matches the "length − 2" that paintEvent
    // passes to FilledLength.
    const QRect inner = border ? QRect(QPoint(1, 1), size - QSize(2, 2)) : QRect(QPoint(0, 0), size);
    switch (direction) {
    // The filled part lies at the start side, so the unfilled rest begins filled pixels in. For
    // example, with a border and 10 filled left to right, it begins at x = 11.
    case pdLeftToRight: return inner.adjusted(filled, 0, 0, 0);
    case pdRightToLeft: return inner.adjusted(0, 0, -filled, 0);
    case pdTopToBottom: return inner.adjusted(0, filled, 0, 0);
    case pdBottomToTop: return inner.adjusted(0, 0, 0, -filled);
    }
    return inner;
}

QImage GradientImage(const QSize& size, TProgressDirection direction, TBarColorStyle style, const QColor& color1,
                     const QColor& color2, const QColor& color3)
{
    QImage image(size, QImage::Format_RGB32);
    // The fill with color1 is the whole picture for cs1Color, which neither branch below draws.
    image.fill(color1);
    const int length = Horizontal(direction) ? size.width() : size.height();
    if (style == cs2Colors)
        FillRun(image, direction, 0, length, color1, color2);
    else if (style == cs3Colors) {
        const int half = length / 2;
        FillRun(image, direction, 0, half, color1, color2);
        FillRun(image, direction, half, length - half, color2, color3);
    }
    return image;
}

TALProgressBar::TALProgressBar(QWidget* parent) : QWidget(parent)
{
    const QPalette palette = QApplication::palette();
    backgroundColor_ = palette.color(QPalette::Button);
    borderColor1_ = palette.color(QPalette::Dark);
    borderColor2_ = palette.color(QPalette::Light);
    // The whole control is drawn in one step from the off-screen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 20);
}

void TALProgressBar::SetPosition(int position)
{
    // A rejected or unchanged position returns here. An accepted one leaves barDirty_ alone, so
    // the cached bar is reused.
    if (position == position_ || position < min_ || position > max_)
        return;
    position_ = position;
    // repaint draws at once rather than queueing, so progress shows even inside a loop that never
    // returns to the event loop.
    repaint();
}

QImage TALProgressBar::barImage() const
{
    if (barBitmap_.isNull())
        return GradientImage(size(), direction_, style_, barColor1_, barColor2_, barColor3_);
    // The picture's transparent parts show the background colour.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(backgroundColor_);
    QPainter p(&image);
    p.drawTiledPixmap(image.rect(), barBitmap_);
    return image;
}

void TALProgressBar::drawBorder(QPainter& p) const
{
    const int w = width(), h = height();
    p.fillRect(1, 0, w - 1, 1, borderColor1_);
    p.fillRect(0, 0, 1, h - 1, borderColor1_);
    p.fillRect(0, h - 1, w - 1, 1, borderColor2_);
    p.fillRect(w - 1, 1, 1, h - 1, borderColor2_);
}

void TALProgressBar::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    // The cache is rebuilt when a setter or resize marked it dirty, or when its size no longer
    // matches the control.
    if (barDirty_ || bar_.size() != size()) {
        bar_ = barImage();
        barDirty_ = false;
    }
    // The cache is copied so it keeps the full bar for the next paint.
    QImage buffer = bar_.copy();
    QPainter p(&buffer);
    const int length = (Horizontal(direction_) ? width() : height()) - (showBorder_ ? 2 : 0);
    const int filled = FilledLength(position_, min_, max_, std::max(length, 0));
    p.fillRect(UnfilledRect(size(), showBorder_, direction_, filled), backgroundColor_);
    if (showBorder_)
        drawBorder(p);
    if (showPosText_) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        const QString text = PosText();
        // The text is centred by its advance width and line height. y is the top of the text line,
        // so adding the ascent gives the baseline.
        const int x = width() / 2 - fm.horizontalAdvance(text) / 2;
        const int y = height() / 2 - fm.height() / 2;
        p.drawText(x, y + fm.ascent(), text);
    }
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void TALProgressBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This only marks the bar; the paint that follows the resize rebuilds it at the new size.
    barDirty_ = true;
}

void TALProgressBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A font change affects only the text, so the cached bar is kept and a paint is just queued.
    if (event->type() == QEvent::FontChange)
        update();
}
