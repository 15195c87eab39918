#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Stands in for the message boxes while it lives: answers come from a queue the test fills,
// and every text shown is kept in order. A question with no queued answer fails the test.
class ScriptedDialogs : public Dialogs::Handler {
public:
    struct Shown {
        QString text;
        Dialogs::Kind kind;
        Dialogs::Buttons buttons;
        QString held = {};  // the text an input box held when it showed
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queues the answer to the next box with more than an OK button.
    void answer(Dialogs::Answer a) { answers_.enqueue(a); }
    // Queues the text typed into the next input box; a null QString cancels it.
    void type(const QString& text) { inputs_.enqueue(text); }
    // Queues the path chosen in the next file dialog; an empty QString cancels it.
    void choose(const QString& path) { files_.enqueue(path); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    void clear() { shown_.clear(); }

    Dialogs::Answer Message(const QString& text, Dialogs::Kind kind, Dialogs::Buttons buttons) override;
    bool Input(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString FileName(Dialogs::FileChoice choice, const QString& caption, const QString& folder,
                     const QString& filter) override;
    // The folder each file dialog opened in, in order.
    const QStringList& fileFolders() const { return folders_; }

private:
    QQueue<Dialogs::Answer> answers_;
    QQueue<QString> inputs_;
    QQueue<QString> files_;
    QStringList folders_;
    QList<Shown> shown_;
};
