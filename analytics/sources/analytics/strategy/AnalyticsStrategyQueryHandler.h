#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "AnaObject.h"
#include "AnaTimerService.h"
#include "AnalyticsNetwokHandler.h"

class AnaRequestDataPackage;
class NSMixPackage;
class NSRequestPackage;

/// The common strategy query (command 200) and its refresh timer. The shared instance starts
/// queries and owns the timer; the handler queue runs a fresh instance for every query to receive
/// its answer, which it routes to the registered strategy processers.
class AnalyticsStrategyQueryHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnalyticsStrategyQueryHandler";
    static constexpr int32_t kQueryCmd = 200;
    /// Answers: the common strategy alone, or several strategies by answer command.
    static constexpr int32_t kCommonAnswerCmd = 300;
    static constexpr int32_t kMixAnswerCmd = 305;
    /// Refresh period when the strategy names less than an hour.
    static constexpr int64_t kDefaultRefreshSeconds = 6 * 3600;

    /// Registers the class with the handler queue on first use.
    static AnalyticsStrategyQueryHandler& sharedInstance();

    /// Queues a query to the test server, else the strategy's address, else the default one; with
    /// no address at all nothing is queued (false).
    bool startStrategyQuery();
    /// The query as it would be queued; null without an address.
    std::shared_ptr<AnaRequestDataPackage> buildStrategyQuery() const;
    /// Arms the repeating refresh with the strategy in force (its queryInterval in hours, below
    /// one hour six); a strategy that arrives later does not re-arm it.
    void startRefreshStrategyTask();
    void cleanStrategyQuery();
    /// The armed refresh period in seconds; 0 when none is armed.
    int64_t refreshIntervalSeconds() const;
    /// Queries started since the process began (each refresh adds one).
    uint64_t queriesStarted() const;

    /// Routes an answer: 300 to the common processer, 305 through processMixStrategy; other
    /// commands are accepted and ignored. False only for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);
    /// Hands every entry to the processer of its command; false for an empty package.
    bool processMixStrategy(const std::shared_ptr<NSMixPackage>& package);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;

private:
    // Guards the timer; the shared instance's only state.
    mutable std::mutex mTimerMutex;
    AnaTimerService::TimerId mRefreshTimer = 0;
    int64_t mRefreshSeconds = 0;
};

/// The request model of a query or an upload: the facts of this application and client, the
/// command and the buffer.
std::shared_ptr<NSRequestPackage> AnaStrategyRequestModel(int32_t cmd, std::shared_ptr<AnaObject> buffer);
/// A strategy query as the handler queue takes it: the request model of the command without a
/// buffer, high priority, retried, answered to the handler class of handlerKey at address.
std::shared_ptr<AnaRequestDataPackage> AnaStrategyQueryRequest(int32_t cmd, const char* handlerKey,
                                                               std::optional<std::string> address);

/// A module's own strategy query (AnaStrategyQueryRequest) to the module's address, else the common
/// strategy's; null when neither names one.
std::shared_ptr<AnaRequestDataPackage> AnaModuleStrategyQueryRequest(int32_t cmd, const char* handlerKey,
                                                                     std::optional<std::string> moduleUrl);
/// Queues a module's own strategy query; false (nothing queued) when no address is known.
bool AnaQueueModuleStrategyQuery(int32_t cmd, const char* handlerKey, std::optional<std::string> moduleUrl);
/// Whether a module should ask for its own strategy: never without a common strategy entry for
/// its key; always while it has none in force; otherwise when the entry asks for detail and the
/// common strategy enforces the query.
bool AnaModuleNeedsStrategy(int32_t moduleKey, bool hasStrategy);

/// Whether an answer can be applied: there is one and its result is 0. Otherwise logs why under
/// the handler's name (the result as a number) and answers false.
bool AnaStrategyAnswerUsable(const std::shared_ptr<NSResponsePackage>& response, const char* handlerName);
/// Logs a handler's final failure under its name.
void AnaStrategyLogFailure(const AnaError& error, const char* handlerName);
/// The mix package an answer of that command carries; null for any other answer.
std::shared_ptr<NSMixPackage> AnaStrategyMixOf(const std::shared_ptr<NSResponsePackage>& response, int32_t cmd);
