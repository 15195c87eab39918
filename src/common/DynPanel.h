#pragma once
#include <QColor>
#include <QFrame>
#include <QPixmap>

class QLabel;

// A panel with a button bar along its top or left edge; clicking the bar collapses the panel to
// the bar and expands it again. Panels of the same parent stacked below it (bar on top) or beside
// it (bar at the left) close up as it changes size.
class TDynPanel : public QFrame {
    Q_OBJECT
public:
    enum TButtonAlign { alTop, alLeft };
    Q_ENUM(TButtonAlign)

    explicit TDynPanel(QWidget* parent = nullptr);

    bool Expand() const { return expand_; }
    void SetExpand(bool expand);
    bool Collapsable() const { return collapsable_; }
    void SetCollapsable(bool collapsable);
    TButtonAlign ButtonAlign() const { return align_; }
    void SetButtonAlign(TButtonAlign align);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int height);
    QColor ButtonColor() const { return buttonColor_; }
    void SetButtonColor(const QColor& color);
    QString ButtonLabel() const;
    void SetButtonLabel(const QString& text);
    QPixmap ExtendImage() const { return extendImage_; }
    void SetExtendImage(const QPixmap& image);
    QPixmap DescendImage() const { return descendImage_; }
    void SetDescendImage(const QPixmap& image);
    bool Dragable() const { return dragable_; }
    void SetDragable(bool dragable);

    // The bar, for the form that wants to look at it.
    QWidget* Bar() const { return bar_; }

signals:
    // Raised with the new state before the panel changes size.
    void OnExpend(TDynPanel* sender, bool expand);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onTop() const { return align_ == alTop; }
    int barThickness() const;
    void clickAt(const QPoint& pos, Qt::MouseButton button);
    void layoutBar();
    void showImage();
    void chooseCursor();
    void moveNeighbours(const QRect& old, int change);

    QFrame* bar_;
    QLabel* label_;
    QString labelText_ = "Caption";
    QLabel* image_;
    bool expand_ = true;
    bool collapsable_ = true;
    TButtonAlign align_ = alLeft;
    int buttonWidth_ = 18;
    int buttonHeight_ = 18;
    QColor buttonColor_;
    QPixmap extendImage_;
    QPixmap descendImage_;
    bool dragable_ = true;
    int expandedHeight_;
    int expandedWidth_;
};
