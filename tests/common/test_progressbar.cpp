/*
 * Tests the progress bar's helpers and its painting. GradientColor interpolates two colours by
 * index, FilledLength turns a position into pixels with halves rounded to even, and GradientImage
 * builds the colour strip. TALProgressBar paints the border, the fill and the centred position
 * text. Pixel checks grab the widget into an image, and Bar sets distinct colours and hides the
 * text so that each pixel shows which part drew it.
 */
#include "common/ALProgressBar.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

// A background colour unlike black, white and the fill colours, so that an unfilled pixel can be
// recognised.
const QColor Back(0x10, 0x20, 0x30);

// A bar with plain colours that are easy to tell apart, drawn without text.
struct Bar {
    TALProgressBar bar;
    Bar(int w, int h, TProgressDirection d)
    {
        bar.resize(w, h);
        bar.SetDirection(d);
        bar.SetShowPosText(false);
        bar.SetBackgroundColor(Back);
        bar.SetBorderColor1(Qt::black);
        bar.SetBorderColor2(Qt::white);
    }
    QImage shot() { return bar.grab().toImage(); }
};

}

TEST(ALProgressBar, GradientColours)
{
    const QColor a(0, 100, 200), b(255, 0, 100);
    EXPECT_EQ(GradientColor(a, b, 1, 5), a);
    EXPECT_EQ(GradientColor(a, b, 5, 5), b);
    // Index i of n weighs b by (i − 1)/(n − 1). Index 1 gives a and index n gives b, and with n =
    // 1 the lone index gives a.
    EXPECT_EQ(GradientColor(a, b, 2, 5), QColor(64, 75, 175));  // 63.75, -25, -25
    EXPECT_EQ(GradientColor(a, b, 1, 1), a);
    // The message states the allowed range using the count, here 5. Index 0, below the range,
    // throws the same type.
    try {
        GradientColor(a, b, 6, 5);
        ADD_FAILURE() << "no range error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "ColorIndex can't be less than 1 or greater than 5");
    }
    EXPECT_THROW(GradientColor(a, b, 0, 5), std::out_of_range);
}

