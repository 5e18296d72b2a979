#include "KelvraDispatcher.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <sstream>

#include <curl/curl.h>
#include <json/json.h>
#include <pthread.h>

#include "AnaOperationQueue.h"
#include "KelvraBytes.h"
#include "KelvraConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "r3aLog.h"

namespace {

// An answer carries at most an online configuration; a server that sends more is not read further.
constexpr size_t kMaxAnswerBytes = 1 << 20;

bool DebugEnabled() {
    return KelvraConfig::getInstance().debugEnable();
}

bool ContainsRc4(std::string value) {
    for (char& c : value) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return value.find("rc4") != std::string::npos;
}

// One exchange's answer, filled by libcurl's callbacks.
struct Answer {
    std::vector<uint8_t> body;
    bool tooLong = false;
    std::string contentEncoding;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    const size_t bytes = size * count;
    if (answer->body.size() + bytes > kMaxAnswerBytes) {
        answer->tooLong = true;
        return 0; // ends the transfer with an error
    }
    answer->body.insert(answer->body.end(), data, data + bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<Answer*>(user);
    const size_t bytes = size * count;
    const std::string line(data, bytes);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (name == "content-encoding") {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
                value.pop_back();
            }
            answer->contentEncoding = value.substr(std::min(value.find_first_not_of(" \t"), value.size()));
        }
    } else if (line.rfind("HTTP/", 0) == 0) {
        answer->contentEncoding.clear(); // a new response head (after 100 Continue)
    }
    return bytes;
}

} // namespace

KelvraDispatcher& KelvraDispatcher::getInstance() {
    static KelvraDispatcher* dispatcher = new KelvraDispatcher(); // lives to the process's end
    return *dispatcher;
}

KelvraDispatcher::KelvraDispatcher() : mTaskQueue(std::make_unique<AnaOperationQueue>(1)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

KelvraDispatcher::~KelvraDispatcher() = default;

void KelvraDispatcher::sendEvent(std::shared_ptr<KelvraEvent> event, Callback callback) {
    if (event == nullptr) {
        return;
    }
    std::string text = event->toJsonString();
    const size_t length = KelvraBytes::UTF16Length(text);
    if (length <= KelvraConfig::getInstance().maxReportEventLength() ||
        event->getType() == KelvraErrorEvent::kType) {
        send({std::move(text)}, std::move(callback));
        return;
    }
    r3aLog("[ERROR]Too large event content length to report:%zu", length);
    if (callback) {
        callback(true);
    }
}

void KelvraDispatcher::send(std::vector<std::string> texts, Callback callback) {
    if (texts.empty()) {
        return;
    }
    mTaskQueue->addOperation([this, texts = std::move(texts), callback = std::move(callback)] {
        pthread_setname_np(pthread_self(), "HttpDispatcher");
        try {
            std::optional<std::vector<uint8_t>> answer;
            const bool ok = nsRequest(joinTexts(texts), answer);
            if (callback) {
                callback(ok);
            }
            if (ok && answer) {
                applyAnswer(*answer);
            }
        } catch (const std::exception& e) {
            r3aLog("Caught %s%s", "exception: ", e.what());
        }
    });
}

std::vector<uint8_t> KelvraDispatcher::joinTexts(const std::vector<std::string>& texts) {
    size_t size = 2 + (texts.empty() ? 0 : texts.size() - 1);
    for (const std::string& text : texts) {
        size += text.size();
    }
    std::vector<uint8_t> plain;
    plain.reserve(size);
    plain.push_back('[');
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            plain.push_back(',');
        }
        plain.insert(plain.end(), texts[i].begin(), texts[i].end());
    }
    plain.push_back(']');
    return plain;
}

