/*
 * Records every message, input box and file dialog the program shows and answers each from the
 * queues the test filled. When a queue runs empty, the test fails and the box is cancelled.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

ScriptedDialogs::ScriptedDialogs() { Dialogs::SetHandler(this); }

ScriptedDialogs::~ScriptedDialogs() { Dialogs::SetHandler(nullptr); }

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const Shown& s : shown_)
        t << s.text;
    return t;
}

Dialogs::Answer ScriptedDialogs::Message(const QString& text, Dialogs::Kind kind, Dialogs::Buttons buttons)
{
    shown_.append({text, kind, buttons});
    // A box with only an OK button takes no queued answer.
    if (buttons == Dialogs::Buttons::Ok)
        return Dialogs::Answer::Ok;
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Dialogs::Answer::Cancel;
    }
    return answers_.dequeue();
}

bool ScriptedDialogs::Input(const QString& caption, const QString& prompt, QString& value, bool)
{
    // held keeps the value the box showed before it is overwritten below.
    shown_.append({caption + ": " + prompt, Dialogs::Kind::Confirmation, Dialogs::Buttons::OkCancel, value});
    if (inputs_.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return false;
    }
    const QString typed = inputs_.dequeue();
    // Only a null text cancels; an empty one counts as typed and is accepted.
    if (typed.isNull())
        return false;
    value = typed;
    return true;
}

QString ScriptedDialogs::FileName(Dialogs::FileChoice, const QString& caption, const QString& folder, const QString&)
{
    shown_.append({caption, Dialogs::Kind::Confirmation, Dialogs::Buttons::OkCancel});
    folders_ << folder;
    if (files_.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    return files_.dequeue();
}
