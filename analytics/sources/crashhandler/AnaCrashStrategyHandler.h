#pragma once

#include <cstdint>
#include <memory>

#include "AnalyticsNetwokHandler.h"

class AnaRequestDataPackage;
class NSMixPackage;

/// The crash strategy query (command 202). The shared instance starts queries; the handler queue
/// runs a fresh instance for each query to receive its answer (302), whose crash strategy goes to
/// the crash strategy processer. The crash upload's answer hands its strategy here as well.
class AnaCrashStrategyHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnaCrashStrategyHandler";
    static constexpr int32_t kQueryCmd = 202;
    static constexpr int32_t kAnswerCmd = 302;

    /// Registers the class with the handler queue on first use.
    static AnaCrashStrategyHandler& sharedInstance();

    /// Queues a query to the crash module's address, else the common strategy's; false (nothing
    /// queued) when neither names one.
    bool startStrategyQuery();
    /// The query as it would be queued; null without an address.
    std::shared_ptr<AnaRequestDataPackage> buildStrategyQuery() const;

    /// Accepts every answer; only a 302 crash strategy is applied. False for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);
    /// Applies the crash strategy a mixed package holds under 302; false when the package has no
    /// entries at all.
    bool processMixStrategy(const std::shared_ptr<NSMixPackage>& package);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;
};