std::optional<KelvraDispatcher::Body> KelvraDispatcher::buildBody(const std::vector<uint8_t>& plain) {
    Body body;
    if (plain.size() < kCompressFrom) {
        body.bytes = plain;
        body.contentEncoding = "rc4";
    } else {
        std::vector<uint8_t> compressed;
        if (plain.size() > UINT32_MAX || KelvraBytes::GZip(plain, &compressed) != 0) {
            r3aLog("Failed to gzip data.");
            return std::nullopt;
        }
        const auto length = static_cast<uint32_t>(plain.size());
        body.bytes.reserve(4 + compressed.size());
        body.bytes = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                      static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        body.bytes.insert(body.bytes.end(), compressed.begin(), compressed.end());
        body.contentEncoding = "rc4,gzip";
    }
    KelvraBytes::ChiperRC4(body.bytes);
    return body;
}

std::string KelvraDispatcher::reportURL() {
    // No built-in endpoint: without a configured one nothing leaves the device.
    return KelvraConfig::getInstance().statReportURL().value_or(std::string());
}

bool KelvraDispatcher::nsRequest(const std::vector<uint8_t>& plain,
                                 std::optional<std::vector<uint8_t>>& answerOut) {
    answerOut.reset();
    if (DebugEnabled()) {
        r3aLog("Send stat events to access server.");
    }
    const std::string url = reportURL();
    if (url.empty()) {
        r3aLog("[WARN]No report endpoint configured; nothing sent.");
        return false;
    }
    std::optional<Body> body = buildBody(plain);
    if (!body) {
        return false;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        r3aLog("Failed to send request for reason:%s", "no HTTP handle");
        return false;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header :
         {std::string("Connection: keep-alive"), std::string("Content-Type: json"),
          "Content-Encoding: " + body->contentEncoding, std::string("Expect:")}) {
        headers = curl_slist_append(headers, header.c_str());
    }
    Answer answer;
    char errorText[CURL_ERROR_SIZE] = {};
    bool ok = headers != nullptr;
    ok = ok && curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body->bytes.size())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                                reinterpret_cast<const char*>(body->bytes.data())) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    if (ok) {
        result = curl_easy_perform(easy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK) {
        r3aLog("Failed to send request for reason:%s",
               answer.tooLong ? "answer too long"
                              : (errorText[0] != '\0' ? errorText : curl_easy_strerror(result)));
        return false;
    }
    if (status != 200) {
        r3aLog("Receive invalid response:%ld", status);
        if (!answer.body.empty()) {
            const std::string text(answer.body.begin(), answer.body.end());
            r3aLog("[ERROR]%s", text.c_str());
        }
        return false;
    }
    if (answer.body.empty()) {
        return true;
    }
    answer.body = readAnswer(std::move(answer.body), answer.contentEncoding);
    if (DebugEnabled()) {
        const std::string text(answer.body.begin(), answer.body.end());
        r3aLog("Report response content is %s with length:%zu", text.c_str(), answer.body.size());
    }
    answerOut = std::move(answer.body);
    return true;
}

std::vector<uint8_t> KelvraDispatcher::readAnswer(std::vector<uint8_t> body,
                                                  const std::string& contentEncoding) {
    if (ContainsRc4(contentEncoding)) {
        KelvraBytes::ChiperRC4(body);
    }
    return body;
}

bool KelvraDispatcher::applyAnswer(const std::vector<uint8_t>& bytes) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    bool parsed = false;
    try {
        parsed = reader->parse(begin, begin + bytes.size(), &root, &errors);
    } catch (const std::exception& e) { // nesting past the reader's stack limit throws
        errors = e.what();
    }
    if (!parsed) {
        r3aLog("Decode JSON error :%s", errors.c_str());
    }
    if (!parsed || !root.isObject()) {
        r3aLog("Not NSDictionary for decoded object:%s", parsed ? "not an object" : "null");
        return false;
    }
    if (DebugEnabled()) {
        r3aLog("Success decode JSON");
    }
    if (KelvraDataConfigHolder* holder = KelvraDataConfigHolder::getInstance()) {
        holder->updateOnlineConfig(root);
    }
    return true;
}

void KelvraDispatcher::waitUntilIdleForTesting() {
    mTaskQueue->waitUntilAllOperationsAreFinished();
}
