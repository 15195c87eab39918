#pragma once
#include <QDialogButtonBox>
#include <QString>

class QPushButton;

// The closing row of a dialog: the button that does its work, then the cancel button, together at the
// right, behind any button of the dialog's own that the row already holds. Enter presses the button
// that has the focus; from a box that leaves Enter alone, the first.
struct DialogButtons {
    QDialogButtonBox* row;
    QPushButton* accept;
    QPushButton* cancel;
};

DialogButtons AddDialogButtons(QDialogButtonBox* row, const QString& accept, const QString& cancel = QStringLiteral("취소"));
DialogButtons MakeDialogButtons(const QString& accept, QWidget* parent);
