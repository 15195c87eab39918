#include "common/FirstShow.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CountingForm : public FirstShow<QDialog> {
public:
    using FirstShow::WasShown;
    int runs = 0;
    bool visibleWhenRun = false;

protected:
    void FirstShown() override
    {
        ++runs;
        visibleWhenRun = isVisible();
    }
};

}

// The once-only work sees the form up, and not again when the form comes back or a box it opened
// closes over it.
TEST(FirstShow, RunsOnceWhenTheFormIsFirstUp)
{
    CountingForm form;
    EXPECT_FALSE(form.WasShown());
    form.show();
    EXPECT_EQ(form.runs, 1);
    EXPECT_TRUE(form.visibleWhenRun);
    EXPECT_TRUE(form.WasShown());

    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    QMessageBox::information(&form, "t", "t");
    form.hide();
    form.show();
    EXPECT_EQ(form.runs, 1);
}
