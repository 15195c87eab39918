#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Seam.h"
#include "platform/db/DbError.h"
#include "support/ScriptedDialogs.h"
#include "support/Xvfb.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(ErrorText, EachKindOfFailureReadsInKorean)
{
    EXPECT_EQ(Dialogs::ErrorText(db::DbError("키 값이 중복되었습니다.")), "키 값이 중복되었습니다.");
    EXPECT_EQ(Dialogs::ErrorText(std::runtime_error("파일을 쓸 수 없습니다.")), "파일을 쓸 수 없습니다.");
    EXPECT_TRUE(Dialogs::ErrorText(std::bad_alloc()).startsWith("메모리가 부족합니다."));
    EXPECT_EQ(Dialogs::ErrorText(std::out_of_range("vector")), "처리하지 못한 오류가 생겼습니다.\r\rvector");
}

TEST(ErrorText, GuardedShowsWhatItsWorkThrowsAndSaysSo)
{
    ScriptedDialogs script;
    EXPECT_TRUE(Dialogs::Guarded([] {}));
    EXPECT_FALSE(Dialogs::Guarded([] { throw db::DbError("디스크가 가득 찼습니다."); }));
    EXPECT_EQ(script.texts(), QStringList{"디스크가 가득 찼습니다."});
}

namespace {

class Throwing : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent*) override { throw db::DbError("자료를 저장하지 못했습니다."); }
};

}

TEST(Application, AnErrorThatEscapesAnEventIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(qobject_cast<Application*>(QCoreApplication::instance()), nullptr);
    ScriptedDialogs script;
    Throwing button("저장");
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(script.texts(), (QStringList{"자료를 저장하지 못했습니다.", "자료를 저장하지 못했습니다."}));
}

TEST(SeamTest, AnUnfilledSeamSaysSoAndAFilledOneIsCalled)
{
    ScriptedDialogs script;
    Seam<int(int)> twice{"두 배"};
    EXPECT_FALSE(twice);
    EXPECT_EQ(twice(4), 0);
    EXPECT_EQ(script.texts(), QStringList{"두 배 기능이 이 프로그램에 설정되어 있지 않습니다."});
    twice = [](int n) { return 2 * n; };
    EXPECT_TRUE(twice);
    EXPECT_EQ(twice(4), 8);
    twice = nullptr;
    EXPECT_FALSE(twice);
}

TEST(XvfbTest, ATestRunsUnderARealXServerOfTheSizeAsked)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton("확인"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isVisible());
}
