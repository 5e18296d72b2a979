#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class AnalyticsPersistObject;

namespace analyticsvmr {
class QuellInputStream;
} // namespace analyticsvmr

/// The one stored strategy of a persist type (the store keeps one copy per kind of strategy): null
/// when none is stored or the store fails. More than one means stale copies nobody can tell apart:
/// all of them are deleted (logged under rowName) and null is returned.
std::shared_ptr<AnalyticsPersistObject> AnaTheOneStoredStrategy(int32_t type, int32_t lookup, const char* rowName);

/// Stores a strategy just put in force: over its row when it has an id, else as a new row whose id
/// it takes from currentRow (the one stored copy read back). False, logged under what, when the
/// store refuses it.
bool AnaStoreStrategyRow(const std::shared_ptr<AnalyticsPersistObject>& strategy,
                         const std::function<std::shared_ptr<AnalyticsPersistObject>()>& currentRow, const char* what);

/// Reads a strategy answer's wire struct with read. False when there is no stream or the struct
/// does not decode; the error is logged as the answer of strategyName.
bool AnaReadStrategyWire(analyticsvmr::QuellInputStream* in, const char* strategyName,
                         const std::function<void(analyticsvmr::QuellInputStream&)>& read);
