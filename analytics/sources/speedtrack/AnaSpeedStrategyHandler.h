#pragma once

#include <cstdint>
#include <memory>

#include "AnalyticsNetwokHandler.h"

class AnaRequestDataPackage;

/// The speed strategy query (command 203). The shared instance starts queries; the handler queue
/// runs a fresh instance for each query to receive its answer (303), whose target set goes to the
/// speed strategy processer; every usable answer then lets the speed module start a run.
class AnaSpeedStrategyHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnaSpeedStrategyHandler";
    static constexpr int32_t kQueryCmd = 203;
    static constexpr int32_t kAnswerCmd = 303;

    /// Registers the class with the handler queue on first use.
    static AnaSpeedStrategyHandler& sharedInstance();

    /// Queues a query to the speed module's address, else the common strategy's; false (nothing
    /// queued) when neither names one.
    bool startStrategyQuery();
    /// The query as it would be queued; null without an address.
    std::shared_ptr<AnaRequestDataPackage> buildStrategyQuery() const;

    /// Accepts every answer; only 303 target sets are applied. False for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;
};
