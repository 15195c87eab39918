#pragma once
// The line protocol between the stand-in SMS client libraries and the simulated service, in plain
// C++ so that the libraries carry no Qt. One call is one TCP exchange on loopback: the library sends
// a line of tab-separated fields (the function's name, then each argument), the service answers with
// a line of fields (the return value, then each out value). A number field is "i" and its decimal
// digits; a text field is "s" and its bytes in hex, so any code-page-949 text passes unchanged.
#include <cstdint>
#include <string>
#include <vector>

namespace smswire {

struct Field {
    bool text = false;
    int32_t number = 0;
    std::string bytes;

    static Field Num(int32_t n) { return {false, n, {}}; }
    static Field Text(const char* s) { return {true, 0, s ? std::string(s) : std::string()}; }
    static Field Text(std::string s) { return {true, 0, std::move(s)}; }
};
using Fields = std::vector<Field>;

std::string Encode(const Fields& fields);
// False when the line is not a list of fields.
bool Decode(const std::string& line, Fields& fields);

enum class CallError { None, Connect, Send, Timeout };

// Sends one request to the service and reads its answer. The service is found in the environment
// variable VELONA_SMS_SERVICE ("127.0.0.1:port") unless a configuration file given here names it
// (a line "server=127.0.0.1:port"); only loopback addresses are used. The answer must come within
// VELONA_SMS_TIMEOUT_MS milliseconds (10,000 when unset).
CallError Call(const Fields& request, Fields& reply, const std::string& configFile = {});

// One library call: the function's name and its arguments out, the reply in. The reply's first field
// is the return value; when the service cannot be reached, *ret takes `failure` of what went wrong and
// the result is false.
bool Exchange(const char* name, Fields args, Fields& reply, int32_t* ret, int32_t (*failure)(CallError),
              const std::string& configFile = {});
// A reply's field, or a zero field past its end.
const Field& At(const Fields& reply, size_t i);

// Copies at most size - 1 bytes and a NUL into a caller's buffer.
void CopyOut(const Field& from, char* to, int size);
void CopyOut(const Field& from, int32_t* to);

}
