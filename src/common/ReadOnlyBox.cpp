#include "common/ReadOnlyBox.h"

#include <QLineEdit>

void MakeReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setCursorPosition(0);
    // Setting a text puts the cursor at its end; a box nobody is in goes back to the start.
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [box] {
        if (!box->hasFocus())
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
