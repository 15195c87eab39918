#pragma once
#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "고객 정보": edits the current row of Dm->DbGomast, which the caller put into insert or edit state.
// Saved by F9, cancelled by Esc or by closing the window.
class TFrmGoInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGoInput(QWidget* parent = nullptr);

    void BitBtn1Click();  // 저장(F9)
    void BitBtn2Click();  // 취소(Esc)
    void BitBtn3Click();  // 변경

    QLineEdit* box(const QString& field) const;
    QComboBox* combo(const QString& field) const;

    QTabWidget* PageControl1;
    QLineEdit* DateBirth;
    QLineEdit* DateMarry;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* addField(QWidget* page, const QString& caption, const QString& field, QWidget* editor,
                      QWidget* shown = nullptr);
    QLineEdit* addEdit(QWidget* page, const QString& caption, const QString& field, bool tabStop = true);
    QComboBox* addCombo(QWidget* page, const QString& caption, const QString& field, const QStringList& items);
    void loadFields();
    // Shows a field's value in its box.
    void showField(const QString& field);
    void setField(const QString& field, const QString& value);
    // A date box holding no date is answered with a message and shows the row's date again.
    bool checkDate(QLineEdit* box, const QString& field);
    void juminExit();
    void thisYear(bool birthday);
    void postLookup(const QString& post, const QString& juso1, const QString& juso2);
    bool handleKey(QWidget* w, int key);

    QHash<QString, QWidget*> editors_;
    QList<QWidget*> fixedCombos_;
    QPlainTextEdit* memo_ = nullptr;
    bool started_ = false;
};

// Shown while open; null otherwise.
inline TFrmGoInput* FrmGoInput = nullptr;
