#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <json/value.h>

#include "KelvraDataConfig.h"

/// The online configurations held: the client's own (report strategy, hibernation) and the
/// application's properties. Made once by initSingleton on the facade's queue, which first applies
/// the stored configurations; answers to reports bring newer versions, which are applied and
/// stored. Its state is guarded by its own lock: the facade's and the dispatcher's queues and the
/// application's thread all reach it.
class KelvraDataConfigHolder {
public:
    /// What the holder needs of the rest of the client; the facade connects them before
    /// initSingleton. Any that is unset is skipped.
    struct Services {
        /// Calls each once per stored configuration.
        std::function<void(const std::function<void(const KelvraDataConfig&)>& each)> loadConfig;
        std::function<void(std::shared_ptr<const KelvraDataConfig>)> storeConfig;
        /// Reports an error text as an error event.
        std::function<void(const std::string& text)> trackError;
        /// Reports a caught exception (its name and reason) as an error event.
        std::function<void(const std::string& name, const std::string& reason)> trackException;
    };
    static void setServices(Services services);

    /// Makes the holder once (loading and applying the stored configurations, then calling
    /// block); later calls return it and ignore block.
    static KelvraDataConfigHolder* initSingleton(const std::function<void()>& block);
    /// The holder, or null before initSingleton.
    static KelvraDataConfigHolder* getInstance();

    /// Applies one configuration. False when its content is not a JSON object (logged and
    /// reported as an error): then nothing of it is applied.
    bool setConfig(const KelvraDataConfig& config);
    /// The held configuration of type 1 or 2; null for none or another type.
    std::shared_ptr<const KelvraDataConfig> getConfig(uint32_t type) const;
    /// The application property key; null when there is none.
    Json::Value getAppProperty(const std::string& key) const;
    /// Takes one configuration of an answer: a newer version than the held one is applied and,
    /// when its content was accepted, stored.
    void updateConfig(const Json::Value& dict, uint32_t type);
    /// Takes the "cfg" member of a decoded answer.
    void updateOnlineConfig(const Json::Value& answer);
    /// Adds "cfg" with the versions held ("1" and "2", each {"v": version} or {}).
    void encode(Json::Value& dict) const;

    /// Removes the holder and the services (tests).
    static void ResetForTesting();

private:
    KelvraDataConfigHolder() = default;
    void initWithBlock(const std::function<void()>& block);

    mutable std::mutex mLock;
    std::shared_ptr<const KelvraDataConfig> mSdkCfg;
    Json::Value mAppProperties;
    std::shared_ptr<const KelvraDataConfig> mAppCfg;
};
