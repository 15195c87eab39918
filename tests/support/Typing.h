#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

// Types a text into a box as the user does: it replaces what the box shows, Hangul included, as the
// input method commits it (QTest::keyClicks takes only ASCII). The box's validator and its
// textEdited signal see the typing; a text the validator refuses is left out.
inline void TypeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// Types each character as a key of its own, Hangul included, where the cursor is.
inline void TypeText(QWidget* w, const QString& text)
{
    w->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
