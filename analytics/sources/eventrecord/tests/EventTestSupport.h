#pragma once

// The engine over a fresh store with the device facts of the event value table, the real-time
// batch empty and on the virtual clock; shared by the event record tests.

#include <memory>
#include <string>
#include <vector>

#include "../../analytics/strategy/tests/AnaStrategyTestSupport.h"
#include "../../common/network/tests/AnaNetworkTestSupport.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaLocalDataRecordInterfaceWithEventMerge.h"
#include "AnaModel.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRealTimeEventUploader.h"
#include "EventRecordHandler.h"
#include "NSEventRecord.h"

namespace eventtest {

class EventTest : public anastrattest::AnaStrategyTest {
protected:
    EventTest() {
        AnaModel& model = AnaModel::getDefualtAnaModel();
        mSaved = {model.qua(), model.guid(), model.apn(), model.appVersion()};
        model.setQua(std::string("10000"));
        model.setGuid(std::string("G"));
        model.setApn(std::string("WiFi"));
        model.setAppVersion(std::string("1.2"));
        model.setGotServerTime(false);
        NSEventRecord::registerPersistType();
        AnaRealTimeEventHandler::resetForTesting();
        AnaRealTimeEventUploader::sharedInstance().resetForTesting();
        EventRecordHandler::getDefaultHandler().setDayFlowRetained(false);
    }
    ~EventTest() override {
        Settle();
        AnaRealTimeEventHandler::resetForTesting();
        AnaRealTimeEventUploader::sharedInstance().resetForTesting();
        AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
        AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->flushObjectsToDB();
        EventRecordHandler::getDefaultHandler().setDayFlowRetained(false);
        AnaModel& model = AnaModel::getDefualtAnaModel();
        model.setQua(mSaved[0]);
        model.setGuid(mSaved[1]);
        model.setApn(mSaved[2]);
        model.setAppVersion(mSaved[3]);
    }

    EventRecordHandler& Handler() { return EventRecordHandler::getDefaultHandler(); }

    // Every timer due by now has fired and every queued operation has finished.
    static void Settle() {
        ananettest::SyncTimers();
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
    }

    // The event records in the store, oldest first.
    static std::vector<std::shared_ptr<NSEventRecord>> StoredEvents() {
        std::vector<std::shared_ptr<NSEventRecord>> events;
        auto rows = AnaSqlitePersistHandler::getDefaultHandler()->getObjectsWithCountOfType(
            NSEventRecord::kPersistType, 1000, nullptr);
        if (rows) {
            for (const auto& row : *rows) {
                events.push_back(std::dynamic_pointer_cast<NSEventRecord>(row));
            }
        }
        return events;
    }

    // The records the buffered writer holds, written to the store and read back.
    static std::vector<std::shared_ptr<NSEventRecord>> FlushedEvents() {
        AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
        return StoredEvents();
    }

    static std::vector<std::string> Names(const std::vector<std::shared_ptr<NSEventRecord>>& records) {
        std::vector<std::string> names;
        for (const auto& record : records) {
            names.push_back(record ? record->eventName() : "(not an event)");
        }
        return names;
    }

private:
    std::vector<AnaModel::Text> mSaved;
};

} // namespace eventtest
