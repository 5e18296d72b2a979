#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HostKeyedArchive.h"
#include "ZimoApiObject.h"

class ZimoApiTask;

// One message to or from the Zimo app: an object and a type (1 view request, 2 view response,
// 3 pick request, 4 pick response, 5 sent by the game, 6 the app's answer to a sent message).
class ZimoApiMessage {
public:
    static constexpr const char* kClassName = "ZimoApiMessage";

    static std::shared_ptr<ZimoApiMessage> messageWithObject(std::shared_ptr<ZimoApiObject> object,
                                                             uint32_t type = 5);

    std::shared_ptr<ZimoApiObject> object;
    uint32_t type = 0;

    // The preview task working for this message; not owned (the task owns the message).
    void setAssociatedTask(const ZimoApiTask* task) { mTask = task; }
    bool isAssociatedWithTask() const { return mTask != nullptr; }

    // "ApiVersion" 1, "type" and "object": the keyed archive of the object's coder, as bytes.
    host::ArchiveValue encode() const;
    // An empty message when "ApiVersion" is 0 or less or the value is no message.
    static std::shared_ptr<ZimoApiMessage> decode(const host::ArchiveValue& archived);
    // The same for a value read with budget: the archived object draws on it, and the message is
    // refused whole (null) when it runs out.
    static std::shared_ptr<ZimoApiMessage> decode(const host::ArchiveValue& archived,
                                                  host::ArchiveReadBudget& budget);

private:
    const ZimoApiTask* mTask = nullptr;
};
