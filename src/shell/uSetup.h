#pragma once
#include "common/FirstShow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TFieldBoxes;

// "기초설정": edits the settings row of Dm->DbSetup in place (ShowSetup posts it when the form closes
// with "적용" and cancels it otherwise) and two choices of this PC kept in Velona.ini: the receipt
// printer and the automatic update, which are stored however the form closes.
class TFrmSetup : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSetup(QWidget* owner = nullptr);

    void FormCreate();
    void FormActivate();
    void FormClose();
    void btnApplyClick();

    QLineEdit* box(const QString& field) const;
    QComboBox* combo(const QString& field) const;

    QCheckBox* OnlineCheckBox;
    QListWidget* CheckListBox;
    QPushButton* btnApply;

    void done(int result) override;

protected:
    void FirstShown() override;

private:
    TFieldBoxes* boxes_;
};

// The position of the receipt printer chosen in the list: the last checked entry, -1 for none.
int CheckedPrinterIndex(const QList<bool>& checked);
