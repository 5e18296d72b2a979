#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnaOperationQueue;
class KelvraAppMonitorStat;
class KelvraEvent;

/// The smaller analytics client's entry point. The class methods start the client with an
/// application key, time page views and custom events, and report custom, key/value, error,
/// account, request-statistics and game-user events. Every event goes through reportEvent, which
/// counts it against the session's limit and routes it by the report strategy on the serial
/// queue "CorvaneAnalysis": into the store, or straight to the dispatcher.
///
/// The session state (session number, last touch, next local midnight, open timings, the pages)
/// is process-wide and guarded by one lock, so the class methods may be called from any thread.
class Kelvra {
public:
    /// Key/value properties; their enumeration order is the key order.
    using Props = std::map<std::string, std::string>;
    using Args = std::vector<std::string>;
    static constexpr const char* kSdkVersion = "1.1.0";
    /// The user-defaults key of the last periodic send (strategy 5), seconds since 1970.
    static constexpr const char* kDataSentTsKey = "KELVRA_SDK_DATA_SENT_TS";
    /// The bundle's Info.plist key naming the report endpoint.
    static constexpr const char* kReportURLInfoKey = "KelvraReportURL";

    /// The client, started on first use (no statEnable check).
    static Kelvra& getInstance();

    /// Stores the key (appended after "|" to a key stored before) and starts the client. A null
    /// or empty key only logs an error.
    static void startWithAppkey(const char* appKey);
    /// Starts as above unless checkedSdkVersion is newer than this client, which then switches
    /// itself off and answers false. No statEnable check.
    static bool startWithAppkey(const char* appKey, const char* checkedSdkVersion);
    /// The store sends its cached events: count of them, -1 for all.
    static void commitCachedStats(int count);

    static void trackPageViewBegin(const char* page);
    static void trackPageViewEnd(const char* page);
    static void trackDirectPageViewBegin(const char* page);
    static void trackDirectPageViewEnd(const char* page);

    /// An error event (attr 1) for an exception: its description, then its call stack.
    static void trackException(const char* description, const std::vector<std::string>& callStack);
    static void trackError(const char* error);

    /// A custom event with arguments; a null id is refused, an empty one accepted.
    static void trackCustomEvent(const char* eventId, const Args& args);
    static void trackCustomEventBegin(const char* eventId, const Args& args);
    static void trackCustomEventEnd(const char* eventId, const Args& args);
    /// A custom event with key/value properties; a null or empty id is refused.
    static void trackCustomKeyValueEvent(const char* eventId, const Props& props);
    static void trackCustomKeyValueEvent(const std::string& eventId, const Props& props) {
        trackCustomKeyValueEvent(eventId.c_str(), props);
    }
    static void trackCustomKeyValueEventBegin(const char* eventId, const Props& props);
    static void trackCustomKeyValueEventEnd(const char* eventId, const Props& props);

    static void startNewSession();
    /// The next touch that may start a session starts one. No statEnable check.
    static void stopSession();
    /// Stores the player's messaging-service account and reports it in the addition event.
    static void reportZimo(const std::string& account);
    static void reportAppMonitorStat(const std::shared_ptr<KelvraAppMonitorStat>& stat);
    static void trackGameUser(const char* uid, const char* world, const char* level);

    /// Begin keys of measured events: id "[" then each argument; id "{" then each key and value.
    static std::string getCustomeEventKey(const std::string& eventId, const Args& args);
    static std::string getCustomeKeyValueEventKey(const std::string& eventId, const Props& props);

    /// The one way into routing; takes the event.
    static void reportEvent(std::shared_ptr<KelvraEvent> event);
    /// Session bookkeeping: the current session number, starting one when due.
    static uint32_t getSessionID(bool mayStart);
    /// A new session number from the client's own generator (never the C library's, whose
    /// sequence belongs to the game), never 0; resets the event count and the next midnight.
    static uint32_t generateSessionID();
    static void tryReportAdditionInfo(bool force);

    // Life cycle, on the thread that posts the notification.
    void onWillApplicationResignActive();
    void onDidApplicationBecomeActive();
    void onWillApplicationEnterForeground();
    void onWillApplicationEnterBackground();
    void onWillApplicationWillTerminate();

    /// The start-up's crash step: queues handleCrashReport when a report from an earlier run
    /// waits, then enables the capturer. Run at creation when autoExceptionCaught is on.
    void startCrashCapture();
    /// Turns a crash report left by an earlier run into an error event, then purges it.
    void handleCrashReport();
    AnaOperationQueue& getTaskQueue() { return *mTaskQueue; }

    /// The report endpoint in use: KelvraConfig's statReportURL; empty means none, and then
    /// nothing is posted (stored events keep their tries).
    static std::string reportURL();

    // ---- Tests ------------------------------------------------------------------------------
    /// Sends one event alone (the dispatcher's sendEvent by default).
    using EventSender = std::function<void(std::shared_ptr<KelvraEvent>, std::function<void(bool)>)>;
    static void setEventSenderForTesting(EventSender sender);
    /// Sees every event reportEvent accepts, on the caller's thread, before it is queued.
    using EventObserver = std::function<void(const std::shared_ptr<KelvraEvent>&)>;
    static void setReportObserverForTesting(EventObserver observer);
    /// Waits until the work queue has run every task queued so far (not from the queue).
    static void waitUntilIdleForTesting();
    /// The session number in use (0: none).
    static uint32_t currentSessionIDForTesting();
    /// Forgets the session state and the open timings, as a new launch would have them.
    static void resetSessionForTesting();
    /// Whether the client exists.
    static bool startedForTesting();

private:
    Kelvra();
    ~Kelvra();
    void start();
    void route(const std::shared_ptr<KelvraEvent>& event);
    void sendNow(const std::shared_ptr<KelvraEvent>& event, int n);
    void periodCheck();

    std::unique_ptr<AnaOperationQueue> mTaskQueue;
    std::vector<uint64_t> mObservers;
};
