#pragma once
#include "platform/db/DataSet.h"

#include <QObject>
#include <QPointer>

// What a form or a grid binds to: one dataset, and one signal whenever its current row or its rows change.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(db::DataSet* dataSet = nullptr, QObject* parent = nullptr);

    db::DataSet* DataSet() const { return dataSet_; }
    void SetDataSet(db::DataSet* dataSet);

signals:
    void DataChange();

private:
    QPointer<db::DataSet> dataSet_;
    QList<QMetaObject::Connection> links_;
};
