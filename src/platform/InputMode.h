#pragma once
#include <QWidget>

// The input mode an edit asks the input method for: Hangul for names, alphanumeric for passwords
// and codes. Only a hint: the input method decides.
inline void SetHangulInput(QWidget* edit)
{
    edit->setInputMethodHints(edit->inputMethodHints() & ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly));
    edit->setAttribute(Qt::WA_InputMethodEnabled, true);
}

inline void SetAlphanumericInput(QWidget* edit)
{
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
}
