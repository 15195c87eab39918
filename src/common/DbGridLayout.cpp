/*
 * Writes the order, widths and hidden state of a grid's field columns into a section of the
 * settings file and reads them back, in one of two key layouts chosen by whether a prefix was
 * given. Restore both places the columns and marks every column it gives a positive width as sized
 * in the fit, so the fit leaves those widths alone. In the per-column layout, Restore also fills
 * carried_ with each column's full ColumnLayout, and Save starts from those, so Restore must run
 * before Save if the values the grid does not show are to survive.
 */
#include "common/DbGridLayout.h"

#include "common/DbGridFit.h"
#include "common/DbGridModel.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The grid's columns of the fields that show, in their order on screen: (model column, field name).
QList<QPair<int, QString>> fieldColumns(const QHeaderView& header, const DbGridModel& model)
{
    QList<QPair<int, QString>> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        const db::Field* field = model.FieldOf(column);
        // Columns with no field, and fields that are not visible, are left out of both saving and
        // restoring.
        if (field && field->Visible())
            columns.append({column, field->FieldName()});
    }
    return columns;
}

int columnOf(const QList<QPair<int, QString>>& columns, const QString& name)
{
    // Matches names without regard to case; -1 when no field column has that name.
    for (const auto& [column, field] : columns)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

// The section's values by key in small letters, read in one pass over the file; as a read of one
// key, the first section and the first key of a name count.
QHash<QString, QString> sectionValues(const IniFile& ini, const QString& section)
{
    QHash<QString, QString> values;
    for (const IniSection& s : ini.ReadAll()) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // Keys are stored in lower case, so of two keys that differ only in case the first one
        // read wins.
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
    // For example, a default layout at position 2 with width 80 is written as "2,80,0,1,0,7,0".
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
    // Anything but exactly seven parts, or a part that is not a whole number, rejects the whole
    // text; any nonzero fourth part reads as visible.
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

void DbGridLayout::Save(const QHeaderView& header, const DbGridModel& model, const DbGridFit& fit,
                        const QString& section)
{
    IniFile ini(PcSettingsFile());
    const auto columns = fieldColumns(header, model);
    QList<IniEntry> entries;
    if (prefix_.isEmpty()) {
        QStringList order, widths, hidden;
        for (const auto& [column, name] : columns) {
            order << name;
            // A width of 0 marks a column the fit owns, and Restore, which applies only positive
            // widths, leaves it to be fitted again.
            widths << QString::number(fit.Sized(column) ? header.sectionSize(column) : 0);
            if (header.isSectionHidden(column))
                hidden << name;
        }
        entries = {{section, "Order", order.join(',')},
                   {section, "Widths", widths.join(',')},
                   {section, "Hidden", hidden.join(',')}};
    } else {
        const QHash<QString, QString> stored = sectionValues(ini, section);
        for (int i = 0; i < columns.size(); ++i) {
            const auto& [column, name] = columns[i];
            // A column that Restore did not read starts from ColumnLayout's defaults.
            ColumnLayout l = carried_.value(name.toLower());
            l.position = i;
            // A hidden column has no width on screen: it keeps the one it had, or its field's.
            const int shown = header.sectionSize(column);
            const int fallback = fit.FieldWidth(*model.FieldOf(column));
            // For example, a hidden column (section size 0) that was restored with width 120 keeps
            // 120; one that was never restored gets its field's width.
            l.width = shown > 0 ? shown : l.width > 0 ? l.width : fallback;
            l.visible = !header.isSectionHidden(column);
            const QString value = EncodeColumnLayout(l);
            // Keys from sectionValues are in lower case, so the key is lowered before the lookup.
            if (stored.value((prefix_ + name).toLower()) != value)
                entries.append({section, prefix_ + name, value});
        }
    }
    // One write for the whole grid: the file holds its old layout or the new one, never half.
    if (!entries.isEmpty())
        ini.WriteEntries(entries);
}

void DbGridLayout::Restore(QHeaderView& header, const DbGridModel& model, DbGridFit& fit, const QString& section)
{
    // Cleared first, so a layout read for another section is never saved into this one.
    carried_.clear();
    const QHash<QString, QString> stored = sectionValues(IniFile(PcSettingsFile()), section);
    if (stored.isEmpty())
        return;
    struct Placed {
        int column;
        int position;
        int width;
        bool hidden;
    };
    QList<Placed> placed;
    const auto columns = fieldColumns(header, model);
    if (prefix_.isEmpty()) {
        const QStringList order = stored.value("order").split(',', Qt::SkipEmptyParts);
        const QStringList widths = stored.value("widths").split(',');
        const QStringList hidden = stored.value("hidden").split(',', Qt::SkipEmptyParts);
        for (int i = 0; i < order.size(); ++i)
            if (const int column = columnOf(columns, order[i]); column >= 0)
                placed.append({column, i, widths.value(i).toInt(), hidden.contains(order[i], Qt::CaseInsensitive)});
    } else {
        for (const auto& [column, name] : columns)
            if (const auto l = DecodeColumnLayout(stored.value((prefix_ + name).toLower()))) {
                carried_.insert(name.toLower(), *l);
                placed.append({column, l->position, l->width, !l->visible});
            }
    }
    // Stable, so columns that share a position keep their order on screen.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.position < b.position; });
    // The restored columns are laid out from the slot of the first field column onward, pushing
    // the unplaced field columns after them.
    int target = columns.isEmpty() ? 0 : header.visualIndex(columns.first().first);
    for (const Placed& p : placed) {
        header.moveSection(header.visualIndex(p.column), target++);
        // A width of 0 or less leaves the column to the fit.
        if (p.width > 0) {
            header.resizeSection(p.column, p.width);
            fit.MarkSized(p.column);
        }
        header.setSectionHidden(p.column, p.hidden);
    }
}
