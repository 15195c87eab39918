/*
 * Decides whether a customer's birthday or anniversary greeting is due, using this year's dates
 * and the day windows from the setup table, then builds the two lines and shows them in a
 * borderless box. GreetCustomer reads the current rows of Dm->DbGomast and Dm->DbSetup and today's
 * date from the clock, and passes them to GreetingLines. It opens TFrmMessage only when lines come
 * back. The box closes on its button or on any mouse press inside it.
 */
#include "customers/uMessage.h"

#include "common/TextHelpers.h"
#include "data/uDm.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date is due when it lies within `window` days of today in either direction. For example, three
// days ahead gives daysTo 3, and three days back gives -3, and both are due for a window of 3 or
// more. A negative window never matches.
bool due(const QString& date, int window, const QDate& today)
{
    // Text that fails IsDateString is never due, and a string that parses to an invalid date is
    // also rejected below.
    if (!IsDateString(date))
        return false;
    const QDate d = QDate::fromString(date, "yyyy-MM-dd");
    return d.isValid() && std::abs(today.daysTo(d)) <= window;
}

}

std::optional<std::pair<QString, QString>> GreetingLines(const QString& name, const QString& ybirthDay,
                                                         const QString& yMarryday, int birthChk, int marryChk,
                                                         const QDate& today)
{
    const bool birth = due(ybirthDay, birthChk, today);
    const bool marry = due(yMarryday, marryChk, today);
    // When both are due, the first line carries the name and the birthday, and the second carries
    // the anniversary.
    if (birth && marry)
        return std::pair(name + "님의 " + ybirthDay + "일 생일과", yMarryday + "일 " + "기념일를 축하드립니다.");
    if (birth)
        return std::pair(name + "님의 " + ybirthDay + "일", QString("생일을 축하드립니다."));
    if (marry)
        return std::pair(name + "님의 " + yMarryday + "일 ", QString("기념일을 축하드립니다."));
    return std::nullopt;
}

void GreetCustomer()
{
    const db::Table& c = *Dm->DbGomast;
    const auto lines = GreetingLines(c.FieldByName("Name").AsString(), c.FieldByName("ybirthDay").AsString(),
                                     c.FieldByName("yMarryday").AsString(),
                                     Dm->DbSetup->FieldByName("BirthChk").AsInteger(),
                                     Dm->DbSetup->FieldByName("MarryChk").AsInteger(), Clock().Now().date());
    if (!lines)
        return;
    // The box has no parent and runs modally, so GreetCustomer returns only after it closes.
    TFrmMessage box;
    box.SetLines(lines->first, lines->second);
    box.exec();
}

TFrmMessage::TFrmMessage(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel("♥");
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet("font-size: 72px; color: #e05090; background: #ffe0f0;");
    picture->setMinimumSize(360, 180);
    layout->addWidget(picture);
    auto* strip = new QWidget;
    strip->setStyleSheet("background: white;");
    auto* lines = new QVBoxLayout(strip);
    Label1 = new QLabel;
    Label2 = new QLabel;
    lines->addWidget(Label1);
    lines->addWidget(Label2);
    layout->addWidget(strip);
    auto* close = new QPushButton("닫기");
    close->setFlat(true);
    close->setDefault(true);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmMessage::SetLines(const QString& first, const QString& second)
{
    Label1->setText(first);
    Label2->setText(second);
}

// Any mouse press on the box accepts it before the base handler sees the event.
void TFrmMessage::mousePressEvent(QMouseEvent* event)
{
    accept();
    QDialog::mousePressEvent(event);
}
