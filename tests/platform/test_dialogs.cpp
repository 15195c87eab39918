/*
 * Checks the Dialogs wrappers in three ways: how carriage returns are shown, how ScriptedDialogs
 * replays queued answers and typed text while recording each shown text, and how a real
 * QMessageBox answers when one of its buttons is clicked from a timer.
 */
#include "platform/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Dialogs, CarriageReturnsBecomeLineBreaks)
{
    // Every \r is a line break on its own, and \r\n counts as one.
    EXPECT_EQ(Dialogs::DisplayText("가\r\r나\r\n다"), "가\n\n나\n다");
}

TEST(Dialogs, ScriptedAnswersAndShownTexts)
{
    ScriptedDialogs script;
    // The queued answer goes to the Confirm below and the typed text to InputQuery; Information
    // takes neither.
    script.answer(Dialogs::Answer::No);
    script.type("홍길동");
    Dialogs::Information("저장했습니다.");
    EXPECT_FALSE(Dialogs::Confirm("삭제할까요?"));
    QString value = "기본";
    EXPECT_TRUE(Dialogs::InputQuery("이름", "이름을 입력하세요", value));
    EXPECT_EQ(value, "홍길동");
    // An input query is recorded as its caption and prompt joined by ": ".
    EXPECT_EQ(script.texts(), (QStringList{"저장했습니다.", "삭제할까요?", "이름: 이름을 입력하세요"}));
}

TEST(Dialogs, RealBoxShowsKoreanButtonsAndReturnsTheClickedAnswer)
{
    QStringList buttons;
    QString text;
    // The zero-delay timer fires only once the modal box's own event loop runs, so the box is
    // already among the top-level widgets.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                text = box->text();
                for (QAbstractButton* b : box->buttons())
                    buttons << b->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "아니오")
                        b->click();
            }
    });
    EXPECT_EQ(Dialogs::MessageDlg("첫줄\r둘째줄", Dialogs::Kind::Confirmation, Dialogs::Buttons::YesNo),
              Dialogs::Answer::No);
    EXPECT_EQ(text, "첫줄\n둘째줄");
    // Sorting keeps the check from depending on the order in which the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"아니오", "예"}));
}
