// The stand-in for the surem service's client library: every export the program binds, passing each
// call to the simulated service. A call the service cannot be reached for gives 21 (no connection),
// 22 (the request did not go out) or 23 (no answer in time).
#include "Wire.h"

#include <cstdint>

// C linkage and default visibility let the program find each export by its plain name in the
// shared library.
#define EXPORT extern "C" __attribute__((visibility("default")))

using namespace smswire;

namespace {

// Send and any other value fall to 22; None never arrives here, because Exchange calls this only
// on failure.
int32_t Failure(CallError e)
{
    switch (e) {
    case CallError::Connect:
        return 21;
    case CallError::Timeout:
        return 23;
    default:
        return 22;
    }
}

// No configuration file is given, so this library always finds the service through
// VELONA_SMS_SERVICE.
bool Exchange(const char* name, Fields args, Fields& reply, int32_t* ret)
{
    return smswire::Exchange(name, std::move(args), reply, ret, Failure);
}

}

EXPORT int32_t SMSConnect(int32_t* connection)
{
    Fields reply;
    int32_t ret;
    // Out values are written only when the service answered; on failure *connection keeps whatever
    // the caller had there.
    if (Exchange("SMSConnect", {}, reply, &ret))
        CopyOut(At(reply, 1), connection);
    return ret;
}

// ret is set in both outcomes of Exchange, by the reply or by the failure code, so returning it is
// always defined.
EXPORT int32_t SMSClose(int32_t connection)
{
    Fields reply;
    int32_t ret;
    Exchange("SMSClose", {Field::Num(connection)}, reply, &ret);
    return ret;
}

EXPORT int32_t UserCashCheck(const char* id, const char* company, int32_t zero, int32_t* cash, int32_t* price)
{
    Fields reply;
    int32_t ret;
    // After the return value the reply carries cash, then price; a missing field writes 0 through
    // At.
    if (Exchange("UserCashCheck", {Field::Text(id), Field::Text(company), Field::Num(zero)}, reply, &ret)) {
        CopyOut(At(reply, 1), cash);
        CopyOut(At(reply, 2), price);
    }
    return ret;
}

EXPORT int32_t UserLogin(const char* id, const char* password, char* sender, char* callback1, char* callback2,
                         char* callback3, int32_t* cash, int32_t* price)
{
    Fields reply;
    int32_t ret;
    if (Exchange("UserLogin", {Field::Text(id), Field::Text(password)}, reply, &ret)) {
        // Text outs are cut to the given size minus one byte for the NUL, e.g. a 12-character
        // callback becomes its first 9 characters; these sizes are taken to match the caller's
        // buffers.
        CopyOut(At(reply, 1), sender, 32);
        CopyOut(At(reply, 2), callback1, 10);
        CopyOut(At(reply, 3), callback2, 10);
        CopyOut(At(reply, 4), callback3, 10);
        CopyOut(At(reply, 5), cash);
        CopyOut(At(reply, 6), price);
    }
    return ret;
}

EXPORT int32_t SMSSend(int32_t connection, int32_t count, int32_t indexInConnection, int32_t indexInQueue,
                       const char* id, const char* sender, const char* company, const char* partner,
                       const char* hp1, const char* hp2, const char* hp3, const char* name,
                       const char* callback1, const char* callback2, const char* callback3, const char* message,
                       const char* date, const char* time, int32_t* cash, int32_t* unused)
{
    Fields reply;
    int32_t ret;
    // All eighteen value arguments go in declaration order; the two out pointers are filled from
    // reply fields 1 and 2.
    if (Exchange("SMSSend",
                 {Field::Num(connection), Field::Num(count), Field::Num(indexInConnection), Field::Num(indexInQueue),
                  Field::Text(id), Field::Text(sender), Field::Text(company), Field::Text(partner), Field::Text(hp1),
                  Field::Text(hp2), Field::Text(hp3), Field::Text(name), Field::Text(callback1),
                  Field::Text(callback2), Field::Text(callback3), Field::Text(message), Field::Text(date),
                  Field::Text(time)},
                 reply, &ret)) {
        CopyOut(At(reply, 1), cash);
        CopyOut(At(reply, 2), unused);
    }
    return ret;
}

EXPORT int32_t SMSUnitSend(const char* id, const char* sender, const char* company, const char* partner,
                           const char* callback1, const char* callback2, const char* callback3, const char* name,
                           const char* hp1, const char* hp2, const char* hp3, const char* message, const char* date,
                           const char* time, int32_t one)
{
    Fields reply;
    int32_t ret;
    // There are no out values, so Exchange's result is not needed: ret holds either the service's
    // answer or the failure code.
    Exchange("SMSUnitSend",
             {Field::Text(id), Field::Text(sender), Field::Text(company), Field::Text(partner), Field::Text(callback1),
              Field::Text(callback2), Field::Text(callback3), Field::Text(name), Field::Text(hp1), Field::Text(hp2),
              Field::Text(hp3), Field::Text(message), Field::Text(date), Field::Text(time), Field::Num(one)},
             reply, &ret);
    return ret;
}
