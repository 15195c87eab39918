#include "common/ReadOnlyBox.h"

#include <QGuiApplication>
#include <QLineEdit>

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
}

QLineEdit* ReadOnlyBox(QWidget* parent, Qt::Alignment align)
{
    auto* box = new QLineEdit(parent);
    MakeReadOnly(box);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}
