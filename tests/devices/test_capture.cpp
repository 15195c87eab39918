/*
 * Tests how a customer photo is captured. CaptureSelection turns a mouse drag over the picture box
 * into a rectangle in the picture's own pixels. TFrmCapture is driven by TestFrames, a FrameSource
 * whose devices, formats and frames the test sets directly. Saving writes a JPEG named after the
 * customer number under ImagesPath and stores that name in the customer's Imgpath field. The
 * camera index and format are saved in the CAMDRV section of Velona.ini and applied again on the
 * next connect. openLiveMenu reads, and clicks through, the right-click menu of the live picture
 * while that menu is open.
 */
#include "data/uDm.h"
#include "devices/FrameSource.h"
#include "devices/uCapture.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/ScriptedDialogs.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QFile>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Drag {
    const char* name;
    QSize box, picture;
    // A single point means a click with no movement.
    QList<QPoint> path;  // pressed at the first, moved through the others, released at the last
    QSize shown;
    QRect inside;
};

TEST(CaptureSelection, DragsGiveTheRectangleInThePicturesPixels)
{
    const QSize box(318, 238), big(640, 480);
    // Inside is the shown rectangle minus one pixel on each side, scaled to the picture: a 102x82
    // drag from (10,10) gives (11,11,100,80). For 640x480 in a 318x238 box the scale is about 2,
    // which gives (21,21,203,163). A drag to (400,-30) is clipped to the box, so the shown size is
    // 17x200.
    const QList<Drag> cases = {
        {"down right", box, box, {{10, 10}, {50, 50}, {112, 92}}, {102, 82}, QRect(11, 11, 100, 80)},
        {"up left", box, box, {{112, 92}, {60, 60}, {10, 10}}, {102, 82}, QRect(11, 11, 100, 80)},
        {"down left", box, box, {{112, 10}, {10, 92}}, {102, 82}, QRect(11, 11, 100, 80)},
        {"up right", box, box, {{10, 92}, {112, 10}}, {102, 82}, QRect(11, 11, 100, 80)},
        {"click only", box, box, {{40, 40}}, {0, 0}, QRect()},
        {"too thin to hold anything", box, box, {{10, 10}, {12, 60}}, {2, 50}, QRect()},
        {"beyond the edge", box, box, {{300, 200}, {400, -30}}, {17, 200}, QRect(301, 1, 15, 198)},
        {"a frame larger than its box", box, big, {{10, 10}, {112, 92}}, {205, 165}, QRect(21, 21, 203, 163)},
        {"a frame smaller than its box", box, QSize(159, 119), {{10, 10}, {112, 92}}, {51, 41}, QRect(6, 6, 49, 39)},
    };
    for (const Drag& d : cases) {
        CaptureSelection s;
        s.SetGeometry(d.box, d.picture);
        s.MouseDown(d.path.first());
        for (qsizetype i = 1; i < d.path.size(); ++i)
            s.MouseMove(d.path[i]);
        s.MouseUp();
        EXPECT_EQ(s.ShownSize(), d.shown) << d.name;
        EXPECT_EQ(s.Inside(), d.inside) << d.name;
        // Whatever the drag direction, the stored edges are kept in order.
        EXPECT_LE(s.SelLeft, s.SelRight) << d.name;
        EXPECT_LE(s.SelTop, s.SelBottom) << d.name;
    }
}

TEST(CaptureSelection, ANewPressDropsTheShownRectangle)
{
    CaptureSelection s;
    s.SetGeometry({318, 238}, {318, 238});
    s.MouseDown({10, 10});
    s.MouseMove({50, 50});
    s.MouseUp();
    ASSERT_TRUE(s.SelectionShown);
    // A press alone hides the last rectangle, and its release with no movement leaves a zero size.
    s.MouseDown({20, 20});
    EXPECT_FALSE(s.SelectionShown);
    s.MouseUp();
    EXPECT_EQ(s.ShownSize(), QSize(0, 0));
}

// Frames a test hands over as a camera would.
class TestFrames : public FrameSource {
public:
    QStringList devices{"카메라 A", "카메라 B"};
    QStringList formats{"640x480 YUYV", "1280x720 Jpeg", "320x240 YUYV"};
    QImage frame;
    int driver = -1;
    QString format;

    QStringList Devices() const override { return devices; }
    bool Connect(int d) override
    {
        if (devices.isEmpty())
            return false;
        // An index out of range falls back to the first device. Connecting fails only when no
        // device is listed.
        driver = d >= 0 && d < devices.size() ? d : 0;
        emit ConnectedChanged(true);
        return true;
    }
    void Disconnect() override
    {
        driver = -1;
        // The chosen format is cleared on disconnect, so every connection starts with no format
        // set.
        format.clear();
        emit ConnectedChanged(false);
    }
    bool Connected() const override { return driver >= 0; }
    int Driver() const override { return driver; }
    QImage Frame() const override { return frame; }
    // With no connection the list is empty, so SetFormat refuses every format.
    QStringList Formats() const override { return Connected() ? formats : QStringList(); }
    QString Format() const override { return format; }
    bool SetFormat(const QString& f) override
    {
        if (!Formats().contains(f))
            return false;
        format = f;
        return true;
    }
    void send(const QImage& image)
    {
        frame = image;
        emit FrameChanged(frame);
    }
};

