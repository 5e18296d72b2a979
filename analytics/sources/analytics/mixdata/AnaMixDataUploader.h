#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaPersistListener.h"
#include "AnaUploader.h"
#include "AnalyticsNetwokHandler.h"

class AnalyticsModule;
class AnalyticsPersistObject;
class NSMixPackage;
class NSRequestPackage;

/// Sends the stored records of every registered module (events, speed results) in one request:
/// a single module's own package under its key as command, or a mix package (207) for several.
/// The common strategy's uploadStrategy decides when; each request carries at most maxPkgSize
/// records (doubled on Wi-Fi) and less than 30,720 bytes of them (doubled on Wi-Fi), yet always at
/// least the first. Records leave the store only once the server has taken them (result 0): a
/// failed, declined or unanswered upload leaves them for the next one.
///
/// The shared instance holds the registrations and the state; the handler queue runs a fresh
/// instance for each request, which carries the ids of the records it packed.
class AnaMixDataUploader : public AnalyticsNetwokHandler, public AnaPersistListener, public AnaUploader {
public:
    static constexpr const char* kHandlerKey = "AnaMixDataUploader";
    static constexpr int32_t kMixUploadCmd = 207;
    static constexpr int32_t kMixAnswerCmd = 304;
    static constexpr int32_t kDefaultMaxPkgSize = 50;
    static constexpr int32_t kMinMaxPkgSize = 20;
    static constexpr int32_t kMaxMaxPkgSize = 100;
    static constexpr int32_t kMaxUploadBytes = 30720;
    /// Error code of the outside uploader's misuse and failures.
    static constexpr int32_t kUploadDataErrorCode = 8;

    /// Registers the class with the handler queue on first use.
    static AnaMixDataUploader& sharedInstance();

    AnaMixDataUploader() = default;
    ~AnaMixDataUploader() override;

    bool isUploading() const;
    std::optional<std::string> uploadUrl() const;
    void setUploadUrl(std::optional<std::string> url);
    int32_t maxPkgSize() const;
    /// Takes 20 to 100; other values are ignored.
    void setMaxPkgSize(int32_t size);
    /// Told instead of sending when enough records wait (the host sends them itself); null
    /// removes it. Not owned.
    void setMaxSizeDataListener(AnaUplaodNotifier* listener);

    /// False (logged) when the key is taken.
    bool registMixUploadModule(int32_t key, AnalyticsModule* module);
    void removeRegistUploadModule(int32_t key);
    /// The persist types of every registered module's records.
    std::vector<int32_t> getAllSupportedPersistTypes() const;

    /// After each batch written to the store: sends (or tells the listener) when the strategy
    /// and the number of waiting records say so.
    void onPersist() override;
    bool checkOnstartUploadWithStrategy();
    bool checkMaxSizeWithStrategy();
    bool checkHaveDataForUpload();
    bool checkMixSizeForUpload();

    /// Queues one upload of the waiting records; false when one is under way, nothing waits or no
    /// address is known.
    bool doUpload() override;
    /// The request of the next upload: up to maxPkgSize records (doubled on Wi-Fi) under maxByte
    /// bytes (doubled on Wi-Fi). With clean the records leave the store at once. packedIds, when
    /// given, receives the ids of the records packed. Null when nothing waits.
    std::shared_ptr<NSRequestPackage> getUploadPkg(int32_t maxByte, bool clean,
                                                   std::vector<int32_t>* packedIds = nullptr);
    /// The records from the first on while their bytes stay below maxByte; the first always.
    static std::vector<std::shared_ptr<AnalyticsPersistObject>>
    doSizeProtect(const std::vector<std::shared_ptr<AnalyticsPersistObject>>& records, int32_t maxByte);

    std::optional<std::vector<uint8_t>> getUploadData(bool cleanAutomatically, AnaError* error) override;
    bool uploadFinishWithResult(bool result, AnaError* error) override;

    /// Accepts every answer; only 304 mix packages are applied. False for none.
    bool processStrategy(const std::shared_ptr<NSResponsePackage>& response);
    bool processMixStrategy(const std::shared_ptr<NSMixPackage>& package);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;
    void onRequestCancel() override;

    /// No modules, no listener, nothing pending, idle, the default address and size (tests).
    void resetForTesting();

private:
    // The stored records of the registered modules' types; 0 (logged) when the store fails.
    int32_t storedRecordCount();
    // Ends the upload this request instance carries: with delivered, its records leave the store.
    // Only the first call of an instance counts.
    void endUpload(bool delivered);

    // The shared instance's state; its decisions run under the re-entrant lock (onPersist calls
    // doUpload, which builds).
    mutable std::recursive_mutex mUploaderMutex;
    bool mIsUploading = false;
    std::optional<std::string> mUploadUrl;
    int32_t mMaxPkgSize = kDefaultMaxPkgSize;
    AnaUplaodNotifier* mListener = nullptr;
    std::map<int32_t, AnalyticsModule*> mModules;
    bool mHasPending = false;
    std::vector<int32_t> mPendingIds;
    std::optional<std::vector<uint8_t>> mLastUploadBytes;
    uint64_t mUploadSerial = 0;

    // A request instance's own: which upload it carries and the records it packed.
    uint64_t mCarriedSerial = 0;
    std::vector<int32_t> mCarriedIds;
    bool mEnded = true;
};
