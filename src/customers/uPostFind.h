#pragma once
#include <QDialog>

class DbGrid;
namespace db {
class DataSet;
}

// The post-code table's columns in a grid: "우편번호", "시도", "시군구", "읍면동", "리", "도서", "번지"
// and the bulk-delivery building under its own title; the row number hidden. Call it on the open
// dataset before the grid is bound to it.
void ShowPostCodeColumns(DbGrid* grid, db::DataSet& postCodes, const QString& bulkTitle);

// "우편번호 찾기(선택 후 엔터를 누르세요)": the post codes that the customer input form found, on Dm->QrAnalyze; accepted
// with the chosen one as the query's current row.
class TFrmPostFind : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPostFind(QWidget* parent = nullptr);

    DbGrid* DBGrid1;
};
