// The stand-in for the Xroshot service's client library. Calls go to the simulated service named in
// "x_msggate.conf" beside the library (or in VELONA_SMS_SERVICE); an accepted batch's outcome comes
// back later through the bound callback, from a thread of the library's own. Unbinding, and
// unloading the library, drop what is still pending and stop that thread before they return.
#include "Wire.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#define EXPORT extern "C" __attribute__((visibility("default")))

using namespace smswire;
using XCallback = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

namespace {

// dladdr on a function of this library gives the library's own path, e.g.
// "/r/upfile/x_msggate_r.dll" gives "/r/upfile/x_msggate.conf"; a path without a slash gives the
// bare name, relative to the working directory.
std::string ConfigFile()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&ConfigFile), &info) == 0 || !info.dli_fname)
        return {};
    const std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? "x_msggate.conf" : self.substr(0, slash + 1) + "x_msggate.conf";
}

int32_t Failure(CallError e)
{
    switch (e) {
    case CallError::Connect:
        return 5;  // no connection
    case CallError::Timeout:
        return 6;  // no answer
    default:
        return 3;  // the request did not go out
    }
}

// The configuration path is worked out again on each call, so a file written after loading is
// still found.
bool Exchange(const char* name, Fields args, Fields& reply, int32_t* ret)
{
    return smswire::Exchange(name, std::move(args), reply, ret, Failure, ConfigFile());
}

// Outcomes waiting for their moment, and the thread that reports them.
class Reporter {
public:
    ~Reporter() { Stop(); }

    // Rebinding first stops the old thread and clears its pending outcomes, so at most one
    // reporter thread runs, and it calls only the newest callback.
    void Bind(XCallback callback)
    {
        Stop();
        std::lock_guard lock(mutex_);
        callback_ = callback;
        // stopping_ is cleared under the lock before the thread starts, so Run does not see the
        // true that Stop left.
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
    }

    void Add(int delayMs, int32_t result, int32_t sendNumber, int32_t fee)
    {
        std::lock_guard lock(mutex_);
        // Outcomes are queued in arrival order, not by due time, and Run waits on the front one:
        // with delays 500 then 100, the second is reported only after the first, at about 500 ms.
        pending_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), result, sendNumber, fee});
        wake_.notify_all();
    }

    // The lock is released before joining, because Run needs it to see stopping_ and exit; joining
    // while holding it would deadlock.
    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            pending_.clear();
            wake_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    struct Outcome {
        std::chrono::steady_clock::time_point due;
        int32_t result, sendNumber, fee;
    };

    void Run()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (pending_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const Outcome next = pending_.front();
            // A notification (new outcome or stop) or a spurious wake returns no_timeout; the loop
            // then looks again, so an outcome is reported only once its due time has passed while
            // it is still queued.
            if (wake_.wait_until(lock, next.due) != std::cv_status::timeout || pending_.empty() || stopping_)
                continue;
            pending_.pop_front();
            // The callback is copied under the lock and then called without it, so a callback that
            // submits again can take the lock in Add.
            const XCallback callback = callback_;
            // The callback runs while Stop() waits for this thread, never after it.
            lock.unlock();
            if (callback)
                callback(0, 0, 0, next.result, next.sendNumber, 0, next.fee, 0);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Outcome> pending_;
    XCallback callback_ = nullptr;
    // Stays true until Bind starts a thread.
    bool stopping_ = true;
    std::thread thread_;
};

// One reporter for the whole library, shared by all the exports.
Reporter reporter;

}

EXPORT int32_t fn_x_bind(int32_t one, const char* id, const char* password, const char* domain, int32_t one2,
                         XCallback callback, int32_t zero1, int32_t zero2, int32_t* result)
{
    Fields reply;
    int32_t ret;
    // The callback pointer cannot cross the wire, so only whether one was given is sent, as 1 or
    // 0.
    if (Exchange("fn_x_bind",
                 {Field::Num(one), Field::Text(id), Field::Text(password), Field::Text(domain), Field::Num(one2),
                  Field::Num(callback ? 1 : 0), Field::Num(zero1), Field::Num(zero2)},
                 reply, &ret)) {
        CopyOut(At(reply, 1), result);
        // The reporter binds only for return value 1 with a first out value of 0, e.g. ret 1 with
        // result 7 leaves any earlier binding as it was.
        if (ret == 1 && At(reply, 1).number == 0)
            reporter.Bind(callback);
    }
    return ret;
}

