#pragma once
#include "platform/Dialogs.h"

#include <QList>

#include <functional>
#include <utility>

// A call into a unit that this one cannot include (it sits above in the library order) or into what a
// test cannot run. Seams are filled in one place at start-up (WireSeams in the shell) or by a test; an
// unfilled seam tells the user that the function is not there instead of doing nothing.
//
// Every seam enters a registry as it is constructed, so that a test can see that start-up leaves none
// of them empty.
class SeamBase {
public:
    SeamBase(const SeamBase&) = delete;
    SeamBase& operator=(const SeamBase&) = delete;

    const QString& What() const { return what_; }
    virtual bool Filled() const = 0;
    virtual void Clear() = 0;

    // Every seam of the program, in the order of construction.
    static const QList<SeamBase*>& All() { return registry(); }

protected:
    // `what` names the function for the user, e.g. "우편번호 찾기".
    explicit SeamBase(const char* what) : what_(QString::fromUtf8(what)) { registry().append(this); }
    virtual ~SeamBase() { registry().removeOne(this); }

private:
    static QList<SeamBase*>& registry()
    {
        static QList<SeamBase*> all;
        return all;
    }

    QString what_;
};

template <typename Signature>
class Seam;

template <typename R, typename... Args>
class Seam<R(Args...)> final : public SeamBase {
public:
    explicit Seam(const char* what) : SeamBase(what) {}

    Seam& operator=(std::function<R(Args...)> fn)
    {
        fn_ = std::move(fn);
        return *this;
    }
    explicit operator bool() const { return bool(fn_); }
    bool Filled() const override { return bool(fn_); }
    void Clear() override { fn_ = nullptr; }

    R operator()(Args... args) const
    {
        if (!fn_) {
            Dialogs::Information(QString::fromUtf8("%1 기능이 이 프로그램에 설정되어 있지 않습니다.").arg(What()));
            return R();
        }
        return fn_(std::forward<Args>(args)...);
    }

private:
    std::function<R(Args...)> fn_;
};
