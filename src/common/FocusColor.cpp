#include "common/FocusColor.h"

#include <QColor>
#include <QEvent>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace {

// The palette with every brush of every group set: a widget given it keeps this very palette rather
// than a new copy, so that the styles find their cached pictures of it again at the next focus.
QPalette whole(QPalette palette)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(g, r, palette.brush(g, r));
        }
    return palette;
}

QList<QWidget*> withInner(QWidget& widget)
{
    QList<QWidget*> widgets{&widget};
    for (QWidget* inner : widget.findChildren<QWidget*>())
        if (!inner->isWindow())
            widgets << inner;
    return widgets;
}

class FocusColor : public QObject {
public:
    FocusColor(QWidget& widget, const QColor& color) : QObject(&widget), widget_(widget), color_(color)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && !styled_)
            style();
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            show(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    // Once, at the first focus: a style sheet costs every inner widget a polish, which a widget that never
    // takes the focus need not pay when its window opens.
    void style()
    {
        styled_ = true;
        // The inner widgets take the widget's focus for theirs, so that the rule colours them with
        // it: the header and the scroll bars as well as the cells.
        for (QWidget* inner : withInner(widget_))
            if (inner != &widget_ && !inner->focusProxy())
                inner->setFocusProxy(&widget_);
        widget_.setStyleSheet(QString(":focus { background: %1; }").arg(color_.name()));
    }

    struct Look {
        QPointer<QWidget> widget;
        QPalette plain;
        QPalette colored;
    };

    void show(bool focused)
    {
        // Made at the first focus, when every inner widget is shown with its own palette: the colour
        // takes the roles that the style sheet's background sets.
        if (looks_.isEmpty())
            for (QWidget* w : withInner(widget_)) {
                QPalette colored = w->palette();
                for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window, w->backgroundRole()})
                    colored.setColor(role, color_);
                looks_.append({w, whole(w->palette()), whole(colored)});
            }
        for (const Look& look : std::as_const(looks_))
            if (look.widget)
                look.widget->setPalette(focused ? look.colored : look.plain);
    }

    QWidget& widget_;
    const QColor color_;
    bool styled_ = false;
    QList<Look> looks_;
};

}

void ColorWhileFocused(QWidget& widget, const QColor& color)
{
    new FocusColor(widget, color);
}
