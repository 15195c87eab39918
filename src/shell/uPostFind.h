#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// "우편번호 찾기(선택 후 엔터를 누르세요)": the post codes that Dm->QrAnalyze holds; "선택", Enter or
// a double click closes with OK on the chosen row, "취소" and Esc with Cancel.
class TFrmPostFind : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPostFind(QWidget* owner = nullptr);

    DbGrid* DBGrid1;
    QPushButton* btnSelect;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The post-code list on Dm->QrAnalyze; true when a post code was chosen (the query's current row).
bool PickPostCode();
