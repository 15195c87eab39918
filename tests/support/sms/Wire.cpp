#include "Wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace smswire {
namespace {

const char kHex[] = "0123456789abcdef";

// Accepts both cases, though Encode writes only lowercase.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseEndpoint(const std::string& text, sockaddr_in& address)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    // Only dotted IPv4 literals parse; a name such as "localhost" is rejected.
    if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) != 1)
        return false;
    // Test traffic stays on this machine.
    if ((ntohl(address.sin_addr.s_addr) >> 24) != 127)
        return false;
    // An empty or non-numeric port gives 0 from atoi and is rejected by the range check.
    const int port = std::atoi(text.substr(colon + 1).c_str());
    if (port <= 0 || port > 65535)
        return false;
    address.sin_port = htons(uint16_t(port));
    return true;
}

// The first "server=" line of the file wins, with a trailing CR removed; with no file name, no
// readable file or no such line, the environment decides.
std::string Endpoint(const std::string& configFile)
{
    if (!configFile.empty()) {
        std::ifstream in(configFile);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("server=", 0) == 0)
                return line.substr(7);
        }
    }
    const char* env = std::getenv("VELONA_SMS_SERVICE");
    return env ? env : "";
}

int TimeoutMs()
{
    const char* env = std::getenv("VELONA_SMS_TIMEOUT_MS");
    const int ms = env ? std::atoi(env) : 0;
    // Zero, negative or unreadable values fall back to 10,000 ms, e.g. "abc" gives 0 from atoi and
    // so the default.
    return ms > 0 ? ms : 10000;
}

}

// Numbers become "i" plus decimal, e.g. -5 gives "i-5"; text becomes "s" plus two hex digits per
// byte, e.g. "Hi" gives "s4869", so tabs and newlines inside text cannot break the line.
std::string Encode(const Fields& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        const Field& f = fields[i];
        if (!f.text) {
            line += 'i' + std::to_string(f.number);
            continue;
        }
        line += 's';
        for (unsigned char c : f.bytes) {
            line += kHex[c >> 4];
            line += kHex[c & 15];
        }
    }
    return line + '\n';
}

// An empty line fails, since its single empty item is rejected; so do two adjacent tabs and a
// trailing tab.
bool Decode(const std::string& line, Fields& fields)
{
    fields.clear();
    size_t start = 0;
    std::string body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    // The loop runs once with start equal to size so the final item is parsed; after the last item
    // start passes size and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('\t', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string item = body.substr(start, end - start);
        if (item.empty())
            return false;
        Field f;
        if (item[0] == 'i') {
            char* stop = nullptr;
            // strtol must consume every character, so "i" alone or "i12x" fails; values beyond
            // int32 are narrowed by the cast.
            f.number = int32_t(std::strtol(item.c_str() + 1, &stop, 10));
            if (item.size() == 1 || *stop != '\0')
                return false;
        } else if (item[0] == 's' && item.size() % 2 == 1) {
            f.text = true;
            for (size_t i = 1; i < item.size(); i += 2) {
                const int hi = HexValue(item[i]), lo = HexValue(item[i + 1]);
                if (hi < 0 || lo < 0)
                    return false;
                f.bytes += char(hi * 16 + lo);
            }
        } else {
            return false;
        }
        fields.push_back(f);
        start = end + 1;
    }
    return true;
}

CallError Call(const Fields& request, Fields& reply, const std::string& configFile)
{
    sockaddr_in address;
    if (!ParseEndpoint(Endpoint(configFile), address))
        return CallError::Connect;
    // SOCK_CLOEXEC keeps the socket out of any process the host program starts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return CallError::Connect;
    // Closer closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return CallError::Connect;
    const std::string out = Encode(request);
    for (size_t sent = 0; sent < out.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, which would
        // end the host program; partial sends loop until every byte is out.
        const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return CallError::Send;
        sent += size_t(n);
    }
    // One deadline covers the whole reply, however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs());
    std::string in;
    char buffer[4096];
    while (in.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return CallError::Timeout;
        pollfd p{fd, POLLIN, 0};
        // poll waits only for the time left, so repeated partial reads cannot run past the
        // deadline.
        const int ready = poll(&p, 1, int(left.count()));
        if (ready == 0)
            return CallError::Timeout;
        if (ready < 0)
            return CallError::Send;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // A zero read means the service closed before sending a full line, which counts as Send.
        if (n <= 0)
            return CallError::Send;
        in.append(buffer, size_t(n));
    }
    // Only the first line counts; it must decode and start with a number field, the return value,
    // or the call is Send.
    return Decode(in.substr(0, in.find('\n')), reply) && !reply.empty() && !reply[0].text ? CallError::None
                                                                                            : CallError::Send;
}

bool Exchange(const char* name, Fields args, Fields& reply, int32_t* ret, int32_t (*failure)(CallError),
              const std::string& configFile)
{
    // The name goes first, so the service reads the name and then the arguments.
    args.insert(args.begin(), Field::Text(name));
    const CallError e = Call(args, reply, configFile);
    if (e != CallError::None) {
        *ret = failure(e);
        return false;
    }
    *ret = reply[0].number;
    return true;
}

const Field& At(const Fields& reply, size_t i)
{
    // The static default stands in past the end: number 0 and empty text.
    static const Field none;
    return i < reply.size() ? reply[i] : none;
}

void CopyOut(const Field& from, char* to, int size)
{
    if (!to || size <= 0)
        return;
    // For example, size 32 with a 40-byte field copies 31 bytes, then the NUL, so the buffer
    // always ends terminated.
    const size_t n = std::min(from.bytes.size(), size_t(size - 1));
    std::memcpy(to, from.bytes.data(), n);
    to[n] = '\0';
}

void CopyOut(const Field& from, int32_t* to)
{
    if (to)
        *to = from.number;
}

}