TEST(ALProgressBar, FilledLength)
{
    struct Case {
        int position, min, max, length, filled;
    };
    // filled = (position − min)/(max − min) × length, rounded half to even and capped at length;
    // an empty range gives 0. So 1.5 gives 2, 0.5 gives 0, 31.5 gives 32 and 7.5 gives 8. The two
    // extreme cases put 2³² − 1 between min and max, beyond int.
    const Case cases[] = {
        {50, 0, 200, 200, 50}, {0, 0, 100, 198, 0}, {100, 0, 100, 198, 198},
        {1, 0, 4, 2, 0},   // 0.5 → 0
        {3, 0, 4, 2, 2},   // 1.5 → 2
        {7, 5, 5, 100, 0},  // no range: empty, not a division by zero
        {150, 0, 100, 50, 50},  // a position left beyond a lowered Max fills no more than the bar
        {7, 0, 10, 45, 32},     // 31.5 exactly: a quotient taken first gives 31.499…
        {15, 0, 22, 11, 8},     // 7.5 exactly
        {INT_MAX, INT_MIN, INT_MAX, 200, 200},  // ends 2³² − 1 apart
        {0, INT_MIN, INT_MAX, 200, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilledLength(c.position, c.min, c.max, c.length), c.filled) << c.position << "/" << c.max;
}

TEST(ALProgressBar, ExactHalvesRoundToEven)
{
    // Walks every range and length up to 64 and every position, keeping only exact halves. These
    // are the cases where 2·done·length divides by range with an odd quotient q, so the exact
    // value is q/2. below = (q − 1)/2 is the integer under it, and the even one of below and below
    // + 1 is expected: q = 63 gives 31, so 32.
    int halves = 0;
    for (int range = 1; range <= 64; ++range)
        for (int length = 1; length <= 64; ++length)
            for (int done = 0; done <= range; ++done) {
                const long long twice = 2LL * done * length;
                if (twice % range != 0 || twice / range % 2 == 0)
                    continue;
                ++halves;
                const long long below = (twice / range - 1) / 2;
                EXPECT_EQ(FilledLength(done, 0, range, length), below % 2 == 0 ? below : below + 1)
                    << done << "/" << range << " of " << length;
            }
    // Fixes how many halves the walk meets, so the loops cannot quietly test nothing.
    EXPECT_EQ(halves, 3346);
}

TEST(ALProgressBar, FillsFromTheStartSideInsideTheBorder)
{
    // A width of 202 minus the one-pixel border leaves 200 inner pixels, x 1 to 200. At 50 of 200
    // the fill covers x 1..50, so x 51 is background. Top and left borders take BorderColor1;
    // bottom and right take BorderColor2.
    Bar b(202, 20, pdLeftToRight);
    b.bar.SetMax(200);
    b.bar.SetPosition(50);
    const QImage img = b.shot();
    EXPECT_NE(img.pixelColor(50, 10), Back);
    EXPECT_EQ(img.pixelColor(51, 10), Back);
    EXPECT_EQ(img.pixelColor(200, 10), Back);
    EXPECT_EQ(img.pixelColor(100, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(100, 19), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(201, 10), QColor(Qt::white));
    EXPECT_EQ(b.bar.PosText(), "50%");

    // An out-of-range position is ignored rather than clamped, so both Position and the image stay
    // as before.
    b.bar.SetPosition(300);  // above Max: unchanged
    EXPECT_EQ(b.bar.Position(), 50);
    EXPECT_EQ(b.shot(), img);
}

TEST(ALProgressBar, BottomToTopStartsWithTheFirstColourAtTheBottom)
{
    Bar b(20, 100, pdBottomToTop);
    b.bar.SetShowBorder(false);
    b.bar.SetBarColorStyle(cs2Colors);
    b.bar.SetBarColor1(QColor(0, 0, 0));
    b.bar.SetBarColor2(QColor(0, 0, 99));
    // Without a border all 100 rows are bar, and 40 of 100 fills rows 60 to 99. The gradient spans
    // the whole bar, not just the filled part, so blue rises one per row: row 60, 39 rows above
    // the bottom, reads 39.
    b.bar.SetPosition(40);
    const QImage img = b.shot();
    EXPECT_EQ(img.pixelColor(10, 99), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(10, 60), QColor(0, 0, 39));
    EXPECT_EQ(img.pixelColor(10, 59), Back);
    EXPECT_EQ(img.pixelColor(10, 0), Back);
}

TEST(ALProgressBar, ThreeColoursMeetInTheMiddleAndRightToLeftMirrors)
{
    // Right to left puts the first colour at the right end and the last at the left. The middle
    // colour holds both centre pixels, 49 and 50. With cs1Color only the first colour is used.
    const QImage img = GradientImage({100, 4}, pdRightToLeft, cs3Colors, Qt::green, Qt::yellow, Qt::red);
    EXPECT_EQ(img.pixelColor(99, 0), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(50, 0), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(49, 0), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(GradientImage({10, 4}, pdLeftToRight, cs1Color, Qt::blue, Qt::yellow, Qt::red).pixelColor(9, 3),
              QColor(Qt::blue));
}

TEST(ALProgressBar, EmptyRangeAndTiledBitmap)
{
    Bar b(50, 10, pdTopToBottom);
    // After SetMax(0) the centre pixel stays background, because nothing is filled.
    b.bar.SetMax(0);
    EXPECT_EQ(b.shot().pixelColor(25, 5), Back);

    b.bar.SetMax(10);
    b.bar.SetPosition(10);
    QPixmap tile(2, 2);
    tile.fill(Qt::magenta);
    // A bar bitmap replaces the colour fill, so the 2×2 magenta tile shows across the full bar.
    b.bar.SetBarBitmap(tile);
    EXPECT_EQ(b.shot().pixelColor(25, 5), QColor(Qt::magenta));

    // A transparent picture shows the background colour, not what the memory held.
    QPixmap clear(2, 2);
    clear.fill(Qt::transparent);
    b.bar.SetBarBitmap(clear);
    EXPECT_EQ(b.shot().pixelColor(25, 5), Back);
}

TEST(ALProgressBar, CentredPositionText)
{
    // Default size and border are kept. Fill and background are both white, so any other pixel
    // inside the one-pixel margin belongs to the text.
    TALProgressBar bar;
    bar.SetBarColorStyle(cs1Color);
    bar.SetBarColor1(Qt::white);
    bar.SetBackgroundColor(Qt::white);
    bar.SetPosTextPrefix("진행 ");
    bar.SetPosition(37);
    EXPECT_EQ(bar.PosText(), "진행 37%");
    const QImage img = bar.grab().toImage();
    int leftmost = img.width(), rightmost = -1;
    for (int x = 1; x < img.width() - 1; ++x)
        for (int y = 1; y < img.height() - 1; ++y)
            if (img.pixelColor(x, y) != QColor(Qt::white)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no text drawn";
    // The text's horizontal midpoint must lie within three pixels of the widget's centre.
    EXPECT_LE(std::abs((leftmost + rightmost) / 2 - img.width() / 2), 3);
}
