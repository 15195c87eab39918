/*
 * Asks for a period, confirms it, and then hands it to DeletePeriod on the shared database. The
 * progress is shown on a bar as a whole percentage. The dialog ends with accept after the question
 * is answered, whether the answer is yes or no.
 */
#include "cashbook/uRebuild.h"

#include "cashbook/CashBook.h"
#include "cashbook/FormParts.h"
#include "common/DateBox.h"
#include "common/DialogButtons.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRebuild::TFrmRebuild(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("기간 자료 삭제");
    const PeriodGroup period = MakePeriodGroup("기간선택", this);
    Date1 = period.from;
    Date2 = period.to;
    Gauge1 = new QProgressBar(this);
    Gauge1->setValue(0);
    const DialogButtons buttons = MakeDialogButtons("삭제", this);
    btnDelete = buttons.accept;
    btnCancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(period.group);
    layout->addWidget(Gauge1);
    layout->addWidget(buttons.row);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmRebuild::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

void TFrmRebuild::btnDeleteClick()
{
    const QString from = Date1->TextWithoutBlanks(), to = Date2->TextWithoutBlanks();
    if (!ValidPeriod(from, to)) {
        Dialogs::Warning("기간을 설정하세요...");
        (Date1->Date().isValid() ? Date2 : Date1)->setFocus();
        return;
    }
    if (Dialogs::MessageDlg("선택한 기간의 자료를 삭제합니다.?\r\r삭제 할까요?.", Dialogs::Kind::Confirmation,
                            Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes) {
        Dialogs::Guarded([&] {
            DeletePeriod(Dm->Database, from, to, [this](int done, int total) {
                // The product is taken in 64 bits so large row counts don't overflow. For example,
                // 37 of 150 gives 3700 / 150 = 24. Repainting only when the whole percentage
                // changes keeps the bar current during the running deletion without a repaint per
                // callback.
                const int percent = int(qint64(done) * 100 / total);
                if (percent != Gauge1->value()) {
                    Gauge1->setValue(percent);
                    Gauge1->repaint();
                }
            });
        });
    }
    // This is also reached after "No", so declining closes the dialog as well.
    accept();
}
