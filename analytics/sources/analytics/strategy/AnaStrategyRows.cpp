/*
 * Loads, stores and decodes a strategy on behalf of the code that owns it. Failures come back as
 * null or false instead of exceptions, so a caller can go on with what it has. Loading and storing
 * share one rule: a type has at most one row, and an object's id ties it to that row.
 */
#include "AnaStrategyRows.h"

#include "AnaError.h"
#include "AnaSqlitePersistHandler.h"
#include "AnalyticsPersistObject.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

std::shared_ptr<AnalyticsPersistObject> AnaTheOneStoredStrategy(int32_t type, int32_t lookup, const char* rowName) {
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    AnaError error;
    const std::optional<AnaSqlitePersistHandler::Records> records =
        store->getObjectsWithCountOfType(type, lookup, &error);
    // A failed read and an empty store look the same to the caller, and neither is logged here.
    if (!records || records->empty()) {
        return nullptr;
    }
    if (records->size() > 1) {
        r3aLog("ERROR: got more than one %s record, now clean all", rowName);
        AnaError deleteError;
        if (!store->deleteObjects(*records, &deleteError)) {
            r3aLog("ERROR: delete %s failed %s", rowName, deleteError.description.c_str());
        }
        // Null is returned even if the delete failed; the next load then meets the same rows and
        // tries again.
        return nullptr;
    }
    return records->front();
}

bool AnaStoreStrategyRow(const std::shared_ptr<AnalyticsPersistObject>& strategy,
                         const std::function<std::shared_ptr<AnalyticsPersistObject>()>& currentRow, const char* what) {
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    AnaError error;
    bool stored = false;
    if (strategy->id() != 0) {
        stored = store->updateObject(strategy, &error);
    } else {
        stored = store->saveObject(strategy, &error);
        if (stored) {
            // Without the id, the next store of this object would add a second row, and a load
            // would then delete both. If nothing is read back the id stays 0, yet the save still
            // counts as stored.
            const std::shared_ptr<AnalyticsPersistObject> row = currentRow();
            if (row && row->id() != 0) {
                strategy->setId(row->id());
            }
        }
    }
    if (!stored) {
        r3aLog("ERROR: error when persist %s %s", what, error.description.c_str());
    }
    return stored;
}

bool AnaReadStrategyWire(analyticsvmr::QuellInputStream* in, const char* strategyName,
                         const std::function<void(analyticsvmr::QuellInputStream&)>& read) {
    try {
        if (in == nullptr) {
            throw analyticsvmr::QuellDecodeException("no strategy buffer");
        }
        // Whatever read changed before it threw stays changed; returning false undoes nothing.
        read(*in);
    } catch (const std::exception& e) {
        r3aLog("ERROR: got %s processResponse exception %s", strategyName, e.what());
        return false;
    }
    return true;
}
