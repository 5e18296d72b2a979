/*
 * Posts one envelope at a time over HTTP and reports its outcome to a delegate. The transport
 * wraps the request and hands a connection to a network thread shared by all transports; that
 * thread runs the transfer and calls back with the head, body chunks, redirects and the end. A
 * one-second tick ends exchanges that stay silent too long. Each connection carries a generation
 * number, and reports with an old number are ignored. The transport's recursive lock is held while
 * the delegate is told, and it may be held while taking the loop's lock, but the loop holds its
 * own lock during no callback.
 */
#include "CommunicateInterface.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <curl/curl.h>
#include <map>
#include <thread>
#include <utility>

#include "AnaErrorPopulator.h"
#include "AnaModel.h"
#include "AnaNetworkUtil.h"
#include "AnaPovaWrapHelper.h"
#include "AnaWallClock.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

// One POST under way, owned by the network thread while it runs. The transport only marks it
// dropped; every report the network thread makes about a dropped connection goes nowhere.
class AnaHttpConnection {
public:
    // Holds the transport weakly, so a running transfer does not keep it alive, and owns copies of
    // the address and body, so the transport may change its own meanwhile.
    AnaHttpConnection(std::weak_ptr<CommunicateInterface> owner, uint64_t gen, std::string url,
                      std::vector<uint8_t> body)
        : mOwner(std::move(owner)), mGen(gen), mUrl(std::move(url)), mBody(std::move(body)) {}
    // The easy handle refers to the header list and to the error text, so it is cleaned up before
    // the list is freed and before the members go.
    ~AnaHttpConnection() {
        if (mEasy != nullptr) {
            curl_easy_cleanup(mEasy);
        }
        curl_slist_free_all(mHeaders);
    }
    AnaHttpConnection(const AnaHttpConnection&) = delete;
    AnaHttpConnection& operator=(const AnaHttpConnection&) = delete;

    // The easy handle with every option; false when the HTTP client refused one.
    bool open(int32_t timeoutSeconds);
    // Called from the transport's side while the network thread may be inside a callback; the
    // atomic flag makes that callback return 0, which the HTTP client takes as a failed write and
    // ends the transfer.
    void drop() { mDropped = true; }
    bool dropped() const { return mDropped; }
    CURL* easy() const { return mEasy; }
    // The transfer has ended with result (network thread).
    void finished(CURLcode result);

private:
    static size_t onHeaderLine(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    // The absolute address a Location value names, seen from this connection's address.
    std::string resolve(const std::string& location) const;

    std::weak_ptr<CommunicateInterface> mOwner;
    // Tells the transport which of its connections is speaking: after a redirect the old
    // connection has gen 1 and the new one gen 2, and a late report with 1 is ignored.
    const uint64_t mGen;
    const std::string mUrl;
    // The body must outlive the transfer: the HTTP client reads it in place.
    const std::vector<uint8_t> mBody;
    CURL* mEasy = nullptr;
    curl_slist* mHeaders = nullptr;
    char mErrorText[CURL_ERROR_SIZE] = {};
    std::atomic<bool> mDropped{false};
    // The response head being read (network thread only).
    long mStatus = 0;
    std::string mLocation;
    bool mHeadTold = false;
};

namespace {

// The network thread shared by every transport: one multi handle that runs all connections.
// It is never torn down: transports held by other process-wide objects may still drop their
// connections while the process exits.
class CommunicateHttpLoop {
public:
    // The local static is initialised once even if several transports ask for it at the same
    // moment.
    static CommunicateHttpLoop& shared() {
        static CommunicateHttpLoop* loop = new CommunicateHttpLoop();
        return *loop;
    }

    // Callable from any thread, the network thread included: connections are queued here and added
    // in run(), because a multi handle must not be used by two threads at once. The wakeup ends a
    // poll in progress, so the request does not wait out the poll's second.
    void add(std::shared_ptr<AnaHttpConnection> connection) {
        std::lock_guard<std::mutex> lock(mMutex);
        mAdds.push_back(std::move(connection));
        curl_multi_wakeup(mMulti);
    }

