#pragma once
#include "platform/Seam.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The post-code list: shown on Dm->QrAnalyze holding the matching post codes; true when one was
// chosen (the query's current row).
inline Seam<bool()> PostCodePick{"우편번호 찾기"};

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
    void setField(const QString& field, const QString& value);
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
