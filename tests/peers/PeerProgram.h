#pragma once

#include <string>

namespace testpeers {

class LoopbackServer;

/// A decimal number filling the whole of text.
bool ParsePeerNumber(const std::string& text, long long* value);

/// The life of a peer run as a program: every line the peer logs goes to stdout, the peer serves
/// on a thread of its own, its port is the first line printed, and it stops on SIGTERM, SIGINT or
/// once lifetimeMs have passed. 0 when it served, 1 (with a line on stderr naming name) when it
/// could not listen.
int ServePeerProgram(LoopbackServer& peer, long long lifetimeMs, const char* name);

} // namespace testpeers