    // Takes a dropped connection out; its transfer stops at once.
    void remove(std::shared_ptr<AnaHttpConnection> connection) {
        std::lock_guard<std::mutex> lock(mMutex);
        mRemoves.push_back(std::move(connection));
        curl_multi_wakeup(mMulti);
    }

private:
    // The multi handle must exist before the thread starts, since run() uses it without a check or
    // a lock.
    CommunicateHttpLoop() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        mMulti = curl_multi_init();
        std::thread([this] { run(); }).detach();
    }

    // Each pass takes over the queues, applies removals and additions, lets the transfers move on,
    // reports the finished ones and then sleeps until there is traffic or a wakeup, at most 1000
    // ms. The callbacks of all connections run inside curl_multi_perform on this thread, so a slow
    // delegate holds up every other transfer.
    void run() {
        for (;;) {
            std::vector<std::shared_ptr<AnaHttpConnection>> adds;
            std::vector<std::shared_ptr<AnaHttpConnection>> removes;
            {
                // The lists are swapped out so that the lock is free during the transfers. A
                // callback may follow a redirect and call add() and remove() itself, and would
                // block on this mutex for good if it were still held.
                std::lock_guard<std::mutex> lock(mMutex);
                adds.swap(mAdds);
                removes.swap(mRemoves);
            }
            // Looking up by handle is sound because the queued shared_ptr keeps the easy handle
            // alive, so its address cannot have passed to a newer connection. A connection that
            // has already finished is simply not found.
            for (auto& connection : removes) {
                auto found = mActive.find(connection->easy());
                if (found != mActive.end()) {
                    curl_multi_remove_handle(mMulti, found->first);
                    mActive.erase(found);
                }
            }
            for (auto& connection : adds) {
                // A connection added and dropped between two passes is in both lists. The removal
                // above did not find it yet, so this check is what keeps it from starting.
                if (connection->dropped()) {
                    continue;
                }
                if (curl_multi_add_handle(mMulti, connection->easy()) != CURLM_OK) {
                    connection->finished(CURLE_FAILED_INIT);
                    continue;
                }
                // This entry owns the connection while the transfer runs, even after the transport
                // has let go of it.
                mActive[connection->easy()] = connection;
            }
            int running = 0;
            curl_multi_perform(mMulti, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(mMulti, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                auto found = mActive.find(message->easy_handle);
                if (found == mActive.end()) {
                    continue;
                }
                // The connection and the result are copied first: erasing the entry could destroy
                // the connection, and the message is no longer valid once its handle is removed
                // from the multi handle.
                std::shared_ptr<AnaHttpConnection> connection = found->second;
                const CURLcode result = message->data.result;
                curl_multi_remove_handle(mMulti, found->first);
                mActive.erase(found);
                // Reported last, when the handle is already out of the map, so a removal that the
                // transport queues in response finds nothing left to do.
                connection->finished(result);
            }
            curl_multi_poll(mMulti, nullptr, 0, 1000, nullptr);
        }
    }

    std::mutex mMutex;
    std::vector<std::shared_ptr<AnaHttpConnection>> mAdds;
    std::vector<std::shared_ptr<AnaHttpConnection>> mRemoves;
    CURLM* mMulti = nullptr;
    std::map<CURL*, std::shared_ptr<AnaHttpConnection>> mActive;
};

// Other 3xx codes, such as 304, are handled like an ordinary answer.
bool CommunicateIsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string CommunicateLower(std::string text) {
    for (char& c : text) {
        // The cast matters: std::tolower is undefined for a negative char other than EOF, and
        // bytes above 127 are negative where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The scheme and host of an absolute address; false when it has none.
bool CommunicateSchemeAndHost(const std::string& url, std::string* scheme, std::string* host) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return false;
    }
    bool ok = false;
    char* schemeText = nullptr;
    char* hostText = nullptr;
    // Schemes the HTTP client does not support are let through the parser, so the caller refuses
    // them by its own check. The outputs are written when all three steps succeed and are
    // otherwise untouched. Both come out in lower case, so they can be compared directly.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &schemeText, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &hostText, 0) == CURLUE_OK) {
        *scheme = CommunicateLower(schemeText);
        *host = CommunicateLower(hostText);
        ok = true;
    }
    curl_free(schemeText);
    curl_free(hostText);
    curl_url_cleanup(parsed);
    return ok;
}

bool CommunicateIsWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

} // namespace

