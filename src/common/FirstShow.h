#pragma once
#include <QShowEvent>

#include <utility>

// A form whose once-only work runs at its first show, after the base class has shown it: not again
// when a box or dialog that it opened closes, and not on activation, which needs a window manager.
template <class Base>
class FirstShow : public Base {
public:
    using Base::Base;

protected:
    virtual void FirstShown() {}
    bool WasShown() const { return shown_; }

    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event);
        if (!std::exchange(shown_, true))
            FirstShown();
    }

private:
    bool shown_ = false;
};