EXPORT int32_t fn_x_unbind(const char* id, const char* password)
{
    // Stopping before the request means no outcome is reported after unbinding, even if the
    // service cannot be reached.
    reporter.Stop();
    Fields reply;
    int32_t ret;
    Exchange("fn_x_unbind", {Field::Text(id), Field::Text(password)}, reply, &ret);
    return ret;
}

EXPORT int32_t fn_x_user_info(const char* id, const char* domain, const char* serviceCode, const char* client,
                              char* number, char* unused, char* sender, char* mobile, int32_t* result)
{
    Fields reply;
    int32_t ret;
    if (Exchange("fn_x_user_info",
                 {Field::Text(id), Field::Text(domain), Field::Text(serviceCode), Field::Text(client)}, reply, &ret)) {
        // Each text out is cut to 31 bytes plus the NUL.
        CopyOut(At(reply, 1), number, 32);
        CopyOut(At(reply, 2), unused, 32);
        CopyOut(At(reply, 3), sender, 32);
        CopyOut(At(reply, 4), mobile, 32);
        CopyOut(At(reply, 5), result);
    }
    return ret;
}

EXPORT int32_t fn_x_money_status(const char* id, const char* domain, const char* number, const char* client,
                                 int32_t* o1, int32_t* o2, int32_t* o3, int32_t* o4, int32_t* o5, int32_t* o6,
                                 int32_t* o7, int32_t* o8, int32_t* o9, int32_t* o10, int32_t* o11, int32_t* result)
{
    Fields reply;
    int32_t ret;
    if (Exchange("fn_x_money_status", {Field::Text(id), Field::Text(domain), Field::Text(number), Field::Text(client)},
                 reply, &ret)) {
        // Reply fields from 1 on fill the pointers in order; a short reply writes 0 to the rest,
        // and null pointers are skipped by CopyOut.
        int32_t* outs[] = {o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, result};
        for (size_t i = 0; i < 12; ++i)
            CopyOut(At(reply, i + 1), outs[i]);
    }
    return ret;
}

// Bound by the program and never called.
EXPORT int32_t fn_x_submit()
{
    // Returns 4 without contacting the service, so its calls never enter the journal.
    return 4;
}

EXPORT int32_t fn_x_submit_2(int32_t kind, int32_t a, int32_t b, const char* id, const char* domain,
                             const char* serviceCode, const char* client, int32_t batch, const char* subject,
                             const char* sendTime, const char* callbackNumber, int32_t answers, int32_t count,
                             const char* list, const char* smsText, const char* voiceText, int32_t zero,
                             const char* empty)
{
    Fields reply;
    int32_t ret;
    // After the return value the reply holds groups of four; an incomplete last group, e.g. seven
    // fields giving one outcome, is dropped. Outcomes queued while no thread runs are cleared by
    // the next Bind or Stop.
    if (Exchange("fn_x_submit_2",
                 {Field::Num(kind), Field::Num(a), Field::Num(b), Field::Text(id), Field::Text(domain),
                  Field::Text(serviceCode), Field::Text(client), Field::Num(batch), Field::Text(subject),
                  Field::Text(sendTime), Field::Text(callbackNumber), Field::Num(answers), Field::Num(count),
                  Field::Text(list), Field::Text(smsText), Field::Text(voiceText), Field::Num(zero), Field::Text(empty)},
                 reply, &ret)) {
        // Each outcome to report: delay, result, send number, fee.
        for (size_t i = 1; i + 4 <= reply.size(); i += 4)
            reporter.Add(At(reply, i).number, At(reply, i + 1).number, At(reply, i + 2).number, At(reply, i + 3).number);
    }
    return ret;
}
