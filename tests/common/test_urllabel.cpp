/*
 * Tests the clickable link label. UrlLabelTarget picks the trimmed address, or else the trimmed
 * caption. The label is styled as a link. It takes a new address as its caption while its text is
 * still its object name, and keeps a caption that was set by hand. Each click emits Clicked and
 * opens the target through the recording shell.
 */
#include "common/mUrlLabel.h"
#include "support/RecordingShell.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(UrlLabelTarget, AddressOrElseCaption)
{
    EXPECT_EQ(UrlLabelTarget("  www.velona.co.kr ", "홈페이지"), "www.velona.co.kr");
    EXPECT_EQ(UrlLabelTarget("", " help@velona.co.kr "), "help@velona.co.kr");
    EXPECT_EQ(UrlLabelTarget(" ", " "), "");
}

TEST(TmUrlLabel, LooksLikeALinkAndTakesTheAddressAsCaptionWhenJustPlaced)
{
    TmUrlLabel label;
    label.setObjectName("dspHome");
    label.setText("dspHome");
    EXPECT_EQ(label.FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(label.font().bold() && label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    label.SetURL("www.velona.co.kr");
    EXPECT_EQ(label.text(), "www.velona.co.kr");
    label.setText("판매처 홈페이지");
    label.SetURL("www.other.co.kr");
    EXPECT_EQ(label.text(), "판매처 홈페이지");
}

TEST(TmUrlLabel, ClickOpensTheAddressOrTheCaption)
{
    // shell.opened collects every URL the label sends to be opened during this test.
    RecordingShell shell;
    TmUrlLabel label;
    label.resize(200, 20);
    int clicks = 0;
    QObject::connect(&label, &TmUrlLabel::Clicked, [&] { ++clicks; });

    label.setText("Mailto:help@velona.co.kr");
    QTest::mouseClick(&label, Qt::LeftButton);
    label.SetURL(" www.velona.co.kr ");
    QTest::mouseClick(&label, Qt::LeftButton);
    label.SetURL("");
    label.setText("  ");
    // Both address and caption are blank here, so this click opens nothing.
    QTest::mouseClick(&label, Qt::LeftButton);

    // Three clicks give three Clicked signals but only two opened URLs. The caption's scheme comes
    // out lower-cased, and the spaced address is trimmed and gains http:.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(shell.opened, (QList<QUrl>{QUrl("mailto:help@velona.co.kr"), QUrl("http://www.velona.co.kr")}));
}

TEST(TmUrlLabel, HoverShowsTheActiveColourAndLeavingRestoresIt)
{
    TmUrlLabel label;
    label.SetFontColor(Qt::darkGreen);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    // While the label is hovered it shows a fixed purple, whatever colour was set; Leave brings
    // back the colour that was set.
    EXPECT_EQ(label.FontColor(), QColor(0x80, 0x00, 0x80));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(label.FontColor(), QColor(Qt::darkGreen));
}