// Sets the options one by one and stops at the first refusal, since each step runs only while ok
// is true. On false the destructor still frees what was made.
bool AnaHttpConnection::open(int32_t timeoutSeconds) {
    mEasy = curl_easy_init();
    if (mEasy == nullptr) {
        return false;
    }
    // Taking out the header the HTTP client would add for a large body keeps the request free of
    // header fields of our own making: no wait for an interim answer the server may never send.
    mHeaders = curl_slist_append(nullptr, "Expect:");
    // With a limit of 45 ticks this gives 46 seconds, both for connecting and for a transfer that
    // moves less than one byte a second.
    const long idleSeconds = static_cast<long>(timeoutSeconds) + 1;
    bool ok = mHeaders != nullptr;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_URL, mUrl.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_POST, 1L) == CURLE_OK;
    // The length is given explicitly because the body is binary: without it the HTTP client would
    // measure it as text and stop at the first zero byte.
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size())) == CURLE_OK;
    // The data pointer of an empty vector may be null, and a null here would make the HTTP client
    // ask a read callback for the body; the empty text avoids that.
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_POSTFIELDS, mBody.empty() ? "" : reinterpret_cast<const char*>(mBody.data())) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_HTTPHEADER, mHeaders) == CURLE_OK;
    // Redirects are left to the transport, which checks the target and posts the whole body again.
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Several threads live in this process, so the HTTP client must not use signals for its
    // time-outs.
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // The tick ends a silent exchange first; these only stop a transfer nobody watches any more.
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_CONNECTTIMEOUT, idleSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_LOW_SPEED_TIME, idleSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_HEADERFUNCTION, &AnaHttpConnection::onHeaderLine) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_HEADERDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_WRITEFUNCTION, &AnaHttpConnection::onBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(mEasy, CURLOPT_ERRORBUFFER, mErrorText) == CURLE_OK;
    return ok;
}

// Setting a second address on the same handle resolves it against the first: "/z" seen from the
// path "/x/y" becomes "/z" on the same scheme and host. If that fails, the value goes on unchanged
// and onRedirect judges it.
std::string AnaHttpConnection::resolve(const std::string& location) const {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return std::string();
    }
    std::string absolute;
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, mUrl.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parsed, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        absolute = text;
    }
    curl_free(text);
    curl_url_cleanup(parsed);
    return absolute.empty() ? location : absolute;
}

