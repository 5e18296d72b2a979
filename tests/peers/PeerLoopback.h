#pragma once

#include <cstdint>
#include <string>

namespace testpeers {

/// A non-blocking socket listening on 127.0.0.1 at an ephemeral port, which port receives; -1 when
/// it could not be set up.
int ListenLoopback(uint16_t& port, int backlog);

/// A blocking stream socket connected to 127.0.0.1:port whose receives give up after timeoutSeconds;
/// -1 when it could not connect.
int ConnectLoopback(uint16_t port, int timeoutSeconds);

/// Writes all of bytes to a stream socket; false when the other end hung up or failed. A hang-up
/// never raises SIGPIPE, which would end the test process.
bool SendAll(int fd, const std::string& bytes);

/// text with its ASCII letters lower-cased (header names, URL schemes).
std::string LowerAscii(std::string text);

} // namespace testpeers
