#pragma once
#include <QString>
#include <memory>
#include <vector>

namespace db { class Table; }

// Program-wide state shared for the length of a run.

// Login state: written by the login form, read by the main form, the user list and the customer screen.
inline QString CurrentUserName;
inline QString CurrentUserLevel;  // "제한없음" or "기능제한"
inline bool LoggedIn = false;

// One column condition of the analysis screen.
struct TMyCollectionItem {
    QString Name;
    QString Filter;
    QString FilterLabel;
};

class TMyCollection {
public:
    TMyCollectionItem& Add() { return items_.emplace_back(); }
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    TMyCollectionItem& operator[](int i) { return items_.at(size_t(i)); }
    const TMyCollectionItem& operator[](int i) const { return items_.at(size_t(i)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<TMyCollectionItem> items_;
};

// Analysis state: the filters exist only while the analysis screen exists.
inline std::unique_ptr<TMyCollection> AnalysisFilters;
inline QString AnalysisSortField;
inline QString AnalysisSortOrder;
inline QString StaffFilter;

// Width of a customer number from the settings' ReadEnd text (5 when it is no whole number).
int CustomerNumberWidth(const QString& readEnd);

// The next customer number: the last number in text order plus one, padded with zeros to `width`;
// when that number is taken, the next one that is free. Leaves the table ordered by Gono. Throws
// std::runtime_error (a Korean text) when the last number is no number or the new one would not fit
// the customer number's field.
QString NextCustomerNumber(db::Table& customers, int width);

// Append a new customer row to Dm->DbGomast and show the customer input form on it.
void NewCustomer(const QString& name);
void NewCustomerWithNumber(const QString& number);
