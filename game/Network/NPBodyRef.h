#pragma once

#include <cstdint>
#include <type_traits>

#include "SormWriteBuf.h"

namespace HalvornGame {

// One message body, typed where the request is made and packed later through a single call: the
// request layer frames the bodies of every command through one virtual, in place, without copying
// the record or knowing its type.
class NPBodyRef {
public:
    template <class Body> explicit NPBodyRef(Body& body) : mBody(&body), mPack(&PackAs<Body>) {}

    // Writes the body with the given cut version: a record by its own pack, a body given as a bare
    // number as that number.
    int32_t Pack(vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer) const { return mPack(mBody, buf, cutVer); }

private:
    using PackFn = int32_t (*)(void* body, vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer);

    template <class Body> static int32_t PackAs(void* body, vorl2_sorm::SormWriteBuf& buf, uint32_t cutVer) {
        Body& record = *static_cast<Body*>(body);
        if constexpr (std::is_same_v<Body, uint64_t>) {
            return buf.writeUInt64(record);
        } else if constexpr (std::is_same_v<Body, uint32_t>) {
            return buf.writeUInt32(record);
        } else {
            return record.pack(buf, cutVer);
        }
    }

    void* mBody; // not owned; lives for the call that packs it
    PackFn mPack;
};

} // namespace HalvornGame
