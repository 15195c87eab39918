#include "customers/uPostFind.h"

#include "common/DbGrid.h"
#include "data/uDm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPostFind::TFrmPostFind(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("우편번호 찾기(선택 후 엔터를 누르세요)");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new DbGrid(this);
    DBGrid1->SetDataSource(Dm->DsAnalyze);
    DBGrid1->SetColumns({{"zipcode", "우편번호"}, {"sido", "시도"}, {"gugun", "시군구"}, {"dong", "읍면동"},
                         {"ri", "리"}, {"iland", "도서"}, {"Bunji", "번지"}, {"abulk", "대량발송처"}});
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* choose = new QPushButton("선택", this);
    auto* cancel = new QPushButton("취소", this);
    for (QPushButton* b : {choose, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(720, 360);
}

bool TFrmPostFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
