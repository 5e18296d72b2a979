/*
 * Routes work to one of two queues, so that a backlog of general operations does not use up the
 * single place of the network-information refresh.
 */
#include "AnalyticsOperationCenter.h"

#include <utility>

AnalyticsOperationCenter& AnalyticsOperationCenter::sharedInstance() {
    // Never destroyed: the end of the process does not wait for a write or an upload under way.
    static AnalyticsOperationCenter* instance = new AnalyticsOperationCenter();
    return *instance;
}

AnalyticsOperationCenter::AnalyticsOperationCenter()
    : mOpQueue(kGeneralWidth), mNetInfoRefreshQueue(kNetInfoRefreshWidth) {}

void AnalyticsOperationCenter::addOperation(Operation op) {
    mOpQueue.addOperation(std::move(op));
}

void AnalyticsOperationCenter::addRefreshNetinfoThreadOperation(Operation op) {
    mNetInfoRefreshQueue.addOperation(std::move(op));
}

// The count is a snapshot: an operation may finish or arrive before the caller acts on it.
uint32_t AnalyticsOperationCenter::getRefreshNetinfoOperationCount() const {
    return mNetInfoRefreshQueue.operationCount();
}

// Operations already running go on, so a caller that needs both queues idle must still wait
// afterwards.
bool AnalyticsOperationCenter::cancelAll() {
    mOpQueue.cancelAllOperations();
    mNetInfoRefreshQueue.cancelAllOperations();
    return true;
}

void AnalyticsOperationCenter::waitUntilAllOperationsAreFinished() {
    mOpQueue.waitUntilAllOperationsAreFinished();
    mNetInfoRefreshQueue.waitUntilAllOperationsAreFinished();
}