// Gets one header line per call, and an empty line at the end of the head. Status and location are
// gathered line by line, and the decision falls at the empty line. Returning anything but length
// ends the transfer.
size_t AnaHttpConnection::onHeaderLine(char* data, size_t size, size_t count, void* self) {
    auto* connection = static_cast<AnaHttpConnection*>(self);
    const size_t length = size * count;
    if (connection->mDropped) {
        return 0;
    }
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    if (line.compare(0, 5, "HTTP/") == 0) {
        // Every response, an interim one too, starts with its status line.
        const size_t space = line.find(' ');
        // "HTTP/1.1 302 Found" has its first space at index 8, so the number is read from index 9
        // and gives 302. A line without a space gives 0, which is neither interim nor a redirect.
        connection->mStatus = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        // An interim response may carry a location of its own; it must not be taken for the final
        // one's.
        connection->mLocation.clear();
        return length;
    }
    if (!line.empty()) {
        const size_t colon = line.find(':');
        // Field names are compared in lower case, because HTTP does not distinguish case in them.
        if (colon != std::string::npos && CommunicateLower(line.substr(0, colon)) == "location") {
            size_t start = colon + 1;
            while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
                ++start;
            }
            connection->mLocation = line.substr(start);
        }
        return length;
    }
    // The head has ended.
    if (connection->mStatus >= 100 && connection->mStatus < 200) {
        return length;
    }
    std::shared_ptr<CommunicateInterface> owner = connection->mOwner.lock();
    if (owner == nullptr) {
        return 0;
    }
    // A redirect status without a location falls through and is treated as an ordinary answer. So
    // are 404 and 500: their bodies go to the decoder like that of a 200.
    if (CommunicateIsRedirect(connection->mStatus) && !connection->mLocation.empty()) {
        owner->onRedirect(connection->mGen, connection->resolve(connection->mLocation));
        return 0; // the redirect's own body is of no use: the transport posts again
    }
    // The head is reported once per connection, since onResponseHead sets the traffic count back
    // to its starting value and would wipe out the body bytes counted so far.
    if (!connection->mHeadTold) {
        connection->mHeadTold = true;
        owner->onResponseHead(connection->mGen);
    }
    // The flag is read again because the owner may have dropped this connection during the call.
    return connection->mDropped ? 0 : length;
}

size_t AnaHttpConnection::onBody(char* data, size_t size, size_t count, void* self) {
    auto* connection = static_cast<AnaHttpConnection*>(self);
    const size_t length = size * count;
    if (connection->mDropped) {
        return 0;
    }
    std::shared_ptr<CommunicateInterface> owner = connection->mOwner.lock();
    if (owner == nullptr) {
        return 0;
    }
    owner->onBodyChunk(connection->mGen, reinterpret_cast<const uint8_t*>(data), length);
    return connection->mDropped ? 0 : length;
}

// A transfer stopped by a callback returning 0 also arrives here, with a write error. By then it
// is dropped or its owner is gone, so no second outcome is reported.
void AnaHttpConnection::finished(CURLcode result) {
    if (mDropped) {
        return;
    }
    std::shared_ptr<CommunicateInterface> owner = mOwner.lock();
    if (owner == nullptr) {
        return;
    }
    if (result == CURLE_OK) {
        owner->onFinished(mGen);
        return;
    }
    std::string description = curl_easy_strerror(result);
    // The buffer starts empty and is filled when the HTTP client has more detail than the general
    // text for the code.
    if (mErrorText[0] != '\0') {
        description += ": ";
        description += mErrorText;
    }
    owner->onFailed(mGen, AnaError{CommunicateInterface::kHttpClientDomain, static_cast<int32_t>(result), description});
}

// Transports must be owned by a shared_ptr: the tick and the connections hold them through
// weak_from_this, which would be empty for any other object, and their reports would be lost.
std::shared_ptr<CommunicateInterface> CommunicateInterface::create() {
    return std::shared_ptr<CommunicateInterface>(new CommunicateInterface());
}

CommunicateInterface::CommunicateInterface() = default;

// Takes no lock, since no owner is left that could call in. The delegate hears nothing about a
// request that is still running.
CommunicateInterface::~CommunicateInterface() {
    if (mTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mTimer);
    }
    if (mConnection != nullptr) {
        mConnection->drop();
        CommunicateHttpLoop::shared().remove(std::move(mConnection));
    }
}

void CommunicateInterface::tell(AnaCommunicationRequestDelegate* delegate, const AnaError& error) {
    if (delegate != nullptr) {
        delegate->failWithError(error);
    }
}

