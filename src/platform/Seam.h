#pragma once
#include "platform/Dialogs.h"

#include <functional>
#include <utility>

// A call into a unit that this one cannot include (it sits above in the library order) or into what a
// test cannot run. Seams are filled in one place at start-up (WireSeams in the shell) or by a test; an
// unfilled seam tells the user that the function is not there instead of doing nothing.
template <typename Signature>
class Seam;

template <typename R, typename... Args>
class Seam<R(Args...)> {
public:
    // `what` names the function for the user, e.g. "우편번호 찾기".
    explicit Seam(const char* what) : what_(QString::fromUtf8(what)) {}

    Seam& operator=(std::function<R(Args...)> fn)
    {
        fn_ = std::move(fn);
        return *this;
    }
    explicit operator bool() const { return bool(fn_); }

    R operator()(Args... args) const
    {
        if (!fn_) {
            Dialogs::Information(QString::fromUtf8("%1 기능이 이 프로그램에 설정되어 있지 않습니다.").arg(what_));
            return R();
        }
        return fn_(std::forward<Args>(args)...);
    }

private:
    QString what_;
    std::function<R(Args...)> fn_;
};
