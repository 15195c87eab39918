#include "analysis/GridLayout.h"

#include "common/DbGrid.h"
#include "platform/db/DataSet.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Field.h"

#include <QFileInfo>
#include <QHash>
#include <QHeaderView>

#include <algorithm>

namespace {

const QString KeyPrefix = QStringLiteral("DBGrid.");

// The grid's columns that show a field, in their order on screen: (model column, field name).
QList<QPair<int, QString>> fieldColumns(const DbGrid& grid)
{
    QList<QPair<int, QString>> columns;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const db::Field* field = grid.Model()->FieldOf(column);
        if (field && field->Visible())
            columns.append({column, field->FieldName()});
    }
    return columns;
}

// The section's values by key in small letters, read in one pass over the file; as a read of one
// key, the first section and the first key of a name count.
QHash<QString, QString> sectionValues(const IniFile& ini, const QString& section)
{
    QHash<QString, QString> values;
    for (const IniSection& s : ini.ReadAll()) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& [key, value] : s.values)
            if (!values.contains(key.toLower()))
                values.insert(key.toLower(), value);
        break;
    }
    return values;
}

}

QString EncodeColumnLayout(const ColumnLayout& l)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(l.position)
        .arg(l.width)
        .arg(l.sortMarker)
        .arg(l.visible ? 1 : 0)
        .arg(l.sortIndex)
        .arg(l.dropDownRows)
        .arg(l.dropDownWidth);
}

std::optional<ColumnLayout> DecodeColumnLayout(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 7)
        return std::nullopt;
    int n[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return ColumnLayout{n[0], n[1], n[2], n[3] != 0, n[4], n[5], n[6]};
}

void GridLayoutStore::Save(const DbGrid& grid, const QString& section)
{
    IniFile ini(PcSettingsFile());
    const QHeaderView* header = grid.horizontalHeader();
    const auto columns = fieldColumns(grid);
    const QHash<QString, QString> stored = sectionValues(ini, section);
    QList<IniEntry> changed;
    for (int i = 0; i < columns.size(); ++i) {
        const auto& [column, name] = columns[i];
        ColumnLayout l = carried_.value(name.toLower());
        l.position = i;
        // A hidden column has no width on screen: it keeps the one it had, or its field's.
        const int shown = header->sectionSize(column);
        const int fallback = grid.FieldWidth(*grid.Model()->FieldOf(column));
        l.width = shown > 0 ? shown : l.width > 0 ? l.width : fallback;
        l.visible = !header->isSectionHidden(column);
        const QString value = EncodeColumnLayout(l);
        if (stored.value((KeyPrefix + name).toLower()) != value)
            changed.append({section, KeyPrefix + name, value});
    }
    // One write for the whole grid: the file holds its old layout or the new one, never half.
    if (!changed.isEmpty())
        ini.WriteEntries(changed);
}

void GridLayoutStore::Restore(DbGrid& grid, const QString& section)
{
    carried_.clear();
    const IniFile ini(PcSettingsFile());
    if (!QFileInfo::exists(ini.fileName()))
        return;
    const QHash<QString, QString> stored = sectionValues(ini, section);
    if (stored.isEmpty())
        return;
    QHeaderView* header = grid.horizontalHeader();
    QList<QPair<ColumnLayout, int>> placed;
    for (const auto& [column, name] : fieldColumns(grid)) {
        const auto l = DecodeColumnLayout(stored.value((KeyPrefix + name).toLower()));
        if (!l)
            continue;
        carried_.insert(name.toLower(), *l);
        placed.append({*l, column});
        if (l->width > 0)
            header->resizeSection(column, l->width);
        grid.setColumnHidden(column, !l->visible);
    }
    // Columns the section names take their positions among the field columns; the others keep their
    // order after them.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first.position < b.first.position; });
    const auto columns = fieldColumns(grid);
    int target = columns.isEmpty() ? 0 : header->visualIndex(columns.first().first);
    for (const auto& [layout, column] : placed)
        header->moveSection(header->visualIndex(column), target++);
    grid.viewport()->update();
}
