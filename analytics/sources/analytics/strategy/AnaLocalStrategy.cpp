/*
 * Holds one set of server-steered settings behind a recursive mutex and moves it between three
 * forms: wire message, fields in memory and property list bytes. A new object starts from
 * defaults; initLocalObjWithPovaBuffer then overwrites them from a server answer, or setEncodeData
 * overlays what a stored archive holds. Neither path checks the ranges of what it reads, so
 * checkSafe has to run after loading and before the values are used. encodeData writes the archive
 * that setEncodeData reads, and both rely on the same key constants. Module entries are shared
 * pointers in a map under their module key, and callers get those same entries, not copies.
 */
#include "AnaLocalStrategy.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "AnaArchiveEntry.h"
#include "AnaBundleUtil.h"
#include "AnaCipherKeys.h"
#include "AnaModel.h"
#include "AnalyticsPersistObjectRegister.h"
#include "CommonStrategy.h"
#include "HostPlist.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

namespace {

using host::PlistValue;

// Keys of the stored form; the entries of "moduleStrategys" sit under their module key in decimal.
constexpr const char* kZipAlgKey = "zipAlg";
constexpr const char* kEncAlgKey = "encAlg";
constexpr const char* kEncKeyKey = "encKey";
constexpr const char* kEncPubKeyKey = "encPubKey";
constexpr const char* kUploadStrategyKey = "uploadStrategy";
constexpr const char* kUrlKey = "url";
constexpr const char* kUseServerKey = "useServer";
constexpr const char* kEnforceQueryKey = "enforceQuery";
constexpr const char* kQueryIntervalKey = "queryInterval";
constexpr const char* kModuleStrategysKey = "moduleStrategys";
constexpr const char* kModuleUploadUrlKey = "uploadUrl";
constexpr const char* kModuleKeyKey = "moduleKey";
constexpr const char* kNeedDetailKey = "needDetail";

// Serialises getObjWithDefaultSet across threads; it is separate from the mutex each strategy has
// for its own fields.
std::mutex gDefaultSetMutex;

std::optional<bool> BoolEntry(const PlistValue& dict, const char* key) {
    const PlistValue* value = dict.Find(key);
    return value != nullptr ? value->AsBoolean() : std::nullopt;
}

// A missing key and a value that is not a string both give nullopt, so the decoders treat a
// mistyped entry like an absent one and keep what the field had.
std::optional<std::string> TextEntry(const PlistValue& dict, const char* key) {
    const PlistValue* value = dict.Find(key);
    const std::string* text = value != nullptr ? value->AsString() : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

// A module key written as a decimal text; nullopt for anything else.
std::optional<int32_t> ParseModuleKey(const std::string& text) {
    // Eleven characters is the longest plain int32 text, "-2147483648", so anything longer is
    // refused before parsing.
    if (text.empty() || text.size() > 11) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoll leaves errno alone on success, so a value left by an earlier call would otherwise
    // look like a failure here.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing characters: "12x" stops at the x and gives nullopt. The range
    // check is needed as well, because "2147483648" passes the length test and fits a long long
    // but not an int32.
    if (errno != 0 || end != text.c_str() + text.size() || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

PlistValue EncodeModuleStrategy(const AnaModuleStrategy& strategy) {
    PlistValue::Dict entry;
    // An absent address is left out of the entry, and DecodeModuleStrategy then leaves the address
    // as a new entry has it.
    if (strategy.uploadUrl()) {
        entry[kModuleUploadUrlKey] = PlistValue::String(*strategy.uploadUrl());
    }
    entry[kModuleKeyKey] = PlistValue::Integer(strategy.moduleKey());
    entry[kNeedDetailKey] = PlistValue::Boolean(strategy.needDetail());
    return PlistValue::MakeDict(std::move(entry));
}

std::shared_ptr<AnaModuleStrategy> DecodeModuleStrategy(const PlistValue& entry) {
    auto strategy = std::make_shared<AnaModuleStrategy>();
    if (std::optional<std::string> url = TextEntry(entry, kModuleUploadUrlKey)) {
        strategy->setUploadUrl(std::move(url));
    }
    if (std::optional<int32_t> key = AnaArchiveInt32(entry, kModuleKeyKey)) {
        strategy->setModuleKey(*key);
    }
    if (std::optional<bool> needDetail = BoolEntry(entry, kNeedDetailKey)) {
        strategy->setNeedDetail(*needDetail);
    }
    return strategy;
}

// An empty text on the wire names nothing: an empty address or key could only make requests fail.
std::optional<std::string> StrategyWireText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The factory handed to the register: it builds an object with the constructor's defaults, which
// setEncodeData can then overlay.
std::shared_ptr<AnalyticsPersistObject> MakeStoredLocalStrategy() {
    return std::make_shared<AnaLocalStrategy>();
}

} // namespace

// Both keys and the address are filled in here because setEncodeData skips entries the archive
// lacks; these values are what remains in that case.
AnaLocalStrategy::AnaLocalStrategy()
    : mEncKey(AnaCipherKeys::UploadKey()), mEncPubKey(AnaCipherKeys::StoreKey()), mUrl(defaultUploadUrl()) {
    setType(kPersistType);
}

void AnaLocalStrategy::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&MakeStoredLocalStrategy,
                                                                               kPersistType);
}

std::optional<std::string> AnaLocalStrategy::defaultUploadUrl() {
    return AnaBundleUtil::getAnalyticsUploadURL();
}

void AnaLocalStrategy::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    // Read whole before anything is taken: half a strategy (keys without their cipher, say)
    // could stop every later request.
    strategy::CommonStrategy wire;
    try {
        // A null stream is turned into an exception so that it takes the same log-and-flag path as
        // a body that does not decode.
        if (in == nullptr) {
            throw analyticsvmr::QuellDecodeException("no strategy buffer");
        }
        wire.readFrom(*in);
    } catch (const std::exception& e) {
        r3aLog("ERROR: got AnaCommonStrategyProcesser processResponse exception %s", e.what());
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // No code here clears the flag again, so a later successful read into the same object
        // would still report failure; use a new object for each answer.
        mDecodeFailed = true;
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mQueryInterval = wire.queryInterval;
    mUploadStrategy = wire.uploadStrategy;
    mEnforceQuery = wire.enforceQuery;
    mUseServer = wire.useServer;
    // An empty address on the wire replaces the constructor's default with nullopt. The two keys
    // below behave the same way, but checkSafe fills those in again.
    mUrl = StrategyWireText(wire.url);
    mEncAlg = wire.security.encAlg;
    mZipAlg = wire.security.zipAlg;
    mEncKey = StrategyWireText(wire.security.encKey);
    mEncPubKey = StrategyWireText(wire.security.encPubKey);
    // The cut comes before the loop, so of 20 entries the first 16 are read and the last 4 are
    // dropped even if they repeat an earlier key.
    if (wire.moduleStrategys.size() > kMaxModuleStrategies) {
        r3aLog("ERROR: the strategy names %zu modules, the first %zu are read", wire.moduleStrategys.size(),
               kMaxModuleStrategies);
        wire.moduleStrategys.resize(kMaxModuleStrategies);
    }
    for (const strategy::ModuleStrategy& element : wire.moduleStrategys) {
        auto module = std::make_shared<AnaModuleStrategy>(element.moduleKey);
        module->setNeedDetail(element.needDetail);
        module->setUploadUrl(StrategyWireText(element.uploadUrl));
        // addModuleStrategy locks mMutex again, which works only because the mutex is recursive.
        // If two elements share a key, the later one wins.
        addModuleStrategy(module);
    }
}

bool AnaLocalStrategy::decodeFailed() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mDecodeFailed;
}

