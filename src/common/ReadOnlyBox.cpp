#include "common/ReadOnlyBox.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

namespace {

bool CutsItsText(const QLineEdit& box)
{
    // The room a line edit gives its text: inside its frame and margins, less its own two pixels a side.
    const int frame = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    const QMargins margins = box.textMargins();
    const int room = box.contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4;
    return box.fontMetrics().horizontalAdvance(box.text()) > room;
}

// A text that its box cuts shows whole in the box's tooltip; a text that fits keeps the box's own.
class WholeTextTip : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (event->type() != QEvent::ToolTip || !box || !CutsItsText(*box))
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), box->text(), box);
        return true;
    }
};

}

void MakeReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setCursorPosition(0);
    // Setting a text puts the cursor at its end, also when the text is the one shown: back to the
    // start. The user's own moves stay: by keys in the box they are in, by the mouse, and a selection.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setCursorPosition(0); });
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box] {
        if (!box->hasFocus() && !box->hasSelectedText() && QGuiApplication::mouseButtons() == Qt::NoButton)
            box->setCursorPosition(0);
    });
    box->installEventFilter(new WholeTextTip(box));
}

QLineEdit* ReadOnlyBox(QWidget* parent, Qt::Alignment align)
{
    auto* box = new QLineEdit(parent);
    MakeReadOnly(box);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}