// Starts one exchange: wraps the request, checks the address, resets the counters, starts the tick
// and opens the connection. A failure on the way is told to the delegate before this returns, so
// the caller must be ready for the callback inside its own call.
void CommunicateInterface::communicateWithSeverAsync(std::shared_ptr<NSRequestPackage> request,
                                                     AnaCommunicationRequestDelegate* delegate, int32_t timeout) {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaCommunicationRequestDelegate* toTell = nullptr;
    AnaError error;
    {
        // A second call during an exchange is logged and dropped; the delegate is not told, and
        // the running exchange goes on.
        if (mIsRunning) {
            r3aLog("ERROR: alreay called communicateWithSeverAsync, will not run again");
            return;
        }
        // A null argument keeps the delegate of an earlier call.
        if (delegate != nullptr) {
            mDelegate = delegate;
        }
        if (!AnaNetworkUtil::networkAvaliable()) {
            r3aLog("ERROR: net work not ava, will not upload");
            AnaErrorPopulator::populateError(&error, AnaErrorCode::kNoNetwork, "error network not avaliable");
            toTell = mDelegate;
        } else {
            mIsFinish = false;
            mIsRunning = true;
            mCancelled = false;
            mRespData.reset();
            mRedirects = 0;
            // Fills in only the fields the request left empty, and does so in the caller's own
            // object, so a retry with it finds them already set.
            if (request != nullptr) {
                AnaModel& facts = AnaModel::getDefualtAnaModel();
                if (request->reserved.empty() && facts.reserved()) {
                    request->reserved = *facts.reserved();
                }
                if (request->appVerBuild.empty() && facts.appVerbuild()) {
                    request->appVerBuild = *facts.appVerbuild();
                }
                if (request->bundleId.empty() && facts.bundleId()) {
                    request->bundleId = *facts.bundleId();
                }
            }
            AnaPovaWrapHelper helper;
            // A copy keeps the text alive for the c_str() pointer passed below.
            const std::optional<std::string> key = mEncKey;
            std::optional<std::vector<uint8_t>> body =
                helper.createReqData(request.get(), mRequestKey.c_str(), mRequestServant.c_str(), mRequestFunc.c_str(),
                                     mZipAlg, mEncAlg, key ? key->c_str() : nullptr, &error);
            std::string scheme;
            std::string host;
            if (!body) {
                r3aLog("ERROR: error create pova request data, will not send request");
                toTell = endRequestLocked();
            } else {
                // Kept as a member beyond the first post, because a redirect sends the same bytes
                // again.
                mRetryPostData = std::move(*body);
                if (!mServUrl || mServUrl->empty()) {
                    AnaErrorPopulator::populateError(&error, AnaErrorCode::kNoServerAddress,
                                                     "error request server url is nil");
                    toTell = endRequestLocked();
                } else if (!CommunicateSchemeAndHost(*mServUrl, &scheme, &host) || !CommunicateIsWebScheme(scheme)) {
                    // Only web addresses are posted to, whatever the bundle or a strategy names.
                    r3aLog("ERROR: request server url is not an http or https address, will not send request");
                    AnaErrorPopulator::populateError(&error, AnaErrorCode::kNoServerAddress,
                                                     "error request server url is not http or https");
                    toTell = endRequestLocked();
                } else {
                    mNTimeOut = timeout;
                    clearState();
                    if (mTimer == 0) {
                        // The tick holds the transport weakly, so a pending timer does not keep it
                        // alive; a tick after its end does nothing.
                        std::weak_ptr<CommunicateInterface> weak = weak_from_this();
                        mTimer = AnaTimerService::sharedInstance().scheduleTimer(1000, true, [weak] {
                            if (std::shared_ptr<CommunicateInterface> self = weak.lock()) {
                                self->handleTimer();
                            }
                        });
                    }
                    // Counts the wrapped body plus a fixed allowance for the rest of the request,
                    // and is set once per exchange: posts repeated after a redirect are not added.
                    mUpFlow = static_cast<int64_t>(mRetryPostData.size()) + kRequestOverheadBytes;
                    mDownFlow = 0;
                    mReqTime = AnaWallClock::nowSeconds();
                    mFinishTime = mReqTime;
                    mIsWiFi = !AnaNetworkUtil::activeWWAN();
                    if (!openConnection()) {
                        error = AnaError{kNetworkDomain, AnaErrorCode::kNoResponse, std::string()};
                        toTell = endRequestLocked();
                    }
                }
            }
        }
    }
    // Told as the last step, after the state is settled, because the delegate may start the next
    // exchange from inside this call. The recursive lock permits that, and no member is touched
    // afterwards.
    tell(toTell, error);
}

