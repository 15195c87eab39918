#pragma once
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>

// Which parts of a child's geometry follow the panel's size.
struct AutoChildSwitches {
    bool posLeft = false;
    bool width = false;
    bool posTop = false;
    bool height = false;
};

// A child's geometry for the panel's current size, from its geometry when the form was loaded.
QRect AutoChildRect(const QRect& design, const QSize& designPanel, const QSize& current, AutoChildSwitches on);

// A panel that keeps its children in proportion as it is resized. The form calls Loaded() once
// it has placed the children at their designed geometry (later calls change nothing); children
// added after that are left alone.
class TAutoPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool AutoChildPosLeft MEMBER AutoChildPosLeft)
    Q_PROPERTY(bool AutoChildWidth MEMBER AutoChildWidth)
    Q_PROPERTY(bool AutoChildPosTop MEMBER AutoChildPosTop)
    Q_PROPERTY(bool AutoChildHeight MEMBER AutoChildHeight)
public:
    explicit TAutoPanel(QWidget* parent = nullptr);

    bool AutoChildPosLeft = false;
    bool AutoChildWidth = false;
    bool AutoChildPosTop = false;
    bool AutoChildHeight = false;

    // Takes the design geometry: the panel's size and that of every child present now.
    void Loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct DesignChild {
        QPointer<QWidget> widget;
        QRect rect;
    };
    bool loaded_ = false;
    QSize designSize_;
    QList<DesignChild> designChildren_;
};
