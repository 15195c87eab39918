/*
 * Puts a dialog's accept and cancel buttons into a button box and returns the box with both
 * buttons. MakeDialogButtons first creates the box under the given parent.
 */
#include "common/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

DialogButtons AddDialogButtons(QDialogButtonBox* row, const QString& accept, const QString& cancel)
{
    return {row, row->addButton(accept, QDialogButtonBox::AcceptRole), row->addButton(cancel, QDialogButtonBox::RejectRole)};
}

DialogButtons MakeDialogButtons(const QString& accept, QWidget* parent)
{
    return AddDialogButtons(new QDialogButtonBox(parent), accept);
}
