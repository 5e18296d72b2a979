#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Json {
class Value;
}

/// One report of the smaller analytics client: a JSON object with short keys. The keys common to
/// every report are written here; each type adds its own in encode. The text is made anew each
/// time it is asked for, so the settings and the network state are those of that moment; only
/// ts and sid are fixed when the event is made.
class KelvraEvent {
public:
    /// ts = now, in whole seconds of the client's clock.
    KelvraEvent();
    virtual ~KelvraEvent();
    KelvraEvent(const KelvraEvent&) = delete;
    KelvraEvent& operator=(const KelvraEvent&) = delete;

    /// The type number sent as "et" (0 for the base).
    virtual int32_t getType() const { return 0; }
    /// Adds the keys of this event's type to dict.
    virtual void encode(Json::Value& dict) const;
    /// The whole event as JSON text.
    std::string toJsonString() const;

    uint32_t ts() const { return mTs.load(); }
    void setTs(uint32_t ts) { mTs.store(ts); }
    uint32_t sid() const { return mSid.load(); }
    void setSid(uint32_t sid) { mSid.store(sid); }

    /// The client's current time in whole seconds since 1970, as events are stamped with it.
    static uint32_t now();

private:
    std::atomic<uint32_t> mTs;
    std::atomic<uint32_t> mSid{0};
};
