/*
 * Backs the emoticon library shown beside the message editor: theme-filtered loading of the
 * emoticon table, saving and deleting its rows, and the read-only symbol tables for the Xroshot
 * and Surem pickers. EmoticonLibrary ties a theme combo box, a DbGrid over the shared query and
 * the message editor together, and after each save or delete it reloads the query so the grid
 * shows the table as it stands. Theme index 0 means every theme, and any other index is the value
 * stored in gubun.
 */
#include "messaging/Emoticons.h"

#include "common/DbGrid.h"
#include "platform/Dialogs.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

QStringList EmoticonThemes()
{
    return {"전체", "사랑&우정", "엽기&유머", "축하&안부", "위로&격려", "날씨&계절", "안내&홍보", "기타"};
}

// Example: theme 3 loads the rows whose gubun is 3, and theme 0 loads all rows.
void LoadEmoticonQuery(db::Query& query, int theme)
{
    query.Close();
    query.ClearSQL();
    if (theme == 0) {
        query.SetSQL("SELECT num, atext  FROM emoticon ");
    } else {
        query.SetSQL("SELECT num, atext  FROM emoticon WHERE gubun = :P0");
        query.ParamByName("P0").SetAsInteger(theme);
    }
    query.Open();
}

namespace {

// A database error of a save or a delete is shown and the list reloads as always.
template <class Work>
void ShowingErrors(Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
    }
}

}

// Returns true only if the insert ran. An empty message, no theme chosen (-1) or the all-themes
// entry (0) shows a message and stores nothing.
bool SaveEmoticon(db::Query& query, int theme, const QString& message)
{
    if (message.isEmpty()) {
        Dialogs::ShowMessage("저장할 내용이 없습니다.");
        return false;
    }
    bool stored = false;
    if (theme <= 0) {
        Dialogs::ShowMessage("저장할 테마를 선택하세요.");
    } else {
        ShowingErrors([&] {
            db::Query insert(query.GetDatabase());
            insert.SetSQL("INSERT INTO Emoticon (Gubun, aText) VALUES (:P0, :P1)");
            insert.ParamByName("P0").SetAsInteger(theme);
            insert.ParamByName("P1").SetAsString(message);
            insert.ExecSQL();
            stored = true;
        });
    }
    return stored;
}

// Deletes the row the query's cursor is on, matched by num; a closed or empty query does nothing.
void DeleteEmoticon(db::Query& query)
{
    if (!query.Active() || query.IsEmpty())
        return;
    ShowingErrors([&] {
        db::Query remove(query.GetDatabase());
        remove.SetSQL("DELETE FROM emoticon  WHERE num = :P0");
        remove.ParamByName("P0").SetAsInteger(query.FieldByName("num").AsInteger());
        remove.ExecSQL();
    });
}

// Eleven rows of five symbols; the last row's final cell is empty.
const SymbolRows& XroshotSymbols()
{
    static const SymbolRows rows{
        {"*^^*", "♡.♡", "@_@", "☞_☜", "ㅠ.ㅠ"},
        {"↖(^-^)↗", "*♥o♥*", "Θ_Θ", "(( > < ))", "q.p"},
        {"(*^ㅡ^*)", "(⌒.^)^ε^)", "~o~", "⊙.⊙", "T.T"},
        {"^____^", "^_~♥", "(g_g)", "(o).(o)", "`_`"},
        {"(*^▽^*)", "(^*^)kiss", "(-.-)Zz", "★.★", "(!_!)"},
        {"@[_]~~", "＼(`0`ㆀ)", "@_O", "┏(` `)┛", "@)-)-"},
        {"『", "』", "※", "☆", "★"},
        {"→", "←", "↑", "↓", "↔"},
        {"◁", "◀", "▷", "▶", "♡"},
        {"♥", "♧", "◈", "▣", "♨"},
        {"☏", "☎", "☜", "☞", ""},
    };
    return rows;
}

