/*
 * Sends one HTTP request with libcurl on a detached thread and reports to a delegate. connect()
 * builds the URL or body from the parameters and hands copies to the thread; the result is posted
 * to the main thread, where finish() reports the status, the raw answer and then the parsed JSON
 * or an error. The request and its thread meet only in a Shared object, whose owner pointer
 * decides whether a result is still wanted. Upload counts are stored there by the thread and
 * polled by a repeating timer. A process-wide counter lets waitForTransfers() wait for the threads
 * still running.
 */
#include "CorvaneRequest.h"

#include "HostNumbers.h"
#include "HostRunLoop.h"

#include <curl/curl.h>
#include <iconv.h>
#include <json/json.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

// Held by both the request and its transfer thread, so it outlives whichever ends first. Each
// connect() makes a new one, which keeps a late result of an earlier run away from the current
// one.
struct CorvaneRequest::Shared {
    // Cleared when the request is cancelled or destroyed: a finished transfer then delivers
    // nothing.
    std::atomic<CorvaneRequest*> owner{nullptr};
    // Body bytes sent so far and to send, as the transfer tells them.
    std::atomic<int64_t> written{0};
    std::atomic<int64_t> expected{0};
};

namespace {

const char kCorvaneEscapeSet[] = "!*'();:@&=+$,/?%#[]";

// Strict check: truncated sequences, overlong forms, surrogates and values above 0x10FFFF are
// refused. Empty input passes.
bool CorvaneIsUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte. With 3 bytes and a three-byte lead
        // at index 1, that is 3, so the sequence is cut short.
        if (i + extra >= bytes.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(bytes[i + k]);
            if ((n & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        // Smallest value that needs this many extra bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> CorvaneFromGb18030(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // GB18030 text grows by at most half when turned into UTF-8 (two bytes become up to three), so
    // one iconv call has room enough. The extra 4 keeps the buffer non-empty for empty input.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Invalid or incomplete input gives no text at all rather than the part converted so far.
    if (rc == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    // outLeft is the room iconv did not use; the rest is the converted text.
    out.resize(out.size() - outLeft);
    return out;
}

// libcurl's write callback, called for each block of the body. Returning fewer bytes than given
// makes libcurl stop with CURLE_WRITE_ERROR, which is how an answer above kMaxAnswerBytes ends the
// transfer.
size_t CorvaneCollect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (body->size() + bytes > CorvaneRequest::kMaxAnswerBytes) {
        return 0;
    }
    body->append(data, bytes);
    return bytes;
}

// The URL error code a transfer failure stands for (the error table maps them to library codes).
int64_t CorvaneURLErrorOf(int curlCode) {
    switch (curlCode) {
        case CURLE_OPERATION_TIMEDOUT:
            return -1001;
        case CURLE_COULDNT_RESOLVE_HOST:
            return -1003;
        case CURLE_COULDNT_CONNECT:
            return -1004;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return -1000;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            return -1200;
        case CURLE_WRITE_ERROR:
            return -1014;
        // Also covers CURLE_FAILED_INIT, the code left in place when no curl handle could be made,
        // and too many redirects.
        default:
            return -1005;
    }
}

} // namespace

// Only stores its arguments; nothing is sent before connect(). The delegate is not freed here and
// must stay valid while callbacks can still come.
CorvaneRequest::CorvaneRequest(CorvaneParams params, std::string httpMethod, CorvaneRequestDelegate* delegate,
                               std::string url)
    : mParams(std::move(params)), mHttpMethod(std::move(httpMethod)), mDelegate(delegate),
      mUrl(std::move(url)) {}

// Clears the owner pointer, so a result arriving later does not reach a destroyed request.
CorvaneRequest::~CorvaneRequest() {
    cancel();
}

// Percent-encodes byte by byte, so a multi-byte UTF-8 character becomes several escapes. Letters,
// digits, "-._~" and the bytes in keep stay as they are: "a b" becomes "a%20b". keep must not be
// null.
std::string CorvaneRequest::escapeValue(const std::string& value, const char* keep) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        // strchr also finds the terminating zero of keep, so without the c != 0 test a zero byte
        // would go out unescaped.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' ||
                           (c != 0 && std::strchr(keep, c) != nullptr);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string CorvaneRequest::serializeURL(const std::string& url, const CorvaneParams& params,
                                         const std::string& httpMethod) {
    (void)httpMethod;
    (void)kCorvaneEscapeSet; // every byte of the set is outside the unreserved ones kept plain
    // A URL that already has a query is extended: "u?a=1" with b = "x y" gives "u?a=1&b=x%20y".
    // The prefix is added even when no pair follows.
    const char* prefix = url.find('?') != std::string::npos ? "&" : "?";
    std::string pairs;
    for (const CorvaneParam& param : params) {
        if (param.isData) {
            continue;
        }
        // Only the value is escaped, so keys must already be plain URL text.
        pairs += (pairs.empty() ? "" : "&") + param.key + "=" + escapeValue(param.value);
    }
    return url + prefix + pairs;
}

// Builds a multipart body in two passes, text fields first and data parts after them, whatever
// their order in params. first is shared by both passes, so the opening boundary written at the
// start is not doubled.
std::string CorvaneRequest::generatePostBody(const CorvaneParams& params) {
    const std::string boundary = kBoundary;
    const std::string separator = "\r\n--" + boundary + "\r\n";
    std::string body = "--" + boundary + "\r\n";
    std::string fileName;
    bool first = true;
    for (const CorvaneParam& param : params) {
        if (param.isData) {
            continue;
        }
        // Not sent as a field of its own: it becomes the file name of the data parts. If it occurs
        // twice, the last one counts.
        if (param.key == "filename") {
            fileName = param.value;
            continue;
        }
        if (!first) {
            body += separator;
        }
        first = false;
        body += "Content-Disposition: form-data; name=\"" + param.key + "\"\r\n\r\n" + param.value;
    }
    if (fileName.empty()) {
        fileName = "picture";
    }
    for (const CorvaneParam& param : params) {
        if (!param.isData) {
            continue;
        }
        if (!first) {
            body += separator;
        }
        first = false;
        body += "Content-Disposition: form-data; name=\"" + param.key + "\"; filename=\"" + fileName +
                "\"\r\nContent-Type: image/jpeg\r\n\r\n" + param.value;
    }
    // The two dashes after the boundary mark the end of the whole body, not the start of another
    // part.
    return body + "\r\n--" + boundary + "--\r\n";
}

// Same pairs as serializeURL(), but without a prefix, for POST requests that carry no data
// parameter.
std::string CorvaneRequest::generateOtherPostBody(const CorvaneParams& params) {
    std::string body;
    for (const CorvaneParam& param : params) {
        if (param.isData) {
            continue;
        }
        body += (body.empty() ? "" : "&") + param.key + "=" + escapeValue(param.value);
    }
    return body;
}

std::optional<std::string> CorvaneRequest::answerText(const std::string& bytes) {
    // UTF-8 must be tried first: many UTF-8 byte sequences are also valid GB18030 and would turn
    // into other characters.
    if (CorvaneIsUtf8(bytes)) {
        return bytes;
    }
    return CorvaneFromGb18030(bytes);
}

// Drops the first 10 and last 3 characters: a text of 20 keeps 7, one of 13 gives an empty string.
// The size check also keeps size() - 13 from wrapping below zero.
std::optional<std::string> CorvaneRequest::cutJsonp(const std::string& text) {
    if (text.size() < 13 || text.compare(0, 8, "callback") != 0) {
        return std::nullopt;
    }
    return text.substr(10, text.size() - 13);
}

// Has four outcomes: a value alone; a value with error filled; no value with error filled; and no
// value with error untouched, for text that can't be decoded or isn't a JSON object or array.
// Callers must therefore look at both. error may be null.
std::optional<Json::Value> CorvaneRequest::parseJsonResponse(const std::string& bytes, CorvaneError* error) {
    const auto text = answerText(bytes);
    if (!text) {
        return std::nullopt;
    }
    const auto fail = [error](int64_t code, const std::string& message) {
        if (error != nullptr) {
            error->code = code;
            error->domain = kErrorDomain;
            error->message = message;
        }
    };
    // Matched exactly, before the reader runs. The bare word is wrapped in an object because a
    // JSON boolean would be refused further down.
    if (*text == "true") {
        Json::Value result(Json::objectValue);
        result["result"] = "true";
        return result;
    }
    if (*text == "false") {
        fail(10000, "This operation can not be completed");
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Limits how deep the reader recurses on nested arrays and objects in the server's text.
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string why;
    try {
        // The reader throws past its nesting limit rather than answering false.
        if (!reader->parse(text->data(), text->data() + text->size(), &value, &why)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Arrays have no named members, so they leave before the error keys are looked up.
    if (value.isArray()) {
        return value;
    }
    if (!value.isObject()) {
        return std::nullopt;
    }
    // Takes the first of these keys that holds a string: {"error":5,"msg":"x"} gives "x". Without
    // one the message is empty.
    const auto messageOf = [&value]() {
        for (const char* key : {"error_msg", "error_reason", "error", "msg"}) {
            if (value.isMember(key) && value[key].isString()) {
                return value[key].asString();
            }
        }
        return std::string();
    };
    // The key's presence decides, not its value, and it outranks "error_code": an answer with both
    // reports 10000.
    if (value.isMember("error")) {
        fail(10000, messageOf());
        return std::nullopt;
    }
    if (value.isMember("error_code")) {
        // The code may come as a number or as a string. Other types, such as 1.5 or null, count as
        // 0, and the answer still fails.
        const Json::Value& code = value["error_code"];
        // A code beyond 64 signed bits is no code the table knows.
        const int64_t number = code.isString()     ? host::ParseInteger<int64_t>(code.asString()).value_or(0)
                               : code.isIntegral() ? host::CheckedJsonInteger<int64_t>(code).value_or(0)
                                                   : 0;
        fail(number, messageOf());
        return std::nullopt;
    }
    if (value.isMember("error_msg") || value.isMember("error_reason")) {
        // Unlike the cases above, the value is returned as well. finish() still reports a failure,
        // since it looks at the error first.
        fail(10000, messageOf());
    }
    return value;
}

namespace {

// The transfer threads still running. Never destroyed: a thread may end after the statics.
struct CorvaneTransfers {
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by mutex. Raised before a thread starts and lowered after its result has been
    // queued.
    size_t running = 0;
};

CorvaneTransfers& CorvaneRunningTransfers() {
    static CorvaneTransfers* const transfers = new CorvaneTransfers();
    return *transfers;
}

// Runs on the transfer thread. libcurl gives the total before the current count, while
// NoteUpload() takes them the other way round. Returning anything but 0 would abort the transfer.
int CorvaneUploadProgress(void* data, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* shared = static_cast<CorvaneRequest::SharedState*>(data);
    CorvaneRequest::NoteUpload(*shared, static_cast<int64_t>(ulnow), static_cast<int64_t>(ultotal));
    return 0;
}

} // namespace

// Only stores the counts; the delegate hears of them from updateStatus(), not from the transfer
// thread.
void CorvaneRequest::NoteUpload(SharedState& shared, int64_t written, int64_t expected) {
    shared.written = written;
    shared.expected = expected;
}

// Reports the growth since the last look: counts of 4000 and then 10000 are told as 4000 and 6000
// sent. Nothing is told while either count is 0 or the count has not moved.
void CorvaneRequest::updateStatus() {
    const int64_t written = mShared ? mShared->written.load() : 0;
    const int64_t expected = mShared ? mShared->expected.load() : 0;
    if (written != 0 && expected != 0 && written != mLastWritten && mDelegate != nullptr) {
        const int64_t sent = written - mLastWritten;
        mLastWritten = written;
        mDelegate->didSendBodyData(*this, sent, written, expected);
    }
    mLastWritten = written;
}

// Re-arms itself until the run ends. The weak pointer keeps a waiting timer from holding Shared
// alive, and a timer from an earlier connect() finds its own cleared or freed Shared, so it stops.
void CorvaneRequest::scheduleStatus() {
    std::weak_ptr<Shared> weak = mShared;
    host::PerformAfterDelay(kStatusSeconds, [weak]() {
        const auto shared = weak.lock();
        if (CorvaneRequest* owner = shared ? shared->owner.load() : nullptr) {
            owner->updateStatus();
            owner->scheduleStatus();
        }
    });
}

void CorvaneRequest::connect() {
    if (mDelegate != nullptr) {
        mDelegate->requestLoading(*this);
    }
    // Detaches a run still under way, so calling connect() again drops the earlier result.
    cancel();
    mShared = std::make_shared<Shared>();
    mShared->owner = this;
    mLoading = true;
    const bool post = mHttpMethod == "POST";
    // GET carries the parameters in the URL; POST leaves the URL as it is and puts them in the
    // body.
    std::string address = post ? mUrl : serializeURL(mUrl, mParams, mHttpMethod);
    std::string body;
    std::vector<std::string> headers = {std::string("User-Agent: ") + kUserAgent};
    std::string skey;
    std::string uin;
    for (const CorvaneParam& param : mParams) {
        if (!param.isData && param.key == "skey") {
            skey = param.value;
        } else if (!param.isData && param.key == "uin") {
            uin = param.value;
        }
    }
    // The cookie needs both values. They also remain among the parameters sent.
    if (!skey.empty() && !uin.empty()) {
        headers.push_back("Cookie: _uin=" + uin + ";_oskey=" + skey + ";uin=" + uin + ";skey=" + skey + ";");
    }
    if (post) {
        bool multipart = false;
        for (const CorvaneParam& param : mParams) {
            // One data parameter is enough to make the whole body multipart.
            multipart = multipart || param.isData;
        }
        if (multipart) {
            headers.push_back(std::string("Content-Type: multipart/form-data; boundary=") + kBoundary);
            body = generatePostBody(mParams);
        } else {
            body = generateOtherPostBody(mParams);
        }
    }
    std::shared_ptr<Shared> shared = mShared;
    mLastWritten = 0;
    if (post) {
        scheduleStatus();
    }
    CorvaneTransfers& transfers = CorvaneRunningTransfers();
    {
        // Counted before the thread starts, so a wait right after connect() can't miss it.
        std::lock_guard<std::mutex> lock(transfers.mutex);
        ++transfers.running;
    }
    // The thread works on copies and never touches the request itself, which may be gone before
    // the transfer ends.
    std::thread([shared, address, body, headers, post, &transfers]() {
        std::string answer;
        long status = 0;
        CURLcode code = CURLE_FAILED_INIT;
        if (CURL* curl = curl_easy_init()) {
            curl_slist* list = nullptr;
            for (const std::string& h : headers) {
                list = curl_slist_append(list, h.c_str());
            }
            curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
            // Another scheme fails with CURLE_UNSUPPORTED_PROTOCOL, reported as -1000.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
            // Keeps libcurl from using signals for timeouts, which is unsuitable with several
            // threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CorvaneCollect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
            if (post) {
                curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CorvaneUploadProgress);
                curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shared.get());
                // libcurl calls the progress function only when this is 0.
                curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                // libcurl does not copy the body, so it must live until the transfer returns. The
                // size is given because picture data may contain zero bytes.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            }
            code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // Freed only after the transfer, because libcurl reads the header list while it runs.
            curl_slist_free_all(list);
            curl_easy_cleanup(curl);
        }
        host::PerformOnMainThread([shared, status, code, answer = std::move(answer)]() mutable {
            // Taking the pointer and clearing it in one step ends the status timer and lets
            // finish() run at most once per run.
            if (CorvaneRequest* owner = shared->owner.exchange(nullptr)) {
                owner->finish(status, static_cast<int>(code), std::move(answer));
            }
        });
        std::lock_guard<std::mutex> lock(transfers.mutex);
        --transfers.running;
        transfers.ended.notify_all();
    }).detach();
}

// Waits for the transfers of all requests, cancelled ones included, and returns false on timeout.
// True means the results are queued for the main thread, not that they have been delivered.
bool CorvaneRequest::waitForTransfers(std::chrono::milliseconds timeout) {
    CorvaneTransfers& transfers = CorvaneRunningTransfers();
    std::unique_lock<std::mutex> lock(transfers.mutex);
    return transfers.ended.wait_for(lock, timeout, [&transfers] { return transfers.running == 0; });
}

// Does not stop the network transfer; it only cuts the link back to this request. Calling it
// again, or before connect(), does no harm.
void CorvaneRequest::cancel() {
    if (mShared) {
        mShared->owner = nullptr;
        mShared.reset();
    }
    mLoading = false;
}

void CorvaneRequest::finish(long status, int curlCode, std::string body) {
    // The body's last part is told before the answer, however soon the transfer ended.
    if (mHttpMethod == "POST") {
        // Must come before mShared is reset, since updateStatus() reads the counts from it.
        updateStatus();
    }
    mLoading = false;
    mShared.reset();
    CorvaneRequestDelegate* delegate = mDelegate;
    if (delegate == nullptr) {
        return;
    }
    // Covers transport failures only. An HTTP status such as 404 goes on to didReceiveResponse()
    // with its body.
    if (curlCode != CURLE_OK) {
        CorvaneError error;
        error.code = CorvaneURLErrorOf(curlCode);
        error.domain = "URLError";
        error.message = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        delegate->didFailWithError(*this, error);
        return;
    }
    delegate->didReceiveResponse(*this, status);
    // Asked first: a delegate that ends the request on the raw answer wants no parse.
    const bool parse = delegate->wantsParsedAnswer();
    delegate->didLoadRawResponse(*this, body);
    // From here the request is not touched again, so the delegate may have ended it during the raw
    // answer.
    if (!parse) {
        return;
    }
    CorvaneError error;
    const auto result = parseJsonResponse(body, &error);
    // The domain marks a failure because the code may itself be 0.
    if (!error.domain.empty()) {
        delegate->didFailWithError(*this, error);
        return;
    }
    // A null result tells the delegate that the body could not be read as a JSON object or array;
    // the raw bytes come along either way.
    delegate->didLoad(*this, result ? &*result : nullptr, body);
}
