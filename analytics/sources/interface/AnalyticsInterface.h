#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AnaError;
class AnaUplaodNotifier;
class AnaUploadConformer;
class AnaUploader;

/// The modular analytics client's entry for its host application: class methods only, in front of
/// the one engine. The host enables it once with the user's id and the gateway address, switches
/// crash reporting, reports its events and tells of a new user id; the rest is optional
/// configuration. Text arguments may be null, which counts as empty.
class AnalyticsInterface {
public:
    using Params = std::map<std::string, std::string>;
    /// The largest real-time batch count the host may set.
    static constexpr int32_t kRealTimeMaxCountLimit = 50;

    /// The engine status: 0 not started, 1 enabling, 2 on local knowledge, 3 on the server's
    /// strategy, 4 failed.
    static int32_t getSDKStatus();
    /// Registers the crash, event and speed modules and enables the engine with the server
    /// strategy. False when analytics was enabled already: nothing changes then.
    static bool enableAnalytics(const char* userId, const char* gatewayIP);
    /// Registers the crash and event modules, lets the strategy enable both and enables the engine
    /// without network. False when analytics was enabled already.
    static bool enableAnalyticsWithoutNetwork(const char* userId, const char* gatewayIP);
    /// Sets the host's wish for one module and re-evaluates it; true when the wish changed. False,
    /// with a log line, before analytics is enabled.
    static bool enableCrashReport(bool enable);
    static bool enableEventRecord(bool enable);
    static bool enableSpeedTrack(bool enable);
    /// Whether a stored strategy may switch modules on before the server answered. True.
    static bool enableModuleFunctionBeforeSeverStrategy(bool enable);
    /// Whether traffic is recorded; read only when analytics is enabled. True.
    static bool enableNetFlowRecord(bool enable);
    /// This month's and today's mobile bytes up; a count past 32 bits reads as INT32_MAX.
    static int32_t getCurrentMonthTotalNetFlow();
    static int32_t getToDayUsedNetFlow();
    /// Forgets every traffic counter, in memory and stored. True.
    static bool cleanNetFlowData();
    /// The daily limit of mobile bytes up, past which events are not recorded until midnight. True.
    static bool setDayMaxUpFlow(int32_t maxUpFlow);
    /// The test server: every exchange goes there instead of the addresses the strategies name;
    /// null or empty goes back to those. True.
    static bool setAnalyticsServer(const char* url);
    /// Networked only: the confirmer asked before every send and retry (null asks nobody). False
    /// in any other work type, before enabling among them.
    static bool registAnaUploadConfirmer(std::shared_ptr<AnaUploadConformer> confirmer);

    /// Without network only, the uploaders whose bytes the host takes and sends itself: the
    /// stored records', the real-time events' and the crash reports'. Null in any other work type;
    /// singletons, not owned.
    static AnaUploader* getMixDataUploader();
    static AnaUploader* getRealTimeEventDataUploader();
    static AnaUploader* getCrashDataUploader();
    /// Without network only: the notifier told when enough stored records, or real-time events,
    /// wait for an upload (null stops telling). Not owned: it must outlive the client's use. False
    /// in any other work type.
    static bool registMixDataUploadNotifier(AnaUplaodNotifier* notifier);
    static bool registRealTimeEventDataUploadNotifier(AnaUplaodNotifier* notifier);

    /// The host's life-cycle calls: the engine follows the application's notifications itself,
    /// so these change nothing. True.
    static bool onAppLaunch();
    static bool onAppEnterBackGround();
    static bool onAppResuemed();

    /// A buffered user event; false when the event module is off.
    static bool onUserAction(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                             const Params& params);
    /// A user event sent at once; false when the event module is off.
    static bool onDirectUserAction(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                                   const Params& params);
    /// A buffered user event merged with earlier ones of its name; false when the module is off.
    static bool onMergeUserAction(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                                  const Params& params);
    /// A merged user event sent at once; false when the module is off.
    static bool onMergeRealTimeUserAction(const std::string& name, bool isSucceed, int32_t elapse,
                                          int32_t size, const Params& params);
    // Fixed-name events: "login", "uploadpicture" and "writeblog" are sent at once, the others
    // buffered.
    static bool onLogin(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onUploadPicture(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onWriteBlog(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onStart(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onWrite(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onRefresh(bool isSucceed, int32_t elapse, int32_t size, const Params& params);
    static bool onRender(bool isSucceed, int32_t elapse, int32_t size, const Params& params);

    // Facts the host tells of the application and the user. An empty value writes the fallback
    // named, or nothing where none is named.
    static void setAppKey(const char* appKey);               // "unknown"
    static void setGUID(const char* guid);                   // "unknown"
    static void setUserId(const char* userId);               // "10000"
    static void setAppId(const char* appId);                 // nothing
    static void setGameCPAppId(const char* appId);           // "unknown"
    static void setUserDefinedId(const char* userDefinedId); // "unknown"
    static void setNUVID(const char* nuvid);                 // "unknown"
    static void setChannelId(const char* channelId);         // "unknown"
    static void setContact(const char* contact);             // nothing
    static void setBundleId(const char* bundleId);           // nothing
    static void setBundleVersion(const char* bundleVersion); // nothing
    static void setGatewayIp(const char* gatewayIp);         // nothing

    /// A new folder for the record store, used from its next opening.
    static bool setDBPath(const std::string& directory);
    /// A new folder for the record store, reopened (and checked against the application version)
    /// there at once; error tells why it failed.
    static bool setDBPathAndReBuild(const std::string& directory, AnaError* error);
    /// Without network only: a store size of 100 to 200 becomes the strategy's store limit, and
    /// the strategy is written back to the store. False in the other work types and when the
    /// store refuses the strategy.
    static bool setStrategyForMaxPkgSize(int32_t maxPkgSize, int32_t dbMaxSize);

    /// Records that fill a real-time batch: 0 (each record goes at once) to 50 are taken, other
    /// counts ignored. True.
    static bool setRealTimeEventUploaMaxCount(int32_t maxCount);
    /// Minutes a real-time batch waits: counts above 0 are taken. True.
    static bool setRealTimeEventUploadDuration(int32_t minutes);

    /// The host's speed tests, run on the operation center: IP entries "address:port", domain
    /// entries URLs, host entries "host;ip;port;url". Each result is stored and, while the event
    /// module is on, reported as a real-time event. False, logged, for an empty list.
    static bool testSpeedIp(const std::vector<std::string>& ipList);
    static bool testSpeedDomain(const std::vector<std::string>& domainList);
    static bool testSpeedHost(const std::vector<std::string>& hostList);
    /// The speed runs allowed per local day; negative counts are ignored. True.
    static bool setDayMaxSpeedTrackCount(int32_t count);

    /// One event call a test recorded: the method's name, the event name, success and parameters.
    struct Call {
        std::string operation;
        std::string text;
        bool flag = false;
        Params params;
    };
    /// The event calls since ResetForTesting; nothing is recorded in a process that never called it.
    static const std::vector<Call>& CallsForTesting();
    /// The user id the client reports.
    static std::string UserIdForTesting();
    /// Back to a new process's client (engine, modules) and starts recording event calls.
    static void ResetForTesting();
};
