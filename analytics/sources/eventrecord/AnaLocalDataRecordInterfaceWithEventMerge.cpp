/*
 * Folds reports of one event name into a single record while that record is still buffered in
 * memory. saveObject looks the name up through findMergedObjectByName, then either adds the report
 * to the record found or turns the report itself into a merged record and buffers it through the
 * base class. Lookup and change share the writer's lock.
 */
#include "AnaLocalDataRecordInterfaceWithEventMerge.h"

#include "EventRecordHandler.h"
#include "NSEventRecord.h"
#include "r3aLog.h"

AnaLocalDataRecordInterfaceWithEventMerge* AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance() {
    // Never destroyed: reports may arrive from any thread until the process ends.
    static AnaLocalDataRecordInterfaceWithEventMerge* const instance =
        new AnaLocalDataRecordInterfaceWithEventMerge();
    return instance;
}

void AnaLocalDataRecordInterfaceWithEventMerge::saveObject(const Record& record) {
    auto event = std::dynamic_pointer_cast<NSEventRecord>(record);
    if (!event) {
        r3aLog(
            "ERROR: obj is not a eventrecord ,will not save using AnaLocalDataRecordInterfaceWithEventMerge");
        return;
    }
    // The writer's own lock: a batch cannot take the kept record while it changes.
    std::lock_guard<std::recursive_mutex> lock(writerMutex());
    EventRecordHandler& events = EventRecordHandler::getDefaultHandler();
    // Lookup and insertion stay under one lock; otherwise two threads reporting a new name could
    // both miss and buffer two merged records.
    if (std::shared_ptr<NSEventRecord> kept = findMergedObjectByName(event->eventName())) {
        events.mergeEvent(kept.get(), event.get());
        return;
    }
    events.initMergeEvent(event.get());
    AnaLocalDataRecordInterface::saveObject(event);
}

std::shared_ptr<NSEventRecord>
AnaLocalDataRecordInterfaceWithEventMerge::findMergedObjectByName(const std::string& name) {
    // nullopt marks a record that has no merged name, so it cannot match even an empty name.
    auto mergedName = [](const AnalyticsPersistObject& object) -> std::optional<std::string> {
        const auto* event = dynamic_cast<const NSEventRecord*>(&object);
        if (event == nullptr || event->eventType() != NSEventRecord::kEventTypeMerged) {
            return std::nullopt;
        }
        return event->eventName();
    };
    return std::dynamic_pointer_cast<NSEventRecord>(findObjBySelector(mergedName, name));
}
