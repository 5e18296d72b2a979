/*
 * Runs each feedback post as a blocking libcurl transfer on a detached thread and hands the
 * outcome to the main thread. Post counts itself in before its thread starts; the thread sends,
 * queues Tell and then counts itself out, so WaitForAllPosts finds zero only once the outcomes are
 * queued. Refusals made before a transfer go through ReportNotSent and are not counted.
 */
#include "NuboFeedbackPoster.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "HostRunLoop.h"
#include "r3aLog.h"

namespace {

// Posts under way, counted so that shut-down and tests can wait for them.
struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    uint32_t count = 0;
};

Running& TheRunning() {
    static Running running;
    return running;
}

// The count changes under the mutex the waiter tests it with, so a wake-up cannot slip between
// that test and the wait.
void EndPost() {
    Running& running = TheRunning();
    std::lock_guard<std::mutex> lock(running.mutex);
    --running.count;
    running.ended.notify_all();
}

// libcurl writes the body to standard output when it has no write function, and aborts the
// transfer when fewer bytes are reported as taken than it passed.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

NuboFeedbackResult Send(const std::string& url, const std::string& form, std::string& error) {
    NuboFeedbackResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        error = "no transfer handle";
        return result;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so form must live until the transfer ends. The
    // explicit size below spares it from looking for a terminating NUL.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, NuboFeedbackPoster::kTimeoutMs);
    // Signals would reach the wrong thread; time-outs are kept without them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    // The form goes at once; a server that never answers "100 Continue" would cost a second.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    // Success means that a response arrived, whatever its status: a 404 is still kAnswered, with
    // status 404.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.kind = NuboFeedbackResult::kAnswered;
        result.status = static_cast<int32_t>(status);
    } else {
        error = curl_easy_strerror(code);
    }
    // The handle refers to the header list without owning it, so the list is freed after the
    // handle.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return result;
}

void Tell(const NuboFeedbackResult& result, const std::string& error, const NuboFeedbackCallBack& done) {
    if (result.kind == NuboFeedbackResult::kAnswered) {
        if (result.status == 200) {
            r3aLog("feedback: success");
        } else {
            r3aLog("feedback: error %d", result.status);
        }
    } else {
        r3aLog("Connection failed! Error - %s", error.c_str());
    }
    if (done) {
        done(result);
    }
}

} // namespace

void NuboFeedbackPoster::Post(const std::string& url, const std::string& form, NuboFeedbackCallBack done) {
    // The library's global set-up is not thread-safe: it runs here, on the main thread, once.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) {
        r3aLog("Connection failed! Error - no transfer library");
        ReportNotSent(done, NuboFeedbackResult::kFailed);
        return;
    }
    {
        Running& running = TheRunning();
        std::lock_guard<std::mutex> lock(running.mutex);
        // Counted before the thread exists; counting inside it would let a waiter see zero while a
        // post is about to start.
        ++running.count;
    }
    try {
        std::thread([url, form, done] {
            std::string error;
            const NuboFeedbackResult result = Send(url, form, error);
            host::PerformOnMainThread([result, error, done] { Tell(result, error, done); });
            EndPost();
        }).detach();
    } catch (const std::system_error&) {
        // The thread never ran, so its own EndPost will not come and the count is taken back here.
        EndPost();
        r3aLog("Connection failed! Error - no thread");
        ReportNotSent(done, NuboFeedbackResult::kFailed);
    }
}

void NuboFeedbackPoster::ReportNotSent(const NuboFeedbackCallBack& done, NuboFeedbackResult::Kind why) {
    host::PerformOnMainThread([done, why] {
        if (done) {
            NuboFeedbackResult result;
            result.kind = why;
            done(result);
        }
    });
}

bool NuboFeedbackPoster::WaitForAllPosts(uint32_t timeoutMs) {
    Running& running = TheRunning();
    std::unique_lock<std::mutex> lock(running.mutex);
    // Returns at once when the count is already zero. True means the outcomes were queued, not
    // that their callbacks have run.
    return running.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&running] { return running.count == 0; });
}
