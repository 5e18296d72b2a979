#include "KelvraDataConfigHolder.h"

#include <atomic>
#include <exception>
#include <typeinfo>

#include "HostNumbers.h"
#include "KelvraConfig.h"
#include "KelvraEventJson.h"
#include "KelvraHelper.h"
#include "r3aLog.h"

namespace {

std::mutex gCreateLock;
std::atomic<KelvraDataConfigHolder*> gHolder{nullptr};

std::mutex gServicesLock;
KelvraDataConfigHolder::Services gServices;

KelvraDataConfigHolder::Services CurrentServices() {
    std::lock_guard<std::mutex> lock(gServicesLock);
    return gServices;
}

void ReportError(const std::string& text) {
    if (auto trackError = CurrentServices().trackError) {
        trackError(text);
    }
}

// The strategy an "rs" member asks for: a number above 0, else nullopt. A number beyond the
// 32-bit range asks for none either.
std::optional<int64_t> RequestedStrategy(const Json::Value& rs) {
    const std::optional<int32_t> value = host::CheckedJsonInteger<int32_t>(rs);
    if (!value || *value < 1) {
        return std::nullopt;
    }
    return *value;
}

} // namespace

void KelvraDataConfigHolder::setServices(Services services) {
    std::lock_guard<std::mutex> lock(gServicesLock);
    gServices = std::move(services);
}

KelvraDataConfigHolder* KelvraDataConfigHolder::initSingleton(const std::function<void()>& block) {
    std::lock_guard<std::mutex> lock(gCreateLock);
    if (KelvraDataConfigHolder* holder = gHolder.load()) {
        return holder;
    }
    KelvraDataConfigHolder* holder = new KelvraDataConfigHolder();
    gHolder.store(holder);
    holder->initWithBlock(block);
    return holder;
}

KelvraDataConfigHolder* KelvraDataConfigHolder::getInstance() {
    return gHolder.load();
}

void KelvraDataConfigHolder::ResetForTesting() {
    std::lock_guard<std::mutex> lock(gCreateLock);
    delete gHolder.exchange(nullptr);
    setServices(Services());
}

void KelvraDataConfigHolder::initWithBlock(const std::function<void()>& block) {
    if (auto loadConfig = CurrentServices().loadConfig) {
        loadConfig([this](const KelvraDataConfig& config) { setConfig(config); });
    }
    if (block) {
        block();
    }
}

bool KelvraDataConfigHolder::setConfig(const KelvraDataConfig& config) {
    try {
        std::string error;
        std::optional<Json::Value> decoded = kelvra::ReadJson(config.content(), &error);
        if (!decoded) {
            const std::string text = "Decode response config JSON error :" + error;
            r3aLog("[ERROR]%s", text.c_str());
            ReportError(text);
            return false;
        }
        if (!decoded->isObject()) {
            const std::string text =
                std::string("Not NSDictionary for decoded response config object:") + kelvra::JsonKindName(*decoded);
            r3aLog("[ERROR]%s", text.c_str());
            ReportError(text);
            return false;
        }
        const Json::Value& dict = *decoded;
        if (config.type() == KelvraDataConfig::kTypeSdk) {
            {
                std::lock_guard<std::mutex> lock(mLock);
                mSdkCfg = std::make_shared<const KelvraDataConfig>(config);
            }
            KelvraConfig& settings = KelvraConfig::getInstance();
            if (std::optional<int64_t> strategy = RequestedStrategy(dict["rs"])) {
                // A strategy outside the known ones would silence the client for good: refused.
                if (KelvraConfig::isKnownStrategy(static_cast<int32_t>(*strategy))) {
                    settings.setReportStrategy(static_cast<int32_t>(*strategy));
                } else {
                    r3aLog("[WARN]Ignored report strategy %lld from the online configuration",
                           static_cast<long long>(*strategy));
                }
            }
            if (dict.isMember("__HIBERNATE__")) {
                const Json::Value& until = dict["__HIBERNATE__"];
                if (!until.isString()) {
                    r3aLog("[WARN]Ignored hibernation of kind %s", kelvra::JsonKindName(until));
                } else if (KelvraHelper::compareVersions(KelvraEnv::kSdkVersion, until.asString()) <= 0) {
                    settings.setStatEnable(false);
                }
            }
        } else if (config.type() == KelvraDataConfig::kTypeApp) {
            std::lock_guard<std::mutex> lock(mLock);
            mAppCfg = std::make_shared<const KelvraDataConfig>(config);
            mAppProperties = dict;
        }
        return true;
    } catch (const std::exception& e) {
        r3aLog("Caught %s%s", typeid(e).name(), e.what());
        if (auto trackException = CurrentServices().trackException) {
            trackException(typeid(e).name(), e.what());
        }
        return false;
    }
}

std::shared_ptr<const KelvraDataConfig> KelvraDataConfigHolder::getConfig(uint32_t type) const {
    std::lock_guard<std::mutex> lock(mLock);
    if (type == KelvraDataConfig::kTypeSdk) {
        return mSdkCfg;
    }
    if (type == KelvraDataConfig::kTypeApp) {
        return mAppCfg;
    }
    return nullptr;
}

Json::Value KelvraDataConfigHolder::getAppProperty(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mLock);
    if (!mAppProperties.isObject() || !mAppProperties.isMember(key)) {
        return Json::Value();
    }
    return mAppProperties[key];
}

void KelvraDataConfigHolder::updateConfig(const Json::Value& dict, uint32_t type) {
    if (KelvraConfig::getInstance().debugEnable()) {
        r3aLog("Start update configuration from Kelvra's reponse content");
    }
    KelvraDataConfig config;
    if (!config.decode(dict)) {
        r3aLog("[ERROR]Failed to decode config for %s", kelvra::WriteJson(dict).c_str());
        return;
    }
    config.setType(type);
    const std::shared_ptr<const KelvraDataConfig> held = getConfig(type);
    const uint32_t heldVersion = held ? held->version() : 0;
    if (heldVersion < config.version()) {
        // Content that was refused is not kept: it would be refused, and reported, at every start.
        if (setConfig(config)) {
            if (auto storeConfig = CurrentServices().storeConfig) {
                storeConfig(std::make_shared<const KelvraDataConfig>(config));
            }
        }
    } else if (KelvraConfig::getInstance().debugEnable()) {
        r3aLog("[WARN]Local has version:%u for config:%u, while remote has version:%u", heldVersion, type,
               config.version());
    }
}

void KelvraDataConfigHolder::updateOnlineConfig(const Json::Value& answer) {
    if (!answer.isObject() || !answer.isMember("cfg")) {
        return;
    }
    const Json::Value& cfg = answer["cfg"];
    if (!cfg.isObject()) {
        return;
    }
    if (cfg.isMember("1") && cfg["1"].isObject()) {
        updateConfig(cfg["1"], KelvraDataConfig::kTypeSdk);
    }
    if (cfg.isMember("2") && cfg["2"].isObject()) {
        updateConfig(cfg["2"], KelvraDataConfig::kTypeApp);
    }
}

void KelvraDataConfigHolder::encode(Json::Value& dict) const {
    Json::Value sdk(Json::objectValue);
    Json::Value app(Json::objectValue);
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mSdkCfg) {
            mSdkCfg->encodeWithNoContent(sdk);
        }
        if (mAppCfg) {
            mAppCfg->encodeWithNoContent(app);
        }
    }
    Json::Value cfg(Json::objectValue);
    cfg["1"] = sdk;
    cfg["2"] = app;
    dict["cfg"] = cfg;
}
