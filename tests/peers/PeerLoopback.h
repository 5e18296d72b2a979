#pragma once

#include <cstdint>
#include <string>

namespace testpeers {

/// A non-blocking socket listening on 127.0.0.1 at an ephemeral port, which port receives; -1 when
/// it could not be set up.
int ListenLoopback(uint16_t& port, int backlog);

/// A loopback port whose connects neither complete nor fail, as toward a host that drops every
/// packet: it listens on 127.0.0.1, and a socket filter drops every segment that reaches it, the
/// handshakes' first ones included, so no answer ever comes back and retries are dropped alike.
/// Held while the object lives; Port() is 0 when it could not be set up.
class BlackHoleLoopbackPort {
public:
    BlackHoleLoopbackPort();
    ~BlackHoleLoopbackPort();
    BlackHoleLoopbackPort(const BlackHoleLoopbackPort&) = delete;
    BlackHoleLoopbackPort& operator=(const BlackHoleLoopbackPort&) = delete;

    uint16_t Port() const { return mPort; }

private:
    int mFd = -1;
    uint16_t mPort = 0;
};

/// A blocking stream socket connected to 127.0.0.1:port whose receives give up after timeoutSeconds;
/// -1 when it could not connect.
int ConnectLoopback(uint16_t port, int timeoutSeconds);

/// Writes all of bytes to a stream socket; false when the other end hung up or failed. A hang-up
/// never raises SIGPIPE, which would end the test process.
bool SendAll(int fd, const std::string& bytes);

/// text with its ASCII letters lower-cased (header names, URL schemes).
std::string LowerAscii(std::string text);

} // namespace testpeers
