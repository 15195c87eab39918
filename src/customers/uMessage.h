#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

#include <optional>
#include <utility>

class QLabel;

// The two lines of the greeting for a customer whose this year's birthday or anniversary lies within
// the settings' windows (days either side of today); nothing when neither is due.
std::optional<std::pair<QString, QString>> GreetingLines(const QString& name, const QString& ybirthDay,
                                                         const QString& yMarryday, int birthChk, int marryChk,
                                                         const QDate& today);

// Shows the greeting box for the current customer of Dm->DbGomast when it is due.
void GreetCustomer();

// The borderless greeting box.
class TFrmMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMessage(QWidget* parent = nullptr);
    void SetLines(const QString& first, const QString& second);

    QLabel* Label1;
    QLabel* Label2;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