std::shared_ptr<AnaLocalStrategy> AnaLocalStrategy::getObjWithDefaultSet() {
    std::lock_guard<std::mutex> lock(gDefaultSetMutex);
    auto strategy = std::make_shared<AnaLocalStrategy>();
    strategy->setMd5(AnaModel::getDefualtAnaModel().versionuuid());
    return strategy;
}

std::optional<std::vector<uint8_t>> AnaLocalStrategy::encodeData() {
    // Held for the whole encoding so that the archive shows one consistent state, not a mix of
    // values from before and after a concurrent setter.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    PlistValue::Dict archive;
    archive[kZipAlgKey] = PlistValue::Integer(mZipAlg);
    archive[kEncAlgKey] = PlistValue::Integer(mEncAlg);
    if (mEncKey) {
        archive[kEncKeyKey] = PlistValue::String(*mEncKey);
    }
    if (mEncPubKey) {
        archive[kEncPubKeyKey] = PlistValue::String(*mEncPubKey);
    }
    archive[kUploadStrategyKey] = PlistValue::Integer(mUploadStrategy);
    // Absence is not recorded as such: a strategy without an address, read back into a new object,
    // comes back with the constructor's default address. The same holds for the two keys above.
    if (mUrl) {
        archive[kUrlKey] = PlistValue::String(*mUrl);
    }
    archive[kUseServerKey] = PlistValue::Boolean(mUseServer);
    archive[kEnforceQueryKey] = PlistValue::Boolean(mEnforceQuery);
    archive[kQueryIntervalKey] = PlistValue::Integer(mQueryInterval);
    PlistValue::Dict modules;
    // Entries can be dereferenced without a check, since addModuleStrategy refuses null and the
    // decoder always creates an object.
    for (const auto& [key, strategy] : mModuleStrategys) {
        modules[std::to_string(key)] = EncodeModuleStrategy(*strategy);
    }
    archive[kModuleStrategysKey] = PlistValue::MakeDict(std::move(modules));
    const std::string text = host::WritePlist(PlistValue::MakeDict(std::move(archive)));
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool AnaLocalStrategy::setEncodeData(const std::vector<uint8_t>& data) {
    if (data.empty()) {
        return false;
    }
    // Parsing finishes before the lock is taken and before any field changes, so bytes that are no
    // dictionary leave the strategy as it was.
    const std::optional<PlistValue> archive = host::ParsePlist(std::string(data.begin(), data.end()));
    if (!archive || archive->AsDict() == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (std::optional<int32_t> value = AnaArchiveInt32(*archive, kZipAlgKey)) {
        mZipAlg = *value;
    }
    if (std::optional<int32_t> value = AnaArchiveInt32(*archive, kEncAlgKey)) {
        mEncAlg = *value;
    }
    if (std::optional<std::string> value = TextEntry(*archive, kEncKeyKey)) {
        mEncKey = std::move(value);
    }
    if (std::optional<std::string> value = TextEntry(*archive, kEncPubKeyKey)) {
        mEncPubKey = std::move(value);
    }
    if (std::optional<int32_t> value = AnaArchiveInt32(*archive, kUploadStrategyKey)) {
        mUploadStrategy = *value;
    }
    if (std::optional<std::string> value = TextEntry(*archive, kUrlKey)) {
        mUrl = std::move(value);
    }
    if (std::optional<bool> value = BoolEntry(*archive, kUseServerKey)) {
        mUseServer = *value;
    }
    if (std::optional<bool> value = BoolEntry(*archive, kEnforceQueryKey)) {
        mEnforceQuery = *value;
    }
    if (std::optional<int32_t> value = AnaArchiveInt32(*archive, kQueryIntervalKey)) {
        mQueryInterval = *value;
    }
    const PlistValue* modules = archive->Find(kModuleStrategysKey);
    // The map is replaced as a whole, but only if the archive holds a dictionary here; otherwise
    // the present entries stay. An empty dictionary clears them.
    if (modules != nullptr && modules->AsDict() != nullptr) {
        mModuleStrategys.clear();
        for (const auto& [keyText, entry] : *modules->AsDict()) {
            // The dictionary comes back under its own keys, whatever its entries say.
            const std::optional<int32_t> key = ParseModuleKey(keyText);
            // One unreadable key or entry is skipped by itself, and the rest are still loaded.
            if (!key || entry.AsDict() == nullptr) {
                continue;
            }
            mModuleStrategys[*key] = DecodeModuleStrategy(entry);
        }
    }
    return true;
}

// Out-of-range choices fall back to a fixed value and are not moved to the nearest limit: zipAlg 5
// becomes -1, uploadStrategy 4 becomes 3, and dbMaxSize 50 becomes 200, not 100. Values in range
// are kept, so calling it again changes nothing.
void AnaLocalStrategy::checkSafe() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mZipAlg != kZipGzip && mZipAlg != kAlgDefault) {
        mZipAlg = kAlgDefault;
    }
    if (mEncAlg != kEncDes && mEncAlg != kAlgDefault) {
        mEncAlg = kAlgDefault;
    }
    if (mUploadStrategy < 0 || mUploadStrategy > 3) {
        mUploadStrategy = kDefaultUploadStrategy;
    }
    if (!mEncKey) {
        mEncKey = AnaCipherKeys::UploadKey();
    }
    if (!mEncPubKey) {
        mEncPubKey = AnaCipherKeys::StoreKey();
    }
    if (mDbMaxSize < kMinDbMaxSize || mDbMaxSize > kMaxDbMaxSize) {
        mDbMaxSize = kMaxDbMaxSize;
    }
}

