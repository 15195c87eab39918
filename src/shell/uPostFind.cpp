/*
 * Opens a modal list of the post codes in Dm->QrAnalyze over whichever window is active, and
 * reports whether the user confirmed a choice. Enter is caught by an event filter on the grid, and
 * the buttons never become default, so Enter always means select.
 */
#include "shell/uPostFind.h"

#include "common/DbGrid.h"
#include "data/uDm.h"
#include "shell/uZipcode.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPostFind::TFrmPostFind(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("FrmPostFind");
    setWindowTitle(QStringLiteral("우편번호 찾기(선택 후 엔터를 누르세요)"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    // The grid's columns are set up on Dm->QrAnalyze with the given caption, so the dialog selects
    // rows of that query.
    ShowPostCodeColumns(DBGrid1, *Dm->QrAnalyze, QStringLiteral("대량발송처"));
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    // Without this, Enter could press a button instead of reaching the grid's filter.
    for (QPushButton* b : {btnSelect, btnCancel})
        b->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(860, 420);
    DBGrid1->setFocus();
}

bool TFrmPostFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter key accept.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PickPostCode()
{
    // If no window is active, the owner is null and the dialog is top-level.
    TFrmPostFind list(QApplication::activeWindow());
    return list.exec() == QDialog::Accepted;
}
