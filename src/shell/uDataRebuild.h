#pragma once
#include <QDialog>
#include <QList>

class QProgressBar;
class QPushButton;
class TDm;
namespace db {
class Table;
}

// One table of the data module in the order of "정리", with the gauge's value once it is packed.
struct PackStep {
    db::Table* TDm::*table;
    int gauge;
};
// Every table of the data module but the program users, whose gauge ends at 29.
const QList<PackStep>& PackSteps();

// Rebuilds the table's indexes, with the table closed meanwhile; the table is open again afterwards,
// also when that failed (the engine's error goes on). The space of deleted rows is given back once,
// after the last table.
void PackTable(db::Table& table);

// "자료정리": packs the data module's tables one after the other under a gauge.
class TFrmDataRebuild : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDataRebuild(QWidget* owner = nullptr);

    void BitBtn1Click();  // "정리"
    void BitBtn2Click() { close(); }  // "닫기"

    QProgressBar* bar1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