// Expects mMutex to be held and the previous connection to be dropped. The number goes up even
// when opening fails, so no two connections of a transport share one.
bool CommunicateInterface::openConnection() {
    auto connection = std::make_shared<AnaHttpConnection>(weak_from_this(), ++mGeneration, *mServUrl, mRetryPostData);
    if (!connection->open(mNDoTimeOut)) {
        return false;
    }
    mConnection = connection;
    CommunicateHttpLoop::shared().add(std::move(connection));
    return true;
}

// The common end of every exchange, called with mMutex held. It clears mIsRunning before handing
// back the delegate, so the delegate can start anew when told. The result may be null.
AnaCommunicationRequestDelegate* CommunicateInterface::endRequestLocked() {
    dropConnection();
    clearTimer();
    mIsFinish = true;
    mIsRunning = false;
    return mDelegate;
}

// Once this returns, the former delegate is not called again and may be destroyed: another thread
// in the middle of telling it holds the lock, and this waits for it. A running exchange ends
// without an outcome.
void CommunicateInterface::detachDelegate() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mDelegate = nullptr;
    if (mIsRunning) {
        endRequestLocked();
        mCancelled = true;
    }
}

// A time-out of 0 is chosen by network: 15 s on WLAN, otherwise 30. Until the first sign of an
// answer the limit is half as long again, cut to whole seconds: 15 gives 22 and 30 gives 45.
void CommunicateInterface::clearState() {
    if (mNTimeOut == 0) {
        mNTimeOut = AnaNetworkUtil::activeWLAN() ? 15 : 30;
    }
    dropConnection();
    mNTimeOutCount = 0;
    mNDoTimeOut = static_cast<int32_t>(mNTimeOut * 1.5);
}

void CommunicateInterface::clearTimer() {
    mNTimeOutCount = 0;
    if (mTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mTimer);
        mTimer = 0;
    }
}

// Marks the connection first, so its callbacks fall silent at once, and then lets the network
// thread take it out on its next pass.
void CommunicateInterface::dropConnection() {
    if (mConnection != nullptr) {
        mConnection->drop();
        CommunicateHttpLoop::shared().remove(std::move(mConnection));
        mConnection.reset();
    }
}

void CommunicateInterface::handleTimer() {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaCommunicationRequestDelegate* toTell = nullptr;
    {
        if (!mIsRunning) {
            return;
        }
        // Checked before counting, so a limit of 22 lets 22 ticks pass and ends the exchange on
        // the 23rd. The count restarts with the head and with each body chunk, but not with a
        // redirect.
        if (mNTimeOutCount >= mNDoTimeOut) {
            toTell = endRequestLocked();
            mCancelled = true;
        }
        ++mNTimeOutCount;
    }
    if (toTell != nullptr) {
        tell(toTell, AnaError{kTimeOutDomain, kTimeOutCode, std::string()});
    }
}

// Reports of a connection that is no longer the transport's (dropped, or of a request ended by
// the tick) are dropped here: a request has exactly one outcome.
void CommunicateInterface::onResponseHead(uint64_t gen) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The generation check matters after a redirect, when a connection exists again but the report
    // may come from the one before it.
    if (!mIsRunning || mConnection == nullptr || gen != mGeneration) {
        return;
    }
    mNTimeOutCount = 0;
    // Once the server has answered, the longer first limit gives way to the plain one, for example
    // 22 to 15.
    mNDoTimeOut = mNTimeOut;
    mDownFlow = kResponseHeadBytes;
    mFinishTime = AnaWallClock::nowSeconds();
    if (!mRespData) {
        mRespData.emplace();
    }
}

