#pragma once
#include <QHash>
#include <QString>

#include <optional>

class DbGridFit;
class DbGridModel;
class QHeaderView;

// One column's layout as a key of its own keeps it: "position,width,sort marker,visible,sort index,
// drop-down rows,drop-down width".
struct ColumnLayout {
    int position = 0;
    int width = 0;
    int sortMarker = 0;
    bool visible = true;
    int sortIndex = 0;
    int dropDownRows = 7;
    int dropDownWidth = 0;
};

QString EncodeColumnLayout(const ColumnLayout& layout);
// Empty when the text is not seven whole numbers.
std::optional<ColumnLayout> DecodeColumnLayout(const QString& text);

// A grid's column layout (order, widths and visibility of the columns of the fields that show) in a
// section of "Velona.ini", under one of two sets of keys:
// - the grid's own, "Order", "Widths" and "Hidden", written whole; a column whose width nobody chose
//   is written as 0 and fitted again when restored;
// - one key per column, named a prefix, a point and the field's name, holding its ColumnLayout; only
//   the keys that differ from the file are written, other keys stay. What the grid does not show
//   (sort markers, drop-downs) is carried from the last restore to the next save.
// A restore puts the columns the section names first among the field columns, in its order; the
// others keep their order after them.
class DbGridLayout {
public:
    // The grid's own keys.
    DbGridLayout() = default;
    // One key per column, "<prefix>.<field>".
    explicit DbGridLayout(const QString& prefix) : prefix_(prefix + '.') {}

    // The grid's title row, its model and its fit, which knows the columns that were sized.
    void Save(const QHeaderView& header, const DbGridModel& model, const DbGridFit& fit, const QString& section);
    void Restore(QHeaderView& header, const DbGridModel& model, DbGridFit& fit, const QString& section);

private:
    QString prefix_;
    QHash<QString, ColumnLayout> carried_;  // by lower-case field name
};
