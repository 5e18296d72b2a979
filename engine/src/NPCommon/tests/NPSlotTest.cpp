/*
 * Checks that a slot binds an object to one of its member functions and calls it later through a
 * base pointer that knows only the argument types. The receivers append a line to a log for each
 * call, so a test can read back which body ran and with what arguments. The service owns its slots
 * and tells their receivers apart by the address GetThis gives. Receivers are held by plain
 * pointer, so they must outlive any Invoke made on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NPSlot.h"

namespace NPSlotTestCases {

namespace {

class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void OnCode(int code) { log.push_back("base " + std::to_string(code)); }
    void OnResult(int code, const char* text) { log.push_back(std::to_string(code) + " " + text); }
    void OnData(unsigned char* data, unsigned int size, unsigned int tag) {
        // The bytes carry no terminator, so pointer and size bound the copy: size 2 over 'a', 'b',
        // 'c' logs "ab".
        log.push_back(std::string(reinterpret_cast<char*>(data), size) + " " + std::to_string(tag));
    }
    std::vector<std::string> log;
};

class DerivedReceiver : public Receiver {
public:
    void OnCode(int code) override { log.push_back("derived " + std::to_string(code)); }
};

// A service in the manner of the request services: it owns the slots handed to it, invokes each
// once and destroys it, and can drop the slots of a receiver that goes away.
class FakeService {
public:
    void Add(std::unique_ptr<NPSlotBase1<int>> slot) { mSlots.push_back(std::move(slot)); }
    void DropFor(const void* receiver) {
        std::vector<std::unique_ptr<NPSlotBase1<int>>> kept;
        for (auto& slot : mSlots) {
            if (slot->GetThis() != receiver) {
                kept.push_back(std::move(slot));
            }
        }
        mSlots.swap(kept);
    }
    void FireAll(int code) {
        for (auto& slot : mSlots) {
            slot->Invoke(code);
        }
        // Clearing destroys the slots after the round, so a second FireAll invokes none of them
        // again.
        mSlots.clear();
    }
    size_t Size() const { return mSlots.size(); }

private:
    std::vector<std::unique_ptr<NPSlotBase1<int>>> mSlots;
};

TEST(NPSlotTest, VirtualMemberDispatchesToTheObjectsClass) {
    DerivedReceiver receiver;
    // The member pointer names the base's OnCode, yet a call through it is still virtual, so the
    // derived body must log.
    std::unique_ptr<NPSlotBase1<int>> slot = NPMakeSlot(&receiver, &Receiver::OnCode);
    slot->Invoke(5);
    ASSERT_EQ(receiver.log.size(), 1u);
    EXPECT_EQ(receiver.log[0], "derived 5");
    EXPECT_EQ(slot->GetThis(), static_cast<void*>(&receiver));
}

TEST(NPSlotTest, ArgumentsArriveInOrder) {
    Receiver receiver;
    auto two = NPMakeSlot(&receiver, &Receiver::OnResult);
    two->Invoke(-3, "timeout");
    unsigned char bytes[] = {'a', 'b', 'c'};
    NPSlotBase3<unsigned char*, unsigned int, unsigned int>* three =
        new NPMemberSlot3<Receiver, unsigned char*, unsigned int, unsigned int>(&receiver, &Receiver::OnData);
    three->Invoke(bytes, 2, 99);
    delete three; // a service ends a raw slot through the base's virtual destructor
    EXPECT_EQ(receiver.log, (std::vector<std::string>{"-3 timeout", "ab 99"}));
}

TEST(NPSlotTest, ServiceOwnsDropsAndDestroysSlots) {
    Receiver kept;
    DerivedReceiver gone;
    FakeService service;
    service.Add(NPMakeSlot(&kept, &Receiver::OnCode));
    service.Add(NPMakeSlot(&gone, &Receiver::OnCode));
    service.Add(NPMakeSlot(&gone, &Receiver::OnCode));
    service.DropFor(&gone);
    EXPECT_EQ(service.Size(), 1u);
    service.FireAll(1);
    EXPECT_EQ(service.Size(), 0u);
    EXPECT_EQ(kept.log, (std::vector<std::string>{"base 1"}));
    // The dropped slots were destroyed without being invoked, so code 1 reaches the kept receiver
    // alone.
    EXPECT_TRUE(gone.log.empty());
}

} // namespace

} // namespace NPSlotTestCases
