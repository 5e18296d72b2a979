#pragma once

#include <cstdint>
#include <functional>

#include "AnaOperationQueue.h"

/// The analytics client's two operation queues: general work (record writes and their listener,
/// crash uploads, speed runs) at most five at once, and the network-information refresh strictly
/// one at a time.
class AnalyticsOperationCenter {
public:
    using Operation = AnaOperationQueue::Operation;

    static constexpr uint32_t kGeneralWidth = 5;
    static constexpr uint32_t kNetInfoRefreshWidth = 1;

    /// The one instance, made on first use.
    static AnalyticsOperationCenter& sharedInstance();

    AnalyticsOperationCenter();

    /// Adds op to the general queue; an empty op is ignored.
    void addOperation(Operation op);
    /// Adds op to the network-information queue; an empty op is ignored.
    void addRefreshNetinfoThreadOperation(Operation op);
    /// Operations waiting or running in the network-information queue.
    uint32_t getRefreshNetinfoOperationCount() const;
    /// Drops every operation of both queues not yet started; always true.
    bool cancelAll();
    /// Returns once both queues are empty: the general one first, since its work (a module
    /// switched on) may ask for a refresh.
    void waitUntilAllOperationsAreFinished();

    AnaOperationQueue& opQueue() { return mOpQueue; }
    AnaOperationQueue& netInfoRefreshQueue() { return mNetInfoRefreshQueue; }

private:
    AnaOperationQueue mOpQueue;
    AnaOperationQueue mNetInfoRefreshQueue;
};