bool AnaLocalStrategy::addModuleStrategy(const std::shared_ptr<AnaModuleStrategy>& strategy) {
    if (!strategy) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The key is read once, at insertion; changing the entry's moduleKey afterwards does not move
    // it in the map.
    mModuleStrategys[strategy->moduleKey()] = strategy;
    return true;
}

// The lock covers the lookup only. The returned pointer keeps the entry alive even if the map
// drops it later, and changes made through it show in this strategy.
std::shared_ptr<AnaModuleStrategy> AnaLocalStrategy::getStrategyForKey(int32_t moduleKey) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const auto found = mModuleStrategys.find(moduleKey);
    return found != mModuleStrategys.end() ? found->second : nullptr;
}

// Presence alone decides, whatever the entry contains, so with an empty map no module counts as
// enabled.
bool AnaLocalStrategy::isModuleEnabled(int32_t moduleKey) const {
    return getStrategyForKey(moduleKey) != nullptr;
}

// Defines a locked getter and setter for one field. Getters return copies, so no reference to a
// guarded field leaves the lock, and setters store the value without a range check. Each call
// locks separately, so two getters in a row can straddle another thread's change.
#define ANA_STRATEGY_FIELD(Type, getter, setter, member)                                                     \
    Type AnaLocalStrategy::getter() const {                                                                  \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                  \
        return member;                                                                                       \
    }                                                                                                        \
    void AnaLocalStrategy::setter(Type value) {                                                              \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                  \
        member = std::move(value);                                                                           \
    }

