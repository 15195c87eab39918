#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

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

// The program's main window: background picture, status bar, banners and the menu bar (filled by
// the menus' own unit). Closing it ends the program.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    // Handlers of the form's creation, first activation and closing.
    void FormCreate();
    void FormActivate();
    void FormClose();

    QLabel* Image1;
    TStatusPanels* StatusBar1;
    QLabel* banner1;
    QLabel* banner2;
    QLabel* banner3;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBanners();

    bool activateHooked_ = true;
};

extern TFrmMain* FrmMain;
