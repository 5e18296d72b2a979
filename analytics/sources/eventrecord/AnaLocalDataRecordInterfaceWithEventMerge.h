#pragma once

#include <memory>
#include <string>

#include "AnaLocalDataRecordInterface.h"

class NSEventRecord;

/// The buffered writer for merged events: a report of a name whose merged record still waits in
/// memory is added into it; otherwise it starts a merged record. Once a batch has gone to the
/// store, the next report of the name starts a new one.
class AnaLocalDataRecordInterfaceWithEventMerge : public AnaLocalDataRecordInterface {
public:
    static AnaLocalDataRecordInterfaceWithEventMerge* sharedInstance();

    /// Refuses anything but an event record (logged).
    void saveObject(const Record& record);
    /// The first merged record waiting in memory with that name; plain records are never merged
    /// into.
    std::shared_ptr<NSEventRecord> findMergedObjectByName(const std::string& name);
};