ANA_STRATEGY_FIELD(int32_t, zipAlg, setZipAlg, mZipAlg)
ANA_STRATEGY_FIELD(int32_t, encAlg, setEncAlg, mEncAlg)
ANA_STRATEGY_FIELD(std::optional<std::string>, encKey, setEncKey, mEncKey)
ANA_STRATEGY_FIELD(std::optional<std::string>, encPubKey, setEncPubKey, mEncPubKey)
ANA_STRATEGY_FIELD(int32_t, uploadStrategy, setUploadStrategy, mUploadStrategy)
ANA_STRATEGY_FIELD(int32_t, queryInterval, setQueryInterval, mQueryInterval)
ANA_STRATEGY_FIELD(std::optional<std::string>, url, setUrl, mUrl)
ANA_STRATEGY_FIELD(bool, enforceQuery, setEnforceQuery, mEnforceQuery)
ANA_STRATEGY_FIELD(bool, useServer, setUseServer, mUseServer)
ANA_STRATEGY_FIELD(int32_t, dbMaxSize, setDbMaxSize, mDbMaxSize)

#undef ANA_STRATEGY_FIELD

std::map<int32_t, std::shared_ptr<AnaModuleStrategy>> AnaLocalStrategy::moduleStrategys() const {
    // The map is copied under the lock, so a caller can loop over it while other threads add
    // entries; the entries themselves stay shared.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mModuleStrategys;
}
