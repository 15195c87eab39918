#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Query;
}
class DbGrid;
class QComboBox;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

// The SMS phrase library on Emoticon.DB and the palettes of special characters, shared by the two
// bulk SMS forms.

// The themes; an item's index is its theme number, 0 ("전체") standing for every theme.
QStringList EmoticonThemes();

// Reloads the phrases of a theme (0: all of them; -1, no theme: none) into the query.
void LoadEmoticonQuery(db::Query& query, int theme);
// Saves the message as a phrase of the theme chosen (-1: none); the boxes of the library's rules show
// what stops it. Gives true when a row was stored.
bool SaveEmoticon(db::Query& query, int theme, const QString& message);
// Deletes the current phrase of the open query; a database error shows in the "에러 발생!" box.
void DeleteEmoticon(db::Query& query);

using SymbolRows = std::vector<QStringList>;
// The Xroshot form's palette: 11 rows of 5 cells.
const SymbolRows& XroshotSymbols();
// The surem form's palette: 5 rows of 11 cells; row 0 begins with the placeholder cells.
const SymbolRows& SuremSymbols();

// What a click on a cell of the surem palette adds to the message: the placeholders of row 0 for the
// kind of recipient list (9 grid columns: customers, 8: reservations), else the cell's text.
QString SuremSymbolText(int row, int column, int recipientColumns);

// A palette grid without headers or selection, its cells stretched over its width.
QTableWidget* NewSymbolTable(int columns, QWidget* parent);
// Fills a palette grid with its cells, centred.
void FillSymbolTable(QTableWidget* table, const SymbolRows& rows);

// The phrase library as a form shows it: the theme list (starting at "선택", no theme), the grid of the
// chosen theme's phrases on the query, and the message box that a phrase is saved from and goes into.
class EmoticonLibrary : public QObject {
public:
    struct Column {
        const char* field;
        const char* title;
        int width;
    };
    // The columns shown; the query's other fields are hidden.
    EmoticonLibrary(db::Query& query, QComboBox* themes, DbGrid* grid, QPlainTextEdit* message, QList<Column> columns,
                    QObject* parent);

    void Load();
    // A change of the theme list reloads once a theme is chosen.
    void ThemeChanged();
    void Save();
    void Delete();
    // The current phrase becomes the message.
    void Use();

private:
    db::Query& query_;
    QComboBox* themes_;
    DbGrid* grid_;
    QPlainTextEdit* message_;
    QList<Column> columns_;
};
