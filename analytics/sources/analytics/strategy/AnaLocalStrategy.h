#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaModuleStrategy.h"
#include "AnalyticsPersistObject.h"

/// The common strategy the server steers the analytics client with: which modules may run, how
/// requests are packed and where they go, and how many records the store may hold. The engine
/// holds the one in force; one copy is kept in the record store (persist type 200). Its stored
/// form is a keyed archive: a property list dictionary under the field names (dbMaxSize is not
/// kept, so a store size set at run time lasts until the process ends). The server sends it as
/// answer 300 in its tagged-binary wire form.
class AnaLocalStrategy : public AnalyticsPersistObject, public AnaLocalObjInitWithPovaProtocol {
public:
    static constexpr int32_t kPersistType = 200;
    /// The answer command that carries it.
    static constexpr int32_t kAnswerCmd = 300;
    static constexpr int32_t kZipGzip = 2;
    static constexpr int32_t kEncDes = 1;
    /// Stands for the only compression or cipher there is (the cipher with the upload key).
    static constexpr int32_t kAlgDefault = -1;
    static constexpr int32_t kDefaultUploadStrategy = 3;
    static constexpr int32_t kDefaultQueryIntervalHours = 6;
    static constexpr int32_t kMinDbMaxSize = 100;
    static constexpr int32_t kMaxDbMaxSize = 200;
    /// The most module entries an answer's strategy is read with; there are three modules, and
    /// a longer list is cut, with a log line.
    static constexpr size_t kMaxModuleStrategies = 16;

    /// The initial values; type 200.
    AnaLocalStrategy();

    /// Lets the store rebuild the stored strategy (once per process is enough; later calls are
    /// harmless).
    static void registerPersistType();
    /// A new strategy with the initial values whose md5 is this run's version fingerprint.
    static std::shared_ptr<AnaLocalStrategy> getObjWithDefaultSet();
    /// The strategy query's address, and where other requests go without one of their own: the
    /// bundle's "AnalyticsUploadURL" or the launch's override. nullopt when neither names one:
    /// then nothing is sent at all.
    static std::optional<std::string> defaultUploadUrl();

    /// Reads the wire form. A body that does not decode is logged and leaves every field as it
    /// was, with decodeFailed set: such a strategy is never applied.
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override;
    bool decodeFailed() const;

    std::optional<std::vector<uint8_t>> encodeData() override;
    /// False for empty bytes and bytes that are no archive; otherwise takes each field the
    /// archive holds with a usable value and answers true.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    /// Repairs choices out of range in a strategy read back from the store.
    void checkSafe();
    /// Stores the entry under its key, replacing one with the same key; false for none.
    bool addModuleStrategy(const std::shared_ptr<AnaModuleStrategy>& strategy);
    std::shared_ptr<AnaModuleStrategy> getStrategyForKey(int32_t moduleKey) const;
    /// Whether an entry for the module's key exists.
    bool isModuleEnabled(int32_t moduleKey) const;

    int32_t zipAlg() const;
    void setZipAlg(int32_t zipAlg);
    int32_t encAlg() const;
    void setEncAlg(int32_t encAlg);
    std::optional<std::string> encKey() const;
    void setEncKey(std::optional<std::string> encKey);
    std::optional<std::string> encPubKey() const;
    void setEncPubKey(std::optional<std::string> encPubKey);
    int32_t uploadStrategy() const;
    void setUploadStrategy(int32_t uploadStrategy);
    /// Hours between strategy queries.
    int32_t queryInterval() const;
    void setQueryInterval(int32_t queryInterval);
    std::optional<std::string> url() const;
    void setUrl(std::optional<std::string> url);
    bool enforceQuery() const;
    void setEnforceQuery(bool enforceQuery);
    bool useServer() const;
    void setUseServer(bool useServer);
    /// The entries by module key.
    std::map<int32_t, std::shared_ptr<AnaModuleStrategy>> moduleStrategys() const;
    /// Records are added to the store only while it holds fewer rows.
    int32_t dbMaxSize() const;
    void setDbMaxSize(int32_t dbMaxSize);

private:
    // Read from any thread while the facade or the strategy answer changes it.
    mutable std::recursive_mutex mMutex;
    int32_t mZipAlg = kZipGzip;
    int32_t mEncAlg = kEncDes;
    std::optional<std::string> mEncKey;
    std::optional<std::string> mEncPubKey;
    int32_t mUploadStrategy = kDefaultUploadStrategy;
    int32_t mQueryInterval = kDefaultQueryIntervalHours;
    std::optional<std::string> mUrl;
    bool mEnforceQuery = false;
    bool mUseServer = false;
    std::map<int32_t, std::shared_ptr<AnaModuleStrategy>> mModuleStrategys;
    int32_t mDbMaxSize = kMaxDbMaxSize;
    bool mDecodeFailed = false;
};
