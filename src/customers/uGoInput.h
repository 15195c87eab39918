#pragma once
#include "common/RecordDialog.h"

class DateBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "고객 정보": edits the current row of Dm->DbGomast, which the caller put into insert or edit state.
// Saved by F9, cancelled by Esc or by closing the window.
class TFrmGoInput : public PostingRecordDialog {
    Q_OBJECT
public:
    explicit TFrmGoInput(QWidget* parent = nullptr);

    using PostingRecordDialog::BitBtn1Click;  // 저장(F9)
    using PostingRecordDialog::BitBtn2Click;  // 취소(Esc)
    void BitBtn3Click();                      // 변경

    QLineEdit* box(const QString& field) const;
    QComboBox* combo(const QString& field) const;

    QTabWidget* PageControl1;
    DateBox* DateBirth;
    DateBox* DateMarry;

protected:
    void FirstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* addFixed(const QString& caption, const QString& field, const QStringList& items);
    void juminExit();
    void thisYear(bool birthday);
    void postLookup(const QString& post, const QString& juso1, const QString& juso2);
    bool handleKey(QWidget* w, int key);

    QList<QWidget*> fixedCombos_;
};

// Shown while open; null otherwise.
inline TFrmGoInput* FrmGoInput = nullptr;