void CommunicateInterface::onBodyChunk(uint64_t gen, const uint8_t* bytes, size_t length) {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mIsRunning || mConnection == nullptr || gen != mGeneration) {
        return;
    }
    mNTimeOutCount = 0;
    mNDoTimeOut = mNTimeOut;
    if (!mRespData) {
        mRespData.emplace();
    }
    // Written as a subtraction so that it cannot overflow: the stored size stays within
    // kMaxAnswerBytes, so the difference is not negative. A chunk that fills the limit exactly is
    // still accepted.
    if (length > kMaxAnswerBytes - mRespData->size()) {
        // A server that streams without end would otherwise take all the memory there is.
        r3aLog("ERROR: the answer is longer than %zu bytes, dropped", kMaxAnswerBytes);
        mRespData.reset();
        AnaError error{kNetworkDomain, kAnswerTooLargeCode, "the answer is too long"};
        tell(endRequestLocked(), error);
        return;
    }
    mRespData->insert(mRespData->end(), bytes, bytes + length);
    mDownFlow += static_cast<int64_t>(length);
}

// Follows a redirect by posting the kept bytes to the target over a new connection, within the
// same exchange. mRedirects starts at 0 for each exchange, so kMaxRedirects hops are followed and
// the next one is refused.
void CommunicateInterface::onRedirect(uint64_t gen, const std::string& target) {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaCommunicationRequestDelegate* toTell = nullptr;
    AnaError error;
    {
        if (!mIsRunning || mConnection == nullptr || gen != mGeneration) {
            return;
        }
        std::string fromScheme;
        std::string fromHost;
        std::string toScheme;
        std::string toHost;
        const bool parsed = mServUrl && CommunicateSchemeAndHost(*mServUrl, &fromScheme, &fromHost) &&
                            CommunicateSchemeAndHost(target, &toScheme, &toHost);
        // The envelope goes only to the host it was meant for, and only over the web.
        if (!parsed || !CommunicateIsWebScheme(toScheme) || toHost != fromHost || mRedirects >= kMaxRedirects) {
            r3aLog("ERROR: communicate with server refused a redirect to another host or scheme");
            error = AnaError{kNetworkDomain, kRedirectRefusedCode, "redirect refused"};
            toTell = endRequestLocked();
        } else {
            ++mRedirects;
            mFinishTime = AnaWallClock::nowSeconds();
            // The target becomes the transport's address and stays so after the exchange. Since
            // its host equals the previous one, a chain of redirects cannot leave the first host.
            mServUrl = target;
            dropConnection();
            mRespData.reset();
            if (!openConnection()) {
                error = AnaError{kNetworkDomain, AnaErrorCode::kNoResponse, std::string()};
                toTell = endRequestLocked();
            }
        }
    }
    tell(toTell, error);
}

// The HTTP client's error is passed on unchanged, so the delegate sees its numeric code under
// kHttpClientDomain.
void CommunicateInterface::onFailed(uint64_t gen, const AnaError& error) {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaCommunicationRequestDelegate* toTell = nullptr;
    {
        if (!mIsRunning || mConnection == nullptr || gen != mGeneration) {
            return;
        }
        r3aLog("ERROR: communicate with server got network err: %s", error.description.c_str());
        toTell = endRequestLocked();
    }
    tell(toTell, error);
}

