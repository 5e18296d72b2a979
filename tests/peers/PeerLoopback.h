#pragma once

#include <cstdint>

namespace testpeers {

/// A non-blocking socket listening on 127.0.0.1 at an ephemeral port, which port receives; -1 when
/// it could not be set up.
int ListenLoopback(uint16_t& port, int backlog);

} // namespace testpeers
