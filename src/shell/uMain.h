#pragma once
#include "common/FirstShow.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

class QAction;

#include <array>

// The main window's status bar: seven panels of fixed width, counted from 0; the last takes the rest.
class TStatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusPanels(QWidget* parent = nullptr);

    static constexpr int Count = 7;
    QLabel* Panel(int index) const { return panels_.at(index); }
    QString Text(int index) const { return Panel(index)->text(); }
    void SetText(int index, const QString& text) { Panel(index)->setText(text); }

private:
    std::array<QLabel*, Count> panels_{};
};

// The program's main window: background picture, status bar, banners and the menu bar, whose items
// open the working forms through uMenu. Closing it ends the program.
class TFrmMain : public FirstShow<QMainWindow> {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    // Handlers of the form's creation, its once-only work when first shown, and its closing.
    void FormCreate();
    void FormActivate();
    void FormClose();
    // The logged-in user's name and level in the status bar, and the menu rights of the level.
    void ApplyUserRights();

    QLabel* Image1;
    TStatusPanels* StatusBar1;
    QLabel* banner1;
    QLabel* banner2;
    QLabel* banner3;

    QAction* menuCustomer;
    QAction* menuCheck;
    QAction* menuImport;
    QAction* menuAccount;
    QAction* menuReports;
    QAction* menuLogOff;
    QAction* menuQuit;
    QAction* menuSetup;
    QAction* menuCompany;
    QAction* menuGoods;
    QAction* menuClinics;
    QAction* menuDamdang;
    QAction* menuUserList;
    QAction* menuZipcode;
    QAction* menuUser;
    QAction* menuBackup;
    QAction* meuRebuild;
    QAction* menuEvent;
    QAction* menuRestore;
    QAction* menuAbout;
    QAction* menuHelp;
    QAction* menuUpdate;
    QAction* menuDownUtil;
    QAction* menuDownZipcode;

protected:
    void FirstShown() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void placeBanners();
};

extern TFrmMain* FrmMain;

// Shows the three banners when the dealer is the one reseller that has them.
void ShowResellerBanners(TFrmMain& mainForm, const QString& dealerName);
