#pragma once
#include <QTableWidget>

// The recipient grid of the messaging forms: "순번", "선택" (a check box) and the form's own columns,
// one row per recipient, ticked when it is listed.
class RecipientGrid : public QTableWidget {
public:
    explicit RecipientGrid(QWidget* parent = nullptr);

    // All the headers, "순번" and "선택" first, and the width of each column.
    void SetColumns(const QStringList& headers, const QList<int>& widths);
    // Numbers the row (1 for the first), ticks it and fills the columns after the check box.
    void AppendRecipient(const QStringList& cells);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    enum class Marks { All, None, Invert };
    void Mark(Marks marks);
    // A cell's text; empty where there is no cell.
    QString Text(int row, int column) const;
};
