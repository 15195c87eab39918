#include "common/ShowModal.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Form : public QDialog {
public:
    explicit Form(QWidget* parent = nullptr, int code = 0) : QDialog(parent), code(code) {}
    int code;
};

Form* TheForm = nullptr;

}

// While the form is up its reference points to it, already when it is filled; afterwards the
// reference is what it was before, also when filling it fails.
TEST(ShowModal, TheReferencePointsToTheFormWhileItIsUp)
{
    Form outer;
    TheForm = &outer;
    Form* seenWhileUp = nullptr;
    Form* seenWhenFilled = nullptr;
    QTimer::singleShot(0, [&] {
        seenWhileUp = TheForm;
        TheForm->done(7);
    });
    const int result = ShowModal(TheForm, [&](Form& form) { seenWhenFilled = &form; }, &outer);
    EXPECT_EQ(result, 7);
    ASSERT_NE(seenWhileUp, nullptr);
    EXPECT_EQ(seenWhileUp, seenWhenFilled);
    EXPECT_NE(seenWhileUp, &outer);
    EXPECT_EQ(TheForm, &outer);

    EXPECT_THROW(ShowModal(TheForm, [](Form&) { throw std::runtime_error("no rows"); }), std::runtime_error);
    EXPECT_EQ(TheForm, &outer);
    TheForm = nullptr;
}

TEST(ShowModal, TheFormTakesTheArguments)
{
    int code = 0;
    QTimer::singleShot(0, [&] {
        code = TheForm->code;
        TheForm->reject();
    });
    EXPECT_EQ(ShowModal(TheForm, nullptr, 42), QDialog::Rejected);
    EXPECT_EQ(code, 42);
    EXPECT_EQ(TheForm, nullptr);
}
