#pragma once
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class DbGridFooter;
class DbGridModel;
class QStyleOptionViewItem;
class QTableView;

namespace db {
class Field;
}

// The widths of a grid's columns. Each column that nobody sized gets what its field, title, rows in
// view and footer take, and where the grid is narrower than their sum they give way: first the texts
// down to what they show, then the figures down to theirs, then the texts down to their titles, the
// widest first (elided), this last only where that brings every column into view. A figure (a
// number, or a text written in digits and signs: a date, a time, a telephone number, a code) is never
// cut, also in a column that was sized. Past that the grid scrolls.
//
// The fit runs once when the grid shows and after that from one request, which whatever changes
// (data, titles, footers, room, a column sized, rows scrolled into view) makes and which runs once
// they all have changed. It measures only what changed since it last ran.
class DbGridFit {
public:
    // What only the grid itself can do for the fit, the view's protected calls; each runs once for
    // a fit at most, never for a cell.
    struct Grid {
        std::function<void(QStyleOptionViewItem*)> initCell;
        std::function<void()> placeScrollBars;
    };

    DbGridFit(QTableView& view, const DbGridModel& model, const DbGridFooter& footer, Grid grid);
    // Follows what the fit depends on: once the grid has its model and its title row.
    void Attach();

    // Fits now: the grid shows.
    void Run();
    // Fits soon, once whatever else changes now has changed.
    void Request();
    // The columns are new: none was sized and none is measured.
    void Reset();
    // The font or the style changed: every measure is taken again.
    void Remeasure();
    // A column whose width the user, a saved layout or the screen chose: the fit leaves it. Only
    // these mark a column: a width set any other way is the fit's to give again.
    void MarkSized(int column) { sized_.insert(column); }
    // A field's column takes at least what this text takes in a cell, whatever its rows hold.
    void SetLeast(const QString& fieldName, const QString& sample);
    bool Sized(int column) const { return sized_.contains(column); }
    // With the room left over shared among the fitted columns, so that they fill the grid's width.
    void SetFillsWidth(bool fills) { fillsWidth_ = fills; }

    // What a cell's text takes to show whole, as the cells draw it.
    int TextWidth(const QString& text) const;
    // A field's column before any layout: its display width in digits, the widest of the characters
    // that dates, codes and numbers are written in, so that these always show whole.
    int FieldWidth(const db::Field& field) const;

private:
    // The data is new: the rows' texts are measured again.
    void dataCame();
    // Measures the rows in view that no measure since the data came has seen.
    void measureRows();
    int titleWidth(int column);
    int footerWidth(int column) const;
    // What the rows measured and the least text of the column take.
    int rowsWidth(int column) const;
    bool showsText(int column) const;

    QTableView& view_;
    const DbGridModel& model_;
    const DbGridFooter& footer_;
    const Grid grid_;
    bool requested_ = false;
    // Set while the fit sets the widths: those are not the user's.
    bool fitting_ = false;
    bool fillsWidth_ = false;
    QSet<int> sized_;
    // Set while the user drags a column's edge in the title row.
    bool userSizing_ = false;
    // By field name in lower case.
    QHash<QString, QString> least_;

    // Per logical column: its title as last measured, the widest text of the rows measured and
    // whether any of them holds words.
    struct Measure {
        QString title;
        int titleWidth = -1;
        int rows = 0;
        bool words = false;
    };
    QList<Measure> measures_;
    // The rows measured since the data came, [first, end).
    int measuredFirst_ = 0;
    int measuredEnd_ = 0;
    // The font's measures, what a cell adds to its text's width and a ticked box's width: taken once.
    mutable std::optional<QFontMetricsF> metrics_;
    mutable std::array<qreal, 128> ascii_{};
    mutable QHash<QString, int> measured_;
    mutable int cellPadding_ = 0;
    mutable int checkWidth_ = -1;
};
