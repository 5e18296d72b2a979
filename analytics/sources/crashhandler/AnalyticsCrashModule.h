#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "AnalyticsModule.h"

class AnaCrashStrategy;

/// The crash module (key 3): fatal signals and uncaught exceptions, captured while it is on and
/// turned into crash records at the next start. Switching it switches the crash reporter's capture.
class AnalyticsCrashModule : public AnalyticsModule {
public:
    static AnalyticsCrashModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }
    /// The crashes of earlier runs become records, whether or not the module is on now: capture
    /// was on when they happened.
    void onLocalServiceStart() override;
    /// At a start, after the common strategy's answer: the user information, the waiting crash
    /// records (or the crash strategy query when none wait and one is needed) and, after a crash,
    /// the crash statistics event. False when the module is off.
    bool uploadModuleHistoryData() override;
    /// Also switches the capture off.
    void resetForTesting() override;

    static constexpr int32_t kKey = kCrashModuleKey;
    /// Stored crash strategies asked for at once; more than one means the store holds stale copies.
    static constexpr int32_t kStoredStrategyLookup = 10;

    /// Whether the crash strategy should be asked for: never without a common strategy entry for
    /// this module; always without a crash strategy in force; otherwise when the entry asks for
    /// detail and the common strategy enforces the query.
    bool needStrategy() const;
    /// Queues the crash strategy query; always true.
    bool queryStrategy();
    /// Where crash uploads and the crash strategy query go: the module's own address, else the
    /// common strategy's, else the default upload address.
    std::optional<std::string> serverAddress() const;
    /// The one stored crash strategy; null when there is none, the store fails, or more than one
    /// is stored (then all of them are deleted).
    std::shared_ptr<AnaCrashStrategy> getCurrDBStrategy();
    /// Puts the stored crash strategy in force when none is; always true.
    bool fetchCrashStrategyFormDB();

    /// The crash strategy in force; null until one is loaded or received.
    std::shared_ptr<AnaCrashStrategy> strategy() const;
    void setStrategy(std::shared_ptr<AnaCrashStrategy> strategy);

protected:
    /// On: the capture with the model's user id, and the crash counters loaded. Off: capture off
    /// (the dispatcher keeps its signal actions; only this client's capture stops).
    void onEnabledChanged(bool enabled) override;

private:
    AnalyticsCrashModule() = default;

    // The strategy is read by the reporter's merge decision while an answer thread replaces it.
    mutable std::mutex mStrategyMutex;
    std::shared_ptr<AnaCrashStrategy> mStrategy;
};
