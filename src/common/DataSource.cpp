/*
 * Relays a dataset's row and data changes, and its closing, as one DataChange signal, and can be
 * moved to another dataset at any time.
 */
#include "common/DataSource.h"

#include "platform/db/DataSet.h"

TDataSource::TDataSource(db::DataSet* dataSet, QObject* parent) : QObject(parent)
{
    SetDataSet(dataSet);
}

void TDataSource::SetDataSet(db::DataSet* dataSet)
{
    // The links to the previous dataset go first, so a dataset left behind never raises DataChange
    // again.
    for (const auto& link : links_)
        disconnect(link);
    links_.clear();
    dataSet_ = dataSet;
    if (!dataSet)
        return;
    for (auto signal : {&db::DataSet::RowChanged, &db::DataSet::DataChanged, &db::DataSet::AfterClose})
        links_ << connect(dataSet, signal, this, &TDataSource::DataChange);
}
