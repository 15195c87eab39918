#pragma once
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// One column condition of the analysis screen: a range from a start to an end value on one column
// of the report on the grid.
struct TMyCollectionItem {
    QString Name;         // the column's display label, the key of the list
    QString Filter;       // the statement fragment, with a marker for each value
    QString FilterLabel;  // the range as the condition list shows it
    // The fragment's two markers (without the colon) and the values bound to them: numbers for a
    // numeric column, texts otherwise.
    QString StartMarker;
    QString EndMarker;
    QVariant StartValue;
    QVariant EndValue;

    void SetValues(const QString& name, const QString& filter, const QString& label);
};

// The conditions in the order they were set.
class TMyCollection {
public:
    TMyCollectionItem& GetItem(int index) { return items_.at(size_t(index)); }
    const TMyCollectionItem& GetItem(int index) const { return items_.at(size_t(index)); }
    void SetItem(int index, const TMyCollectionItem& item) { items_.at(size_t(index)) = item; }
    // The first item whose Name is `name` exactly (case counts), or -1.
    int IndexOfName(const QString& name) const;
    TMyCollectionItem& Add() { return items_.emplace_back(); }
    TMyCollectionItem& AddItem(const QString& name, const QString& filter, const QString& label);
    // The name must be in the list.
    void DeleteByName(const QString& name);
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TMyCollectionItem> items_;
};

// The analysis state: it lives while the analysis screen does (the screen creates and frees the
// conditions); the builders of the reports and of the recipient lists read it.
inline std::unique_ptr<TMyCollection> AnalysisFilters;
inline QString AnalysisSortField;  // a field name of the report on the grid; empty: no sort
inline QString AnalysisSortOrder;  // "ASC" or "DESC"
inline QString StaffFilter;        // the staff member of the incentive report