void CommunicateInterface::onFinished(uint64_t gen) {
    // The delegate hears the outcome under the lock: detachDelegate waits for it to finish.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaCommunicationRequestDelegate* toTell = nullptr;
    AnaError error;
    std::shared_ptr<NSResponsePackage> response;
    {
        if (!mIsRunning || mConnection == nullptr || gen != mGeneration) {
            return;
        }
        mFinishTime = AnaWallClock::nowSeconds();
        // The answer is moved out before the exchange is closed, so decoding works on a local copy
        // and the member is free for the next exchange.
        std::optional<std::vector<uint8_t>> data = std::move(mRespData);
        mRespData.reset();
        toTell = endRequestLocked();
        if (data && !data->empty()) {
            AnaPovaWrapHelper helper;
            const std::optional<std::string> key = mEncPubKey;
            response = helper.createRspData(*data, mRequestKey.c_str(), key ? key->c_str() : nullptr, &error);
            // A model alone proves nothing, because createRspData also builds one from defaults
            // when decoding failed. An error with a domain therefore discards it, and the delegate
            // gets a failure.
            if (response == nullptr || !error.domain.empty()) {
                r3aLog("ERROR: got exception in createRspData %s", error.description.c_str());
                response.reset();
                if (error.domain.empty()) {
                    AnaErrorPopulator::populateError(&error, AnaErrorCode::kUnwrapFailed, "response cannot be decoded");
                }
            }
        } else {
            r3aLog("ERROR: RspData  is nil ");
            AnaErrorPopulator::populateError(&error, AnaErrorCode::kNoResponse, "response data is nil");
        }
    }
    if (toTell == nullptr) {
        return;
    }
    if (response != nullptr) {
        toTell->succeedWithResponse(response);
    } else {
        toTell->failWithError(error);
    }
}

// Getters return a copy made under the lock, so the value stays valid whatever another thread sets
// afterwards. A setter does not restart or stop a running exchange.
#define COMMUNICATE_PROPERTY(Type, getter, setter, member)                                                             \
    Type CommunicateInterface::getter() const {                                                                         \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                            \
        return member;                                                                                                 \
    }                                                                                                                  \
    void CommunicateInterface::setter(Type value) {                                                                    \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                            \
        member = std::move(value);                                                                                     \
    }

#define COMMUNICATE_GETTER(Type, getter, member)                                                                       \
    Type CommunicateInterface::getter() const {                                                                         \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                            \
        return member;                                                                                                 \
    }

COMMUNICATE_PROPERTY(std::optional<std::string>, servUrl, setServUrl, mServUrl)
COMMUNICATE_PROPERTY(int32_t, zipAlg, setZipAlg, mZipAlg)
COMMUNICATE_PROPERTY(int32_t, encAlg, setEncAlg, mEncAlg)
COMMUNICATE_PROPERTY(std::optional<std::string>, encKey, setEncKey, mEncKey)
COMMUNICATE_PROPERTY(std::optional<std::string>, encPubKey, setEncPubKey, mEncPubKey)
COMMUNICATE_GETTER(std::string, requestServant, mRequestServant)
COMMUNICATE_GETTER(std::string, requestFunc, mRequestFunc)
COMMUNICATE_GETTER(std::string, requestKey, mRequestKey)
COMMUNICATE_GETTER(double, reqTime, mReqTime)
COMMUNICATE_GETTER(double, finishTime, mFinishTime)
COMMUNICATE_GETTER(bool, isWiFi, mIsWiFi)
COMMUNICATE_GETTER(int64_t, upFlow, mUpFlow)
COMMUNICATE_GETTER(int64_t, downFlow, mDownFlow)
COMMUNICATE_GETTER(std::vector<uint8_t>, retryPostData, mRetryPostData)
COMMUNICATE_GETTER(bool, isRunning, mIsRunning)
COMMUNICATE_GETTER(bool, isFinish, mIsFinish)
COMMUNICATE_GETTER(int32_t, doTimeOut, mNDoTimeOut)
COMMUNICATE_GETTER(int32_t, timeOutCount, mNTimeOutCount)

void CommunicateInterface::setRequestServant(const std::string& servant) {
    // Read when a request is wrapped, so a change during an exchange takes effect with the next
    // one.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequestServant = servant;
}

void CommunicateInterface::setRequestFunc(const std::string& func) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequestFunc = func;
}

void CommunicateInterface::setRequestKey(const std::string& key) {
    // The key names the attribute in the request and also in the answer. It is read again when the
    // answer is decoded, so it must stay the same until the exchange has ended.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mRequestKey = key;
}
