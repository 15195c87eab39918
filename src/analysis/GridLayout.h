#pragma once
#include <QHash>
#include <QString>

#include <optional>

class DbGrid;

// One column's layout as Velona.ini keeps it: "position,width,sort marker,visible,sort index,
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

// The analysis grid's column layouts, one section of "Velona.ini" per report, one key
// "DBGrid.<field>" per column of the grid (fields without a column have no key). What the grid does
// not show (sort markers, drop-downs) is carried from the last restore to the next save.
class GridLayoutStore {
public:
    // Writes the keys of the grid's columns that differ from the file; other keys stay.
    void Save(const DbGrid& grid, const QString& section);
    // Applies the section's keys to the columns they name: order, width and visibility.
    void Restore(DbGrid& grid, const QString& section);

private:
    QHash<QString, ColumnLayout> carried_;
};
