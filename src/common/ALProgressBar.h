#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

enum TProgressDirection { pdLeftToRight, pdRightToLeft, pdBottomToTop, pdTopToBottom };
enum TBarColorStyle { cs1Color, cs2Colors, cs3Colors };

// Colour number i of n (1-based) of a gradient from a to b; std::out_of_range when i is outside 1..n.
QColor GradientColor(const QColor& a, const QColor& b, int i, int n);
// Pixels filled along a bar of the given length: (position − min) / |max − min| × length, halves to even.
int FilledLength(int position, int min, int max, int length);
// The unfilled part of a bar of this size (inside the border when there is one).
QRect UnfilledRect(const QSize& size, bool border, TProgressDirection direction, int filled);
// The bar's colours over the whole control, from its start side.
QImage GradientImage(const QSize& size, TProgressDirection direction, TBarColorStyle style, const QColor& color1,
                     const QColor& color2, const QColor& color3);

// A progress bar drawn with a two- or three-colour gradient or a tiled picture, with an optional
// border and the position as text in the middle.
class TALProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TALProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void SetMin(int v) { assign(min_, v); }
    int Max() const { return max_; }
    void SetMax(int v) { assign(max_, v); }
    int Position() const { return position_; }
    // A value equal to the current one or outside Min..Max is ignored.
    void SetPosition(int position);
    TProgressDirection Direction() const { return direction_; }
    void SetDirection(TProgressDirection v) { assign(direction_, v); }
    TBarColorStyle BarColorStyle() const { return style_; }
    void SetBarColorStyle(TBarColorStyle v) { assign(style_, v); }
    QColor BarColor1() const { return barColor1_; }
    void SetBarColor1(const QColor& v) { assign(barColor1_, v); }
    QColor BarColor2() const { return barColor2_; }
    void SetBarColor2(const QColor& v) { assign(barColor2_, v); }
    QColor BarColor3() const { return barColor3_; }
    void SetBarColor3(const QColor& v) { assign(barColor3_, v); }
    QPixmap BarBitmap() const { return barBitmap_; }
    void SetBarBitmap(const QPixmap& v) { assign(barBitmap_, v); }
    QColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const QColor& v) { assign(backgroundColor_, v); }
    bool ShowBorder() const { return showBorder_; }
    void SetShowBorder(bool v) { assign(showBorder_, v); }
    QColor BorderColor1() const { return borderColor1_; }
    void SetBorderColor1(const QColor& v) { assign(borderColor1_, v); }
    QColor BorderColor2() const { return borderColor2_; }
    void SetBorderColor2(const QColor& v) { assign(borderColor2_, v); }
    bool ShowPosText() const { return showPosText_; }
    void SetShowPosText(bool v) { assign(showPosText_, v); }
    QString PosTextPrefix() const { return prefix_; }
    void SetPosTextPrefix(const QString& v) { assign(prefix_, v); }
    QString PosTextSuffix() const { return suffix_; }
    void SetPosTextSuffix(const QString& v) { assign(suffix_, v); }

    // The text shown in the middle: prefix, position, suffix.
    QString PosText() const { return prefix_ + QString::number(position_) + suffix_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <class T>
    void assign(T& field, const T& value)
    {
        field = value;
        barDirty_ = true;
        repaint();
    }
    QImage barImage() const;
    void drawBorder(QPainter& p) const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    TProgressDirection direction_ = pdLeftToRight;
    TBarColorStyle style_ = cs3Colors;
    QColor barColor1_{0x00, 0x80, 0x00};
    QColor barColor2_{0xFF, 0xFF, 0x00};
    QColor barColor3_{0xFF, 0x00, 0x00};
    QPixmap barBitmap_;
    QColor backgroundColor_;
    bool showBorder_ = true;
    QColor borderColor1_;
    QColor borderColor2_;
    bool showPosText_ = true;
    QString prefix_;
    QString suffix_ = "%";

    // Rebuilt on every paint but those caused by a new position.
    bool barDirty_ = true;
    QImage bar_;
};
