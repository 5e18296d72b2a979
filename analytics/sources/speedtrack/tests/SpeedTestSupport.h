#pragma once

// Helpers shared by the speed record tests.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../common/utils/tests/QuellTestSupport.h"
#include "AnaCipherKeys.h"
#include "AnaSqlitePersistHandler.h"
#include "NSDomainMonitor.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "NSSpeedMonitorSource.h"
#include "TestSupport.h"

namespace speedtest {

/// Registers the four stored speed types (harmless when done before).
inline void RegisterSpeedTypes() {
    NSSpeedMonitorSource::registerPersistType();
    NSIPMonitor::registerPersistType();
    NSDomainMonitor::registerPersistType();
    NSHostMonitor::registerPersistType();
}

/// A record store in a folder of its own that goes with it.
struct Store {
    Store() : store(dir.Path()) {
        RegisterSpeedTypes();
        AnaCipherKeys::Reset();
        ok = store.initDB(nullptr);
    }

    /// The stored records of one type, as class Record (null entries for other classes).
    template <class Record> std::vector<std::shared_ptr<Record>> Read(int32_t type) {
        std::vector<std::shared_ptr<Record>> records;
        auto read = store.getObjectsWithCountOfType(type, 100, nullptr);
        if (read) {
            for (const auto& record : *read) {
                records.push_back(std::dynamic_pointer_cast<Record>(record));
            }
        }
        return records;
    }

    testsupport::TempDir dir;
    AnaSqlitePersistHandler store;
    bool ok = false;
};

/// The bytes of a text, as the wire carries them.
inline std::string HexOf(const std::string& text) {
    return quelltest::ToHex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace speedtest
