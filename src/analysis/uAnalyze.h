#pragma once
#include "analysis/GridExport.h"
#include "common/DbGridLayout.h"
#include "common/FirstShow.h"
#include "platform/Seam.h"

#include <QDialog>

class DateBox;
class DbGrid;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QToolButton;
struct ReportLine;
namespace db {
class Field;
}

// The forms that take the recipient list left in Dm->DmQuery, each shown modally, owned by the
// analysis screen and freed afterwards. The bulk SMS form is first handed the list with the
// screen's progress bar.
inline Seam<void(QWidget* owner, QProgressBar* progress)> ShowSuremRecipients{"슈어엠 문자 전송"};
inline Seam<void(QWidget* owner)> ShowXroshotRecipients{"크로샷 메세지 전송"};
inline Seam<void(QWidget* owner)> ShowEmailRecipients{"이메일 발송"};
inline Seam<void(QWidget* owner)> ShowLabelRecipients{"DM 라벨 출력"};

// Whether the logged-in user may open the analysis screen; tells a restricted user why not.
bool MayOpenAnalysis();

// The back office's window onto all data: a chooser of reports shown in a grid on Dm->QrAnalyze,
// with column conditions and a sort, hidden columns, sums, print, export, column layouts kept per
// report, and the customers of five reports handed to SMS, e-mail and labels.
class TFrmAnalyze : public FirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TFrmAnalyze(QWidget* parent = nullptr);
    ~TFrmAnalyze() override;

    void btnOpenClick();
    void btnFixClick() { SaveLayout(); }
    void btnSaveClick(ExportFormat format);
    void btnPrintClick();
    void ComboBox1Change();
    void PopupMenuPopup();
    void menuFilterClick();
    void menuFilterClearClick();
    void menuUpSortClick() { sortBy(true); }
    void menuDownSortClick() { sortBy(false); }
    void menuHideClick();
    void menuViewClick();
    void menuSuremClick();
    void menuMessageClick() { handOver(ShowXroshotRecipients); }
    void menuEmailClick() { handOver(ShowEmailRecipients); }
    void menuDmClick() { handOver(ShowLabelRecipients); }
    void menuSumClick();
    // Runs the chosen line's report with the conditions and the sort as they stand.
    void OpenReport();

    DateBox* Edit1;
    DateBox* Edit2;
    QComboBox* ComboBox1;
    QToolButton* btnOpen;
    QToolButton* btnFix;
    QToolButton* btnSMS;
    QToolButton* btnEmail;
    QToolButton* btnSave;
    QToolButton* btnPrint;
    QToolButton* btnQuit;
    QLabel* dspCnt;
    DbGrid* DBGrid;
    QWidget* pnProgressbar;
    QProgressBar* ProgressBar;
    QListWidget* ListBox1;
    QListWidget* ListBox2;

    QMenu* PopupMenu;
    QAction* menuFilter;
    QAction* menuFilterClear;
    QMenu* menuSort;
    QAction* menuUpSort;
    QAction* menuDownSort;
    QAction* menuHide;
    QAction* menuView;
    QMenu* menuSend;
    QAction* menuSurem;
    QAction* menuMessage;
    QAction* menuEmailItem;
    QAction* menuDm;
    QAction* menuSum;

    // The print's title as it stands after the last print.
    const QString& PrintTitleText() const { return printTitle_; }

protected:
    void FirstShown() override;
    void done(int result) override;

private:
    void RestoreLayout();
    void SaveLayout();
    void ShowFilters();
    void OpenRecipients();

    const ReportLine* chosenLine() const;
    QString start() const;
    QString end() const;
    // The grid's selected column (its current cell's, or the one chosen last while it has no
    // rows), or -1; and its field, or null.
    int selectedColumn() const;
    db::Field* selectedField() const;
    void sortBy(bool ascending);
    void handOver(const Seam<void(QWidget*)>& form);
    // The list is handed over only when it has rows.
    bool recipientsReady();
    QToolButton* button(const QString& caption);

    // One key per column, named after the grid: "DBGrid.<field>".
    DbGridLayout layout_{"DBGrid"};
    int onGrid_ = -1;  // the line whose report is on the grid
    QString selectedName_;
    QString printTitle_;
};

// The analysis screen while it is open.
inline TFrmAnalyze* FrmAnalyze = nullptr;
