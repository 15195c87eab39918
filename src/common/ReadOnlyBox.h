#pragma once
#include <Qt>

class QLineEdit;
class QWidget;

// Makes the box read-only. It shows each text it is given from its start, whatever its width: a
// line edit otherwise scrolls to the end of a text set in it, which hides a long name's beginning.
// A text wider than the box shows whole in its tooltip.
void MakeReadOnly(QLineEdit* box);
// A new read-only box for a figure or a name that the form shows; the focus passes it by.
QLineEdit* ReadOnlyBox(QWidget* parent, Qt::Alignment align = Qt::AlignLeft);
