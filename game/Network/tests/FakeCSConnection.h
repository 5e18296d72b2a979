#pragma once

// The game-server connection on a fake socket, for tests that play the server byte by byte and
// read back every frame the client wrote (the socket log), without a peer or a frame loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GameServerPeerCodec.h"
#include "NPCSSocketService.h"
#include "ServiceTestDoubles.h"
#include "SormWriteBuf.h"

namespace servicedoubles {

// A frame as the server writes it, with the open id it names; the peer's codec lays it out.
inline Bytes ServerFrame(uint32_t cmdId, uint32_t sequence, const Bytes& body,
                         const std::string& openId = "") {
    return testpeers::GameServerPeerCodec::Frame(cmdId, sequence, openId, body);
}

// A record's body bytes at version 16.
template <class Record> Bytes Packed(Record& record) {
    auto room = std::make_unique<uint8_t[]>(sizeof(Record) * 2 + 64);
    vorl2_sorm::SormWriteBuf buf(room.get(), sizeof(Record) * 2 + 64);
    EXPECT_EQ(record.pack(buf, 16), 0);
    return Bytes(room.get(), room.get() + buf.getPosition());
}

class FakeCSConnection : public HalvornGame::NPCSSocketService {
public:
    explicit FakeCSConnection(SocketLog& log) : mLog(log) {}
    ~FakeCSConnection() override { Close(true); }
    HalvornGame::NPBaseSocket* CreateSocket() override { return new FakeSocket(this, mLog); }
    FakeSocket* Socket() const { return static_cast<FakeSocket*>(mSocket); }

    // Logs in as the login page does and lets the socket connect; the login's reply is the test's.
    void StartLogin(const char* openId) {
        SetOpenId(openId);
        ReqAuth(0, 0, 0, nullptr, nullptr, 0);
        Socket()->Accept();
    }

private:
    SocketLog& mLog;
};

} // namespace servicedoubles
