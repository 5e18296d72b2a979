#pragma once

#include <cstdint>
#include <memory>

#include "AnalyticsNetwokHandler.h"

class AnaRequestDataPackage;

/// The event strategy query (command 201). The shared instance starts queries; the handler queue
/// runs a fresh instance for each query to receive its answer (301), which goes to the event
/// strategy processer.
class AnaEventStrategyHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnaEventStrategyHandler";
    static constexpr int32_t kQueryCmd = 201;
    static constexpr int32_t kAnswerCmd = 301;

    /// Registers the class with the handler queue on first use.
    static AnaEventStrategyHandler& sharedInstance();

    /// Queues a query to the event module's address, else the common strategy's; false (nothing
    /// queued) when neither names one.
    bool startStrategyQuery();
    /// The query as it would be queued; null without an address.
    std::shared_ptr<AnaRequestDataPackage> buildStrategyQuery() const;

    /// Accepts every answer; only 301 event strategies are applied. False for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;
};