// A picture whose every pixel tells where it is.
QImage gradient(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
    return image;
}

class CaptureTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The "../x" row is the number that cannot serve as a file name in the refusal test.
        for (const char* no : {"0001", "0002", "../x", "0004"})
            AddRow(Dm->DbGomast, {{"Gono", no}});
    }

    void choose(const QString& gono) { ASSERT_TRUE(Dm->DbGomast->Locate("Gono", {gono})); }
    // This uses EXPECT and not ASSERT because gtest's ASSERT macros return void and cannot be used
    // in a function that returns a value.
    QString imgpath(const QString& gono)
    {
        EXPECT_TRUE(Dm->DbGomast->Locate("Gono", {gono}));
        return Dm->DbGomast->FieldByName("Imgpath").AsString();
    }

    static void drag(QWidget* w, const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // The move events are built by hand so that each one reports the left button as held, as a
        // real drag does.
        for (const QPoint& at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(w, &move);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    ScriptedDialogs dialogs;
    TestFrames frames;
};

TEST_F(CaptureTest, TheInsideOfTheRectangleBecomesTheCustomersPhoto)
{
    choose("0002");
    frames.Connect(1);
    auto form = std::make_unique<TFrmCapture>(frames);
    form->show();
    EXPECT_TRUE(form->btnCapture->isEnabled());
    EXPECT_FALSE(form->btnSave->isEnabled());
    frames.send(gradient({318, 238}));
    EXPECT_FALSE(form->tsCap321->pixmap().isNull());

    // Grabbing freezes the current frame into Image1 and enables Save.
    form->btnCaptureClick();
    EXPECT_TRUE(form->btnSave->isEnabled());
    // A click alone: nothing to save, the form stays.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 30));
    // Edit1 shows the selection width, which is 0 after a click.
    EXPECT_EQ(form->Edit1->text(), "0");
    form->btnSaveClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(ImagesPath + "0002.jpg"));

    // The live picture goes on; the still stays as grabbed.
    frames.send(QImage(QSize(318, 238), QImage::Format_RGB32));
    // Dragging up and left gives the same 102x82 as dragging down and right.
    drag(form->Image1, {112, 92}, {10, 10});
    EXPECT_EQ(form->Edit1->text(), "102");
    EXPECT_EQ(form->Edit2->text(), "82");
    form->btnSaveClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    const QImage photo(ImagesPath + "0002.jpg", "JPEG");
    ASSERT_FALSE(photo.isNull());
    EXPECT_EQ(photo.size(), QSize(100, 80));
    // (11,11) is the top-left pixel of the inside rectangle in the frame. The tolerance of 6
    // allows for JPEG loss.
    const QRgb corner = photo.pixel(0, 0), expected = gradient({318, 238}).pixel(11, 11);
    EXPECT_NEAR(qRed(corner), qRed(expected), 6);
    EXPECT_NEAR(qGreen(corner), qGreen(expected), 6);
    EXPECT_EQ(imgpath("0002"), "0002.jpg");
    EXPECT_EQ(imgpath("0001"), "");

    // The form leaves the device it used for the next opening.
    form.reset();
    EXPECT_FALSE(frames.Connected());
    // The camera index 1 is stored under the key "0" of CAMDRV.
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadInteger("CAMDRV", "0", -1), 1);
}

TEST_F(CaptureTest, ASecondPhotoReplacesTheFirst)
{
    choose("0004");
    QList<QSize> saved;
    for (const QSize size : {QSize(318, 238), QSize(640, 480)}) {
        frames.Connect(0);
        TFrmCapture form(frames);
        form.show();
        frames.send(gradient(size));
        form.btnCaptureClick();
        drag(form.Image1, {1, 1}, {60, 40});
        form.btnSaveClick();
        saved << QImage(ImagesPath + "0004.jpg").size();
    }
    // 59 x 39 on the screen; the larger frame has about twice as many pixels there.
    EXPECT_EQ(saved, (QList<QSize>{{57, 37}, {116, 76}}));
    EXPECT_EQ(imgpath("0004"), "0004.jpg");
}

