#include "common/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

DialogButtons MakeDialogButtons(const QString& accept, QWidget* parent)
{
    auto* row = new QDialogButtonBox(parent);
    return {row, row->addButton(accept, QDialogButtonBox::AcceptRole),
            row->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole)};
}
