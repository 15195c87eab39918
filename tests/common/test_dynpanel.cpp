/*
 * Checks TDynPanel, a panel whose bar a left click folds it down to and opens again, moving the
 * sibling panels in its column or row to close or reopen the gap. Stack puts two panels in one
 * column and a third beside them, so the tests see that only the column moves. The rest cover the
 * defaults, a panel that may not be folded, a bar at the left that folds the width, the picture
 * the bar shows for each state and a caption written down a left bar.
 */
#include "common/DynPanel.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two panels with the bar on top, one above the other, in one parent.
struct Stack {
    QWidget parent;
    TDynPanel* upper = new TDynPanel(&parent);
    TDynPanel* lower = new TDynPanel(&parent);
    TDynPanel* aside = new TDynPanel(&parent);

    Stack()
    {
        parent.resize(400, 400);
        for (TDynPanel* p : {upper, lower, aside})
            p->SetButtonAlign(TDynPanel::alTop);
        upper->setGeometry(10, 10, 200, 120);
        lower->setGeometry(10, 130, 200, 80);
        // At x 220 it shares no column with the two panels at x 10.
        aside->setGeometry(220, 130, 150, 80);  // not in the column: stays put
        parent.show();
    }
};

}

TEST(TDynPanel, Defaults)
{
    TDynPanel panel;
    EXPECT_EQ(panel.size(), QSize(161, 81));
    EXPECT_TRUE(panel.Expand());
    EXPECT_TRUE(panel.Collapsable());
    EXPECT_EQ(panel.ButtonAlign(), TDynPanel::alLeft);
    EXPECT_EQ(panel.ButtonLabel(), "Caption");
    // The default bar runs down the left side, 18 wide and as high as the panel.
    EXPECT_EQ(panel.Bar()->geometry(), QRect(0, 0, 18, 81));
    // A width of 0 is not taken; the bar keeps 18.
    panel.SetButtonWidth(0);
    EXPECT_EQ(panel.ButtonWidth(), 18);
}

TEST(TDynPanel, ClickOnTheBarCollapsesToItAndExpandsAgain)
{
    Stack s;
    QList<std::pair<bool, int>> events;  // the new state and the height when it was raised
    QObject::connect(s.upper, &TDynPanel::OnExpend,
                     [&](TDynPanel* sender, bool expand) { events.append({expand, sender->height()}); });

    QTest::mouseClick(s.upper->Bar(), Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_FALSE(s.upper->Expand());
    // Folded to 21 high, the upper panel frees 120 - 21 = 99, so the lower one rises from 130 to
    // 31.
    EXPECT_EQ(s.upper->height(), 21);
    EXPECT_EQ(s.lower->y(), 130 - 99);
    EXPECT_EQ(s.aside->y(), 130);

    QTest::mouseClick(s.upper->Bar(), Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_TRUE(s.upper->Expand());
    EXPECT_EQ(s.upper->height(), 120);
    EXPECT_EQ(s.lower->y(), 130);
    // OnExpend comes before the resize, so each event records the old height: 120 as it folds, 21
    // as it opens.
    EXPECT_EQ(events, (QList<std::pair<bool, int>>{{false, 120}, {true, 21}}));

    // Neither a click below the bar nor a right click on it changes the state.
    QTest::mouseClick(s.upper, Qt::LeftButton, {}, QPoint(50, 60));  // below the bar
    QTest::mouseClick(s.upper->Bar(), Qt::RightButton, {}, QPoint(50, 5));
    EXPECT_TRUE(s.upper->Expand());
}

TEST(TDynPanel, NotCollapsableHidesTheBarAndIgnoresClicks)
{
    Stack s;
    s.upper->SetCollapsable(false);
    EXPECT_FALSE(s.upper->Bar()->isVisible());
    QTest::mouseClick(s.upper, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_TRUE(s.upper->Expand());
    EXPECT_EQ(s.upper->height(), 120);
}

TEST(TDynPanel, BarAtTheLeftCollapsesTheWidthAndClosesUpTheRow)
{
    QWidget parent;
    auto* left = new TDynPanel(&parent);
    auto* right = new TDynPanel(&parent);
    left->setGeometry(0, 0, 100, 80);
    right->setGeometry(100, 0, 100, 80);
    left->SetButtonWidth(20);
    left->SetButtonLabel("메모");
    EXPECT_EQ(left->Bar()->geometry(), QRect(0, 0, 20, 80));
    left->SetExpand(false);
    // Folded to its 20-wide bar plus 3, as the top bar's 18 gave 21, and the right-hand panel
    // moves left to meet it.
    EXPECT_EQ(left->width(), 23);
    EXPECT_EQ(right->x(), 23);
    left->SetExpand(true);
    EXPECT_EQ(left->width(), 100);
    EXPECT_EQ(right->x(), 100);
}

TEST(TDynPanel, ShowsThePictureOfItsState)
{
    TDynPanel panel;
    QPixmap extend(16, 16), descend(16, 16);
    extend.fill(Qt::green);
    descend.fill(Qt::red);
    panel.SetExtendImage(extend);
    panel.SetDescendImage(descend);
    const auto shownColour = [&] {
        const QImage shot = panel.Bar()->grab().toImage();
        // Samples the middle of the 16 pixel picture, which the test expects one pixel in from the
        // bar's corner.
        return shot.pixelColor(1 + 8, 1 + 8);
    };
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    panel.SetExpand(false);
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    panel.SetDragable(false);
    EXPECT_EQ(panel.cursor().shape(), Qt::OpenHandCursor);
}

TEST(TDynPanel, CaptionRunsDownALeftBarOneCharacterALine)
{
    TDynPanel panel;
    panel.resize(161, 300);
    panel.SetButtonLabel(QString::fromUtf8("메세지 모음"));
    EXPECT_EQ(panel.ButtonLabel(), QString::fromUtf8("메세지 모음"));
    auto* label = panel.Bar()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // "메세지 모음" is six characters with its space, so six lines; the label is 17 wide, 30 down and
    // 17 × 6 + 17 = 119 high.
    EXPECT_EQ(label->text().split('\n').size(), 6);
    EXPECT_EQ(label->geometry(), QRect(3, 30, 17, 17 * 6 + 17));

    panel.SetButtonAlign(TDynPanel::alTop);
    EXPECT_EQ(label->text(), QString::fromUtf8("메세지 모음"));  // one line along a top bar
}
