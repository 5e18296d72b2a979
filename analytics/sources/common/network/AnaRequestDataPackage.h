#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class NSRequestPackage;

/// What one queued exchange sends, where, how urgently and which handler kind owns it.
class AnaRequestDataPackage {
public:
    /// Priorities: strategy queries go high, uploads normal.
    static constexpr int32_t kPriorityLow = 0;
    static constexpr int32_t kPriorityNormal = 1;
    static constexpr int32_t kPriorityHigh = 2;

    /// The defaults: priority 1, no retry (2 at most, 30 s apart), the default address, the
    /// envelope names "detail", "upload", "access".
    AnaRequestDataPackage();
    static std::shared_ptr<AnaRequestDataPackage> initWithRequestPackage(std::shared_ptr<NSRequestPackage> package,
                                                                         int32_t priority,
                                                                         std::optional<std::string> handlerKey,
                                                                         std::optional<std::string> serverUrl);
    static std::shared_ptr<AnaRequestDataPackage> initWithRequestPackage(std::shared_ptr<NSRequestPackage> package,
                                                                         int32_t priority,
                                                                         std::optional<std::string> serverUrl);
    /// Every field back to its default, then the envelope names; gives this object.
    AnaRequestDataPackage& setPovaPackageKey(const std::string& key, const std::string& servant,
                                             const std::string& func);

    /// The address requests go to unless they name another: the bundle's upload address. None
    /// (the default) means nothing is sent and no socket opens.
    static std::optional<std::string> defaultServerUrl();
    static void setDefaultServerUrl(std::optional<std::string> url);

    std::shared_ptr<NSRequestPackage> requestPackage;
    std::optional<std::string> handlerKey;
    int32_t priority = kPriorityNormal;
    bool needRetry = false;
    int32_t retryCount = 2;
    double retryDuratuion = 30.0;
    std::optional<std::string> serverUrl;
    std::string reqKey = "detail";
    std::string reqServant = "upload";
    std::string reqFunc = "access";
};
