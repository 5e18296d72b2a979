#pragma once

#include <cstdint>
#include <memory>

#include "PopupGUI.h"

namespace HalvornGame {

// Message box answers for an owner that may be gone by the time the player answers (a world switch
// removes a page while its box is still queued; the network manager goes with the session): the
// slot calls the owner only while it lives. The owner holds one of these as a member, made with
// itself.
template <class Owner> class OwnerAnswerSlot {
public:
    explicit OwnerAnswerSlot(Owner* owner) : mAlive(std::make_shared<Owner*>(owner)) {}
    OwnerAnswerSlot(const OwnerAnswerSlot&) = delete;
    OwnerAnswerSlot& operator=(const OwnerAnswerSlot&) = delete;

    // A slot that hands the pressed button and the user data to method of the living owner.
    MessageInfo::Slot To(void (Owner::*method)(int32_t, int64_t)) const {
        std::weak_ptr<Owner*> alive = mAlive;
        return [alive, method](int32_t button, int64_t data) {
            if (std::shared_ptr<Owner*> owner = alive.lock()) {
                ((*owner)->*method)(button, data);
            }
        };
    }

private:
    std::shared_ptr<Owner*> mAlive;
};

} // namespace HalvornGame
