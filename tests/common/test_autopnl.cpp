#include "common/AutoPnl.h"

#include <QPushButton>

#include <gtest/gtest.h>

TEST(AutoChildRect, ScalesPositionAndExtentOrKeepsTheCentre)
{
    struct Case {
        AutoChildSwitches on;
        QRect design;
        QRect expected;
    };
    const QSize designPanel(400, 200), current(800, 300);
    const Case cases[] = {
        {{true, true, false, false}, {30, 20, 70, 40}, {60, 20, 140, 40}},
        // A 100-pixel button centred at 200 stays 100 wide and is centred at 400.
        {{true, false, false, false}, {150, 20, 100, 40}, {350, 20, 100, 40}},
        {{false, false, true, true}, {30, 20, 70, 41}, {30, 30, 70, 62}},  // 61.5 rounds away from zero
        // Keeping the height: 20 × 1.5 + (40 × 1.5 − 40) / 2 = 40.
        {{false, false, true, false}, {30, 20, 70, 40}, {30, 40, 70, 40}},
        // A size switch alone does nothing.
        {{false, true, false, true}, {30, 20, 70, 40}, {30, 20, 70, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoChildRect(c.design, designPanel, current, c.on), c.expected) << c.design.x();
}

TEST(AutoChildRect, CentreRoundsHalvesToEven)
{
    // A child of no width in a panel growing by half: its left lands on x.5.
    const AutoChildSwitches left{true, false, false, false};
    const std::pair<int, int> cases[] = {{1, 2}, {3, 4}, {5, 8}};
    for (auto [designLeft, expected] : cases)
        EXPECT_EQ(AutoChildRect({designLeft, 0, 0, 10}, {2, 10}, {3, 10}, left).left(), expected) << designLeft;
}

TEST(TAutoPanel, ScalesTheChildrenPresentWhenLoaded)
{
    TAutoPanel panel;
    panel.resize(400, 100);
    auto* early = new QPushButton(&panel);
    early->setGeometry(50, 10, 100, 30);
    panel.AutoChildPosLeft = true;
    panel.AutoChildWidth = true;
    panel.Loaded();
    auto* late = new QPushButton(&panel);
    late->setGeometry(5, 5, 20, 20);
    panel.show();
    panel.resize(800, 100);
    EXPECT_EQ(early->geometry(), QRect(100, 10, 200, 30));
    EXPECT_EQ(late->geometry(), QRect(5, 5, 20, 20));
    delete early;  // a child that went away is skipped
    panel.resize(600, 100);
    EXPECT_EQ(late->geometry(), QRect(5, 5, 20, 20));
}