const SymbolRows& SuremSymbols()
{
    static const SymbolRows rows{
        {"성명", "생일", "기념", "예약", "『", "』", "※", "☆", "★", "→", "←"},
        {"◁", "◀", "▷", "▶", "♡", "♥", "♧", "◈", "▣", "♨", "☏"},
        {"☎", "☜", "☞", "↑", "↓", "↔", "ㅠ.ㅠ", "♡.♡", "⊙.⊙", "★.★", "@_@"},
        {"Θ_Θ", "q.p", "☞_☜", "~o~", "(g_g)", "T.T", "^____^", "^_~♥", "*♥o♥*", "(o).(o)", "`_`"},
        {"(*^▽^*)", "(^*^)kiss", "(( > < ))", "(-.-)Zz", "(!_!)", "@[_]~~", "＼(`0`ㆀ)", "@_O", "┏(` `)┛",
         "@)-)-", "(*^ㅡ^*)"},
    };
    return rows;
}

// The first four cells of row 0 insert template fields rather than their labels. The birthday and
// anniversary fields exist only with 9 recipient columns, and the reservation field only with 8.
// Example: row 0, column 1 gives "{{생일}}" with 9 columns and empty text with 8.
QString SuremSymbolText(int row, int column, int recipientColumns)
{
    if (row == 0 && column == 0)
        return "{{성명}}";
    if (row == 0 && (column == 1 || column == 2))
        return recipientColumns == 9 ? (column == 1 ? "{{생일}}" : "{{기념}}") : QString();
    if (row == 0 && column == 3)
        return recipientColumns == 8 ? "{{예약일시분}}" : QString();
    if (row < 0 || row >= int(SuremSymbols().size()))
        return {};
    return SuremSymbols()[size_t(row)].value(column);
}

QTableWidget* NewSymbolTable(int columns, QWidget* parent)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setTabKeyNavigation(false);  // Tab goes on to the next control
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// value() fills cells past a row's end with empty text.
void FillSymbolTable(QTableWidget* table, const SymbolRows& rows)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)].value(c));
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
}

EmoticonLibrary::EmoticonLibrary(db::Query& query, QComboBox* themes, DbGrid* grid, QPlainTextEdit* message,
                                 QList<Column> columns, QObject* parent)
    : QObject(parent), query_(query), themes_(themes), grid_(grid), message_(message), columns_(std::move(columns))
{
    themes_->addItems(EmoticonThemes());
    themes_->setPlaceholderText("선택");
    // Starting with no theme selected keeps ThemeChanged from loading until the user picks one.
    themes_->setCurrentIndex(-1);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void EmoticonLibrary::Load()
{
    LoadEmoticonQuery(query_, themes_->currentIndex());
    // Every field is hidden first, so only the configured columns show, with their titles and
    // widths.
    for (int c = 0; c < query_.FieldCount(); ++c)
        grid_->setColumnHidden(c, true);
    for (const Column& column : columns_) {
        query_.FieldByName(column.field).SetDisplayLabel(column.title);
        const int c = grid_->Model()->ColumnOf(column.field);
        grid_->setColumnHidden(c, false);
        grid_->SizeColumn(c, column.width);
    }
    grid_->horizontalHeader()->viewport()->update();
}

void EmoticonLibrary::ThemeChanged()
{
    if (themes_->currentIndex() >= 0)
        Load();
}

void EmoticonLibrary::Save()
{
    SaveEmoticon(query_, themes_->currentIndex(), message_->toPlainText());
    Load();
}

void EmoticonLibrary::Delete()
{
    DeleteEmoticon(query_);
    Load();
}

void EmoticonLibrary::Use()
{
    // Replaces the editor's text with the current row's atext; nothing happens without a current
    // row.
    if (query_.Active() && !query_.IsEmpty())
        message_->setPlainText(query_.FieldByName("atext").AsString());
}
