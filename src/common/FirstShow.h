#pragma once
#include <QShowEvent>

#include <utility>

// A form whose once-only work runs at its first show, after the base class has shown it: not again
// when a box or dialog that it opened closes, and not on activation, which needs a window manager.
template <class Base>
class FirstShow : public Base {
    // Stacked twice, the work would run twice: a form on a base that has it overrides FirstShown().
    static_assert(!requires { typename Base::FirstShowTag; }, "the base already runs FirstShown()");

public:
    using Base::Base;
    using FirstShowTag = void;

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
