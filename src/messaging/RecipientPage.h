#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class RecipientGrid;

// The recipient page of a send form: the recipient grid and, for a form that reads its list when
// asked, the row above it with the buttons that read the list, tick every row and clear every
// row, and the count of the people listed.
class RecipientPage : public QWidget {
public:
    struct Captions {
        QString read, all, none;
        QString count;  // the caption before the count
    };
    RecipientPage(const Captions& captions, QWidget* parent);
    // The grid alone, for a list that the opener hands over.
    explicit RecipientPage(QWidget* parent);

    // Lists the recipients (each one's cells after "순번" and "선택") in place of the grid's rows
    // and shows their number; gives it.
    int List(const QList<QStringList>& recipients);
    // Shows a number of people in the count.
    void ShowCount(int count);

    RecipientGrid* Grid;
    // Null on a page without its row.
    QPushButton* ReadButton = nullptr;
    QPushButton* AllButton = nullptr;
    QPushButton* NoneButton = nullptr;
    QLabel* Count = nullptr;
};
