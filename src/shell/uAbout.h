#pragma once
#include <QDialog>

class QLabel;
class TmUrlLabel;

// The installed memory as the about box shows it: whole megabytes (the remainder dropped) with
// thousands separators, then " MB"; no digits at all for less than one megabyte.
QString MemoryText(qint64 kilobytes);

// "프로그램 정보": who supplied the program and on what PC it runs, filled anew at every activation.
// A click on the picture closes it.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* owner = nullptr);

    void FormActivate();

    QLabel* Image1;
    TmUrlLabel* dspHome;
    TmUrlLabel* dspEmail;
    QLabel* dspName;
    QLabel* dspTel;
    QLabel* Label6;   // the operating system
    QLabel* Label7;   // the user
    QLabel* Label15;  // the organisation
    QLabel* Label8;   // the memory

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
