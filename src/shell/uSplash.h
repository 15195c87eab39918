#pragma once
#include <QLabel>
#include <QWidget>

// The borderless picture shown while the data store is set up.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* parent = nullptr);

    // Loads "pic/splash.jpg" beside the program when it is there; else the built-in picture stays.
    void FormActivate();

    QLabel* Picture() const { return picture_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* picture_;
};

extern TFrmSplash* FrmSplash;
