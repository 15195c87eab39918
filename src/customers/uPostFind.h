#pragma once
#include <QDialog>

class DbGrid;

// "우편번호 찾기": the post codes that the customer input form found, on Dm->QrAnalyze; accepted
// with the chosen one as the query's current row.
class TFrmPostFind : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPostFind(QWidget* parent = nullptr);

    DbGrid* DBGrid1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
