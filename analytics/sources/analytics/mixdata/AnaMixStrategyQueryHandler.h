#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "AnalyticsNetwokHandler.h"

class AnalyticsModule;
class NSMixPackage;

/// One strategy query for several modules at once (command 204 for the speed and event modules).
/// The shared instance keeps the modules that take part; the handler queue runs a fresh instance
/// for each query to receive the answer (304), whose event (301) and speed (303) entries it
/// applies.
class AnaMixStrategyQueryHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnaMixStrategyQueryHandler";
    static constexpr int32_t kMixQueryCmd = 204;
    static constexpr int32_t kMixAnswerCmd = 304;

    /// Registers the class with the handler queue on first use.
    static AnaMixStrategyQueryHandler& sharedInstance();

    /// False (logged) for none and for a key registered already.
    bool registModule(AnalyticsModule* module);
    /// False (logged) for none and for a key not registered.
    bool removeModule(AnalyticsModule* module);
    bool supportMixStrategyQuery(int32_t moduleKey) const;
    /// The first combined query that covers the module and whose modules are all registered; -1
    /// when there is none or fewer than two modules take part.
    int32_t getMixQueryKey(int32_t moduleKey) const;
    /// Queues the combined query covering the module; true and nothing queued when there is none.
    /// False when no address is known.
    bool executeQuery(int32_t moduleKey);

    /// Accepts every answer; only 304 mix packages are applied. False for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);
    /// Applies the entries 301 and 303; false for an empty package.
    bool processMixStrategy(const std::shared_ptr<NSMixPackage>& package);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;

    /// No modules (tests).
    void resetForTesting();

private:
    mutable std::mutex mModulesMutex;
    std::map<int32_t, AnalyticsModule*> mModules;
    // Command to the module keys it covers, in the order they are tried.
    std::map<int32_t, std::vector<int32_t>> mMixQueries;
};

/// Applies the module strategies of a 304 answer: entries 301 (events) and 303 (speed targets)
/// through their processers; other entries are left alone. False for an empty package.
bool AnaMixApplyModuleStrategies(const std::shared_ptr<NSMixPackage>& package, const char* missingProcesserLog);

/// Sends executeFunction to the speed module of the engine (it starts a speed test).
void AnaMixRunSpeedModule();
