#pragma once
#include <QString>

class QObject;

// What the boxes of a record take of a text that comes into them: typed, pasted, dropped or answered
// in a prompt. Every box of one line and every memo bound to a field holds to it.

// Makes a text that comes into a box of one line what the box holds: each tab and each line break (CR LF
// as one) becomes a blank, as in a browser's box of one line, and `pos`, a place in the text, keeps its
// place among the characters. Returns the refusal when the text holds characters that code page 949
// lacks, otherwise nothing.
QString EnterLine(QString& text, int* pos = nullptr);

// The message that refuses a text holding characters that code page 949 lacks (they would be stored as
// "?"), naming them: each in quotes, or by its code where it would not show; empty when there are none.
QString Cp949Refusal(const QString& text);

// Shows a refusal once the event in hand is over: a modal box in the middle of a box's own key or
// paste handling would run inside it. Nothing shows when `box` is gone by then.
void RefuseLater(QObject* box, const QString& refusal);

// Asks for a text that a box of one line of `bytes` code-page-949 bytes would hold, as the box takes
// it: a text with characters the code page lacks is refused and the prompt shows its text of before
// again; a text that the box would hold otherwise (its tabs and line breaks as blanks, cut to the
// width at a whole character) is shown once more as it would be held, so that nothing is changed
// unseen. False when cancelled.
bool InputLine(const QString& caption, const QString& prompt, QString& value, int bytes);
