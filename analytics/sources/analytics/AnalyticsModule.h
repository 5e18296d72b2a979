#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AnaObject;

/// One module of the analytics client (events, speed tests, crash reports), a singleton of its
/// own class. The engine, the strategy code and the uploaders switch it and ask it for its data
/// through this interface without knowing which module they talk to.
class AnalyticsModule {
public:
    static constexpr int32_t kEventModuleKey = 1;
    static constexpr int32_t kSpeedModuleKey = 2;
    static constexpr int32_t kCrashModuleKey = 3;

    virtual ~AnalyticsModule() = default;

    /// The key of the module's entry in the common strategy, of its upload slot and its query.
    virtual int32_t moduleKey() const = 0;
    /// Whether the module is on.
    bool isEnabled() const;
    /// Switches the module on when analytics is enabled, the host wants it and the engine's
    /// strategy has an entry for its key, and off when any of the three no longer holds. True when
    /// the state changed.
    bool checkAndEnable();
    /// The host's wish for this module.
    bool userEnabled() const;
    void setUserEnabled(bool userEnabled);
    std::optional<std::string> uploadUrl() const;
    void setUploadUrl(std::optional<std::string> uploadUrl);

    /// When the module is on: uploads what it holds or asks for its own strategy; false when it
    /// is off or has nothing of the kind.
    virtual bool uploadModuleHistoryData() { return false; }
    /// At the engine's local service start, before any module is switched or anything is sent:
    /// takes in what the last run left for the module outside the store.
    virtual void onLocalServiceStart() {}
    /// Runs the module's active work now (a speed test); false for modules without one.
    virtual bool executeFunction() { return false; }
    /// The persist types of the records the mix uploader sends for it; none when it has no records
    /// of its own in the store.
    virtual std::vector<int32_t> getModuleUploadPersistTypes() const { return {}; }
    /// The module's own upload package of records; null when it has none (then nothing is sent).
    virtual std::shared_ptr<AnaObject> getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) {
        (void)records;
        return nullptr;
    }

    /// Off, unwanted and without an address, as at the start of a process (tests).
    virtual void resetForTesting();

protected:
    /// What the module does as it is switched; its lock is held.
    virtual void onEnabledChanged(bool enabled) { (void)enabled; }

private:
    // One module may be re-evaluated from the facade, the local service start and a strategy
    // answer at once.
    mutable std::recursive_mutex mMutex;
    bool mEnabled = false;
    bool mUserEnabled = false;
    std::optional<std::string> mUploadUrl;
};
