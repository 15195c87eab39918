#pragma once
#include <QString>

class QPushButton;
class QWidget;

// The closing row of a dialog: the button that does its work, then "취소", together at the right.
// Enter presses the button that has the focus; from a box that leaves Enter alone, the first.
struct DialogButtons {
    QWidget* row;
    QPushButton* accept;
    QPushButton* cancel;
};

DialogButtons MakeDialogButtons(const QString& accept, QWidget* parent);