TEST_F(CaptureTest, ANumberThatIsNoPlainFileNameIsRefused)
{
    choose("../x");
    frames.Connect(0);
    TFrmCapture form(frames);
    form.show();
    frames.send(gradient({318, 238}));
    form.btnCaptureClick();
    drag(form.Image1, {10, 10}, {100, 100});
    form.btnSaveClick();
    EXPECT_EQ(dialogs.last(), "고객번호 '../x'(으)로는 사진 파일을 만들 수 없습니다.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(imgpath("../x"), "");
    // The refusal covers the file as well: nothing is written outside the images folder.
    EXPECT_FALSE(QFile::exists(folder.programPath() + "/x.jpg"));
}

TEST_F(CaptureTest, WithoutACameraTheFormSaysSoAndCannotGrab)
{
    frames.devices.clear();
    EXPECT_FALSE(frames.Connect(-1));
    {
        TFrmCapture form(frames);
        form.show();
        EXPECT_FALSE(form.btnCapture->isEnabled());
        EXPECT_FALSE(form.btnSave->isEnabled());
        EXPECT_EQ(form.tsCap321->text(), "연결된 화상 카메라가 없습니다.");
        form.btnCaptureClick();
        EXPECT_TRUE(form.Image1->Picture().isNull());
    }
    // -1 is only the read default, so with no camera the form writes no camera index.
    EXPECT_EQ(IniFile(ProgramFile("Velona.ini")).ReadInteger("CAMDRV", "0", -1), -1);
}

TEST_F(CaptureTest, TheGrabWaitsForTheCamerasFirstFrame)
{
    frames.Connect(0);
    TFrmCapture form(frames);
    form.show();
    form.btnCaptureClick();
    // Grabbing before any frame arrives shows a single message and leaves Save disabled.
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_FALSE(form.btnSave->isEnabled());
}

// The live picture's right-click menu as the staff meet it: its items, and `pick` (a path of
// captions) triggered.
struct LiveMenu {
    QStringList items;  // caption, with " (off)" for a disabled one
    QStringList formats;
    QString checkedFormat;
};

LiveMenu openLiveMenu(TFrmCapture& form, const QStringList& pick = {})
{
    LiveMenu seen;
    // The context menu runs its own event loop inside sendEvent. The timer, started before the
    // click, is what inspects the menu and closes it from inside that loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            seen.items << a->text() + (a->isEnabled() ? "" : " (off)");
            if (a->text() == "크기 및 형식")
                for (QAction* f : a->menu()->actions()) {
                    seen.formats << f->text();
                    if (f->isChecked())
                        seen.checkedFormat = f->text();
                }
        }
        // Each caption in pick is looked up in the current level. A submenu moves the search down
        // one level, and a plain item is triggered.
        QList<QAction*> level = menu->actions();
        for (const QString& caption : pick)
            for (QAction* a : level)
                if (a->text() == caption) {
                    if (a->menu())
                        level = a->menu()->actions();
                    else
                        a->trigger();
                    break;
                }
        // Closing the menu ends its loop, so sendEvent returns and the filled result can be
        // returned.
        menu->close();
    });
    poll.start(5);
    const QPoint at(20, 20);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, form.tsCap321->mapToGlobal(at));
    QApplication::sendEvent(form.tsCap321, &rightClick);
    return seen;
}

TEST_F(CaptureTest, TheLiveMenuSwitchesTheCamerasFormatAndRemembersIt)
{
    if (RerunUnderXvfb({1024, 768}))
        return;
    ASSERT_TRUE(ConnectCapture(frames, 1));
    // Until a format is chosen, ConnectCapture leaves the format empty.
    EXPECT_EQ(frames.format, "");  // nothing chosen yet: the camera's own default
    {
        TFrmCapture form(frames);
        form.show();
        const LiveMenu menu = openLiveMenu(form, {"크기 및 형식", "1280x720 Jpeg"});
        EXPECT_EQ(menu.items, (QStringList{"화상 카메라 연결..", "드라이버 설정 (off)", "크기 및 형식", "Display... (off)",
                                           "압축... (off)", "Source... (off)", "드라이버 선택 ..."}));
        EXPECT_EQ(menu.formats, frames.formats);
        EXPECT_EQ(menu.checkedFormat, "");
        EXPECT_EQ(frames.format, "1280x720 Jpeg");
        EXPECT_EQ(openLiveMenu(form).checkedFormat, "1280x720 Jpeg");
    }
    const IniFile ini(ProgramFile("Velona.ini"));
    EXPECT_EQ(ini.ReadString("CAMDRV", "Format", {}), "1280x720 Jpeg");
    EXPECT_EQ(ini.ReadInteger("CAMDRV", "0", -1), 1);

    // The next opening starts in it; a device without it starts in its own default.
    ASSERT_TRUE(ConnectCapture(frames, ini.ReadInteger("CAMDRV", "0", -1)));
    EXPECT_EQ(frames.format, "1280x720 Jpeg");
    frames.Disconnect();
    frames.formats = {"640x480 YUYV"};
    // The saved format is missing from this device's list, so SetFormat fails and the format stays
    // empty.
    ASSERT_TRUE(ConnectCapture(frames, 0));
    EXPECT_EQ(frames.format, "");
    frames.Disconnect();

    // Without a running camera there is nothing to list.
    frames.devices.clear();
    TFrmCapture form(frames);
    form.show();
    // With no devices, nothing is connected, so Formats() is empty and the item is disabled.
    EXPECT_TRUE(openLiveMenu(form).items.contains("크기 및 형식 (off)"));
}

}
