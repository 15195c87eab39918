/*
 * Checks FormKeys, which moves the focus between the controls given to Walk by Enter and the arrow
 * keys, runs actions bound to a key with OnKey and asks mayLeave before the focus may go. It also
 * checks PressedKey and how Enter is shared between a grid that chooses rows, a focused button and
 * a dialog's default button. The concepts at the top check at compile time that TFieldBoxes flags
 * and FormKeys keys cannot stand in for each other or for an int. Form builds a fresh dialog for
 * each case, so focus and the action count start clean.
 */
#include "common/FormKeys.h"

#include "common/DbGrid.h"
#include "common/FieldBoxes.h"
#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A flag of one set is no flag of the other, nor a number: a wrong one does not compile.
template <typename F>
concept BoxTakes = requires(TFieldBoxes& boxes, F flag) { boxes.Edit(QString(), flag); };
template <typename K>
concept WalkTakes = requires(FormKeys& keys, QWidget* control, K key) { keys.Walk(control, key); };
// Each set's own flag and its combination compile, the other set's and a plain int do not.
static_assert(BoxTakes<TFieldBoxes::Flag> && BoxTakes<TFieldBoxes::Flags>);
static_assert(!BoxTakes<FormKeys::Key> && !BoxTakes<FormKeys::Keys> && !BoxTakes<int>);
static_assert(WalkTakes<FormKeys::Key> && WalkTakes<FormKeys::Keys>);
static_assert(!WalkTakes<TFieldBoxes::Flag> && !WalkTakes<TFieldBoxes::Flags> && !WalkTakes<int>);

// Four boxes and a button: the first walked by Enter and the arrows, the second by Enter only, the
// third by the arrows with an action on Enter, the fourth disabled; the second may not be left
// while it holds "x".
struct Form {
    Form()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QLineEdit*& box : boxes) {
            box = new QLineEdit(&dialog);
            layout->addWidget(box);
        }
        button = new QPushButton("적용", &dialog);
        layout->addWidget(button);
        boxes[3]->setEnabled(false);
        // Walk with no keys behaves as Enter only, as the cases for box 1 show: Enter moves on
        // from it, Up leaves the focus where it is.
        keys.Walk(boxes[0], FormKeys::Key::Enter | FormKeys::Key::Arrows);
        keys.Walk(boxes[1]);
        keys.Walk(boxes[2], FormKeys::Key::Arrows);
        // Box 2 is walked by the arrows alone, so its Enter is free for this action and does not
        // move the focus.
        keys.OnKey(boxes[2], Qt::Key_Return, [this] { ++actions; });
        // Returning false keeps the focus in box 1 while it holds "x"; every other control may
        // always be left.
        keys.mayLeave = [this](QWidget* w) { return w != boxes[1] || boxes[1]->text() != "x"; };
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
    QDialog dialog;
    FormKeys keys{&dialog};
    QLineEdit* boxes[4];
    QPushButton* button;
    int actions = 0;
};

}

TEST(FormKeys, EnterAndTheArrowsWalkTheControlsTheyWereGiven)
{
    const struct {
        const char* name;
        int from;
        Qt::Key key;
        const char* text;
        // Box 3 is disabled, so Down from box 2 ends on the button, which was never given to Walk.
        int to;  // 4: the button
        int actions;
    } cases[] = {
        {"Enter moves on", 0, Qt::Key_Return, "", 1, 0},
        {"keypad Enter too", 0, Qt::Key_Enter, "", 1, 0},
        {"Down moves on", 0, Qt::Key_Down, "", 1, 0},
        {"Up goes back", 2, Qt::Key_Up, "", 1, 0},
        {"Up where the arrows are not walked", 1, Qt::Key_Up, "", 1, 0},
        {"Enter runs the control's action", 2, Qt::Key_Return, "", 2, 1},
        {"Down passes a disabled control", 2, Qt::Key_Down, "", 4, 0},
        {"a refused value keeps the focus", 1, Qt::Key_Return, "x", 1, 0},
        {"a taken value lets it go", 1, Qt::Key_Return, "y", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        QLineEdit* from = form.boxes[c.from];
        from->setFocus();
        from->setText(c.text);
        // Keypad Enter is sent with the keypad modifier, as a real keypad sends it.
        QTest::keyClick(from, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QWidget* to = c.to == 4 ? static_cast<QWidget*>(form.button) : form.boxes[c.to];
        // The message tells a focus lost altogether from one that went to the wrong control.
        EXPECT_TRUE(to->hasFocus()) << (QApplication::focusWidget() ? "" : "no focus");
        EXPECT_EQ(form.actions, c.actions);
    }
}

TEST(FormKeys, ThePressedKeyReadsTheKeypadsEnterAsReturn)
{
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    const QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    const QKeyEvent released(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(PressedKey(&keypad), Qt::Key_Return);
    EXPECT_EQ(PressedKey(&del), Qt::Key_Delete);
    // A release is no press, so PressedKey gives 0 for it, whatever the key.
    EXPECT_EQ(PressedKey(&released), 0);
}

TEST(FormKeys, EnterOnAGridThatChoosesRowsIsTheGridsAndOnAnotherTheWindows)
{
    for (const bool chooses : {true, false}) {
        SCOPED_TRACE(chooses ? "chooses rows" : "chooses none");
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* grid = new DbGrid(&dialog);
        auto* button = new QPushButton("선택", &dialog);
        layout->addWidget(grid);
        layout->addWidget(button);
        button->setDefault(true);
        int chosen = 0;
        int pressed = 0;
        // Only the connection to RowChosen differs between the two runs, and it decides where
        // Enter goes: to the grid, or to the dialog's default button.
        if (chooses)
            QObject::connect(grid, &DbGrid::RowChosen, [&chosen] { ++chosen; });
        QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        // Two keys are sent, so the one receiver that took Enter counts 2 and the other 0.
        EXPECT_EQ(chosen, chooses ? 2 : 0);
        EXPECT_EQ(pressed, chooses ? 0 : 2);
    }
}

// Enter is one key for a focused button, a walked box and a grid that picks rows: of the main keys or
// the keypad, with Shift, Ctrl or Alt held or not. The button is one that nothing but the
// application would press: a window that is no dialog has no default buttons.
TEST(FormKeys, EveryEnterPressesAButtonWalksABoxAndPicksAGridsRow)
{
    // A plain widget, not a dialog, so the button is no default button and only the application
    // presses it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* boxes[2];
    for (QLineEdit*& box : boxes) {
        box = new QLineEdit(&window);
        layout->addWidget(box);
    }
    auto* grid = new DbGrid(&window);
    auto* button = new QPushButton("적용", &window);
    layout->addWidget(grid);
    layout->addWidget(button);
    FormKeys keys(&window);
    // Only box 0 is walked; Enter from it must still land on box 1.
    keys.Walk(boxes[0]);
    int picked = 0;
    int pressed = 0;
    QObject::connect(grid, &DbGrid::RowActivated, [&picked] { ++picked; });
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    window.show();
    QApplication::setActiveWindow(&window);

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes[0]->setFocus();
        QTest::keyClick(boxes[0], c.key, c.modifiers);
        EXPECT_TRUE(boxes[1]->hasFocus());
        // Reset after the walk so each modifier is counted on its own, and exactly one pick and
        // one press are expected for it.
        picked = pressed = 0;
        grid->setFocus();
        QTest::keyClick(grid, c.key, c.modifiers);
        button->setFocus();
        QTest::keyClick(button, c.key, c.modifiers);
        EXPECT_EQ(picked, 1);
        EXPECT_EQ(pressed, 1);
    }
}
