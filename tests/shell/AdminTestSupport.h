#pragma once
// What the tests of the administration forms share.
#include "data/uDm.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTimer>
#include <QWidget>

#include <functional>

// Plays the next window of class Form once it shows (a modal dialog that the code under test opens
// and waits for); whatever the play leaves open is closed as the close box would close it.
template <class Form>
void WhenShown(std::function<void(Form&)> play)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, play] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<Form*>(w);
            if (!form || !form->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            play(*form);
            if (form->isVisible())
                form->close();
            return;
        }
    });
    poll->start();
}

// Points Dm at a data module for the scope's life, so that forms made in a fixture find it.
struct DmScope {
    explicit DmScope(TDm* dm) { Dm = dm; }
    ~DmScope() { Dm = nullptr; }
};

inline QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
