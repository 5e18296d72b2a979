#pragma once

#include <cstdint>

#include "AllocObject.h"
#include "RTTI.h"

namespace Zudad {

// One synchronous message. The sender builds it on its own stack with both flags set and hands
// it to a receiver's OnEvent; a receiver clears mContinue to stop the rest of a broadcast.
class Event : public AllocObject<StdAlloc> {
public:
    static const RTTI TYPE;

    Event(int32_t category, int32_t id, void* data = nullptr)
        : mCategory(category), mId(id), mContinue(true), mSecond(true), mData(data) {}

    virtual const RTTI* GetRTTI() const;
    virtual ~Event();

    int32_t mCategory;
    int32_t mId;
    bool mContinue;
    // Carried for senders that set it; the framework never reads it.
    bool mSecond;
    // Payload owned by the sender, valid only while the delivery runs; may be null.
    void* mData;
};

} // namespace Zudad
