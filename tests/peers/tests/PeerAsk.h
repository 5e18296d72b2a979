#pragma once

#include "GameServerPeerCodec.h"

#include <cstdint>
#include <string>

namespace testpeers {

// What one part of the game-server peer answered to a request written as hex.
struct PeerAnswered {
    bool answered = false;
    uint32_t replyCmd = 0;
    std::string hex;
};

// Asks a part whose answers do not depend on the head version (Answer(cmd, body, replyCmd, reply)).
template <class Part> PeerAnswered AskPart(Part& part, uint32_t cmd, const std::string& requestHex) {
    PeerAnswered a;
    Bytes body;
    a.answered = part.Answer(cmd, GameServerPeerCodec::FromHex(requestHex), a.replyCmd, body);
    a.hex = GameServerPeerCodec::Hex(body);
    return a;
}

// Asks a part whose answers depend on the head version (Answer(cmd, body, version, replyCmd, reply)).
template <class Part>
PeerAnswered AskVersionedPart(Part& part, uint32_t cmd, const std::string& requestHex, uint16_t version) {
    PeerAnswered a;
    Bytes body;
    a.answered = part.Answer(cmd, GameServerPeerCodec::FromHex(requestHex), version, a.replyCmd, body);
    a.hex = GameServerPeerCodec::Hex(body);
    return a;
}

} // namespace testpeers
