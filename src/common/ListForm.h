#pragma once
#include <QDialog>
#include <QHash>

#include <functional>

class DbGrid;
class QHBoxLayout;
class QPushButton;

// A list form: a row of flat buttons above a read-only grid; each button has a key in the grid that
// does what the button does.
class TListForm : public QDialog {
    Q_OBJECT
public:
    TListForm(const QString& caption, QWidget* parent);

    DbGrid* DBGrid1;

protected:
    // A hint of two lines is given with "\r\n" between them.
    QPushButton* AddButton(const QString& caption, const QString& hint, int key, std::function<void()> action);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* buttons_;
    QHash<int, std::function<void()>> keys_;
};
