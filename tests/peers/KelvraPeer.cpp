/*
 * Parses HTTP requests that arrive on a loopback connection, checks and decodes their
 * RC4-encrypted, possibly gzipped JSON event arrays, logs what it found and answers from a script.
 * Input gathers in a connection until HandleInputLocked sees a whole request; it then runs
 * DecodeLocked, takes a script and puts the bytes from ResponseLocked into the connection's
 * output. Tests set the scripts and read the log from their own threads, so that state is guarded
 * by mMutex. The functions ending in Locked take no lock themselves and need the caller to hold
 * it.
 */
#include "KelvraPeer.h"

#include "PeerLoopback.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <json/json.h>
#include <zlib.h>

namespace testpeers {

namespace {

// Bodies above this are refused; no batch of the client comes near it.
constexpr size_t kMaxBody = 8 * 1024 * 1024;
// The plain-text size from which a body must be gzipped. DecodeLocked enforces both sides: 255
// bytes must come uncompressed, 256 compressed.
constexpr size_t kCompressFrom = 256;

// Ends with the blank line, so a body can be appended directly. Each header line in extra must
// bring its own CRLF, or it would merge with that blank line.
std::string Head(int status, size_t length, const std::string& extra = std::string()) {
    const char* reason = status == 200   ? "OK"
                         : status == 404 ? "Not Found"
                         : status == 500 ? "Internal Server Error"
                                         : "Status";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n" + extra + "\r\n";
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

} // namespace

// Works in place and is its own inverse, so the same call decrypts requests and encrypts answers.
// The key schedule is rebuilt on each call, so every body starts at the beginning of the
// keystream. The key must have 1 to 256 bytes: an empty one would make the modulo below divide by
// zero.
void KelvraPeerRC4(std::string& data, const std::string& key) {
    if (key.empty() || key.size() > 256) {
        throw std::invalid_argument("RC4 key of " + std::to_string(key.size()) + " bytes");
    }
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) {
        s[i] = static_cast<uint8_t>(i);
    }
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // The cast keeps the sum modulo 256, and a key shorter than 256 bytes is repeated.
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()]));
        std::swap(s[i], s[j]);
    }
    uint8_t x = 0;
    uint8_t y = 0;
    for (char& c : data) {
        x = static_cast<uint8_t>(x + 1);
        y = static_cast<uint8_t>(y + s[x]);
        std::swap(s[x], s[y]);
        // The operands are promoted to int, so the index needs the cast back: 200 + 100 gives 300,
        // which must wrap to 44 to stay inside s.
        c = static_cast<char>(static_cast<uint8_t>(c) ^ s[static_cast<uint8_t>(s[x] + s[y])]);
    }
}

// True only when data is exactly one complete gzip member of at most maxBytes inflated. Empty or
// truncated input ends the loop with Z_BUF_ERROR and gives false; plain may then hold partial
// output.
bool KelvraPeerGunzip(const std::string& data, size_t maxBytes, std::string& plain) {
    plain.clear();
    z_stream stream{};
    // 16 + 15: a gzip wrapper only, no zlib or raw stream taken for one.
    if (inflateInit2(&stream, 16 + 15) != Z_OK) {
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char piece[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        plain.append(piece, sizeof piece - stream.avail_out);
        // Checked after every piece, so plain outgrows the limit by at most 16384 bytes before
        // inflating stops. Overwriting the status also rejects a stream that ended in this very
        // piece.
        if (plain.size() > maxBytes) {
            status = Z_DATA_ERROR;
        }
    }
    // Input left after the end of the stream, such as a second member, makes the result false.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole;
}

KelvraPeer::KelvraPeer(std::string key) : LoopbackServer("kelvra"), mKey(std::move(key)) {}

// Stops here because the members of this class are destroyed before the base class destructor
// runs, and request handling uses them.
KelvraPeer::~KelvraPeer() {
    Stop();
}

std::string KelvraPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

void KelvraPeer::SetDefaultScript(const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDefault = script;
}

// Each complete request takes one script from the front of the queue; the default script answers
// once the queue is empty.
void KelvraPeer::QueueScript(const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueued.push_back(script);
}

std::vector<KelvraPeer::Logged> KelvraPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLog;
}

// n counts all logged requests, not new ones, so the call returns at once if the log already holds
// that many. On timeout it returns the condition's final value.
bool KelvraPeer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this, n] { return mLog.size() >= n; });
}

// Gives the plain text for a kConfig script; ResponseLocked encrypts it. An empty content leaves
// its entry out, so two empty ones give {"cfg":{}}. Content that does not parse throws to the
// caller.
std::string KelvraPeer::ConfigAnswer(const std::string& sdkContent, uint32_t sdkVersion,
                                     const std::string& appContent, uint32_t appVersion) {
    Json::Value cfg(Json::objectValue);
    const std::pair<const char*, std::pair<const std::string*, uint32_t>> types[] = {
        {"1", {&sdkContent, sdkVersion}}, {"2", {&appContent, appVersion}}};
    for (const auto& [type, entry] : types) {
        if (entry.first->empty()) {
            continue;
        }
        Json::Value content;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(entry.first->data(), entry.first->data() + entry.first->size(), &content,
                           &errors)) {
            throw std::invalid_argument("configuration content is not JSON: " + errors);
        }
        Json::Value one(Json::objectValue);
        one["c"] = content;
        one["v"] = entry.second;
        one["m"] = "d41d8cd98f00b204e9800998ecf8427e";
        cfg[type] = one;
    }
    Json::Value answer(Json::objectValue);
    answer["cfg"] = cfg;
    return Compact(answer);
}

// Throws at the first rule the request breaks, and HandleInputLocked keeps the message as the
// problem. Fields filled before the throw stay filled, so decoded, set last, is what tells a fully
// accepted request.
void KelvraPeer::DecodeLocked(Logged& logged) const {
    if (logged.method != "POST") {
        throw std::runtime_error("method " + logged.method + " is not POST");
    }
    if (logged.path != "/mstat/report") {
        throw std::runtime_error("path " + logged.path);
    }
    // Names must be given in lower case, as HandleInputLocked stores them. A missing header reads
    // as "(none)", which fails the comparisons below and shows up in the message.
    const auto header = [&logged](const char* name) {
        auto it = logged.headers.find(name);
        return it == logged.headers.end() ? std::string("(none)") : it->second;
    };
    if (LowerAscii(header("connection")) != "keep-alive") {
        throw std::runtime_error("Connection " + header("connection"));
    }
    if (header("content-type") != "json") {
        throw std::runtime_error("Content-Type " + header("content-type"));
    }
    const std::string encoding = header("content-encoding");
    if (encoding != "rc4" && encoding != "rc4,gzip") {
        throw std::runtime_error("Content-Encoding " + encoding);
    }
    logged.compressed = encoding == "rc4,gzip";
    // Decrypts a copy, so logged.body keeps the bytes as received.
    std::string bytes = logged.body;
    KelvraPeerRC4(bytes, mKey);
    if (logged.compressed) {
        if (bytes.size() < 4) {
            throw std::runtime_error("a compressed body of " + std::to_string(bytes.size()) + " bytes");
        }
        // The first four decrypted bytes are the inflated length, most significant first: 00 00 01
        // 2C is 300. Going through uint8_t prevents sign extension of bytes from 0x80 up.
        logged.announcedLength = (static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) << 24) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 8) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(bytes[3]));
        if (!KelvraPeerGunzip(bytes.substr(4), kMaxBody, logged.plain)) {
            throw std::runtime_error("the body after the length is not one gzip member");
        }
        if (logged.plain.size() != logged.announcedLength) {
            throw std::runtime_error("length " + std::to_string(logged.announcedLength) + " announced, " +
                                     std::to_string(logged.plain.size()) + " inflated");
        }
        if (logged.plain.size() < kCompressFrom) {
            throw std::runtime_error("compressed below 256 bytes");
        }
    } else {
        logged.plain = bytes;
        if (logged.plain.size() >= kCompressFrom) {
            throw std::runtime_error("not compressed at " + std::to_string(logged.plain.size()) + " bytes");
        }
    }
    Json::CharReaderBuilder builder;
    // Without this the reader would accept further text after the array.
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value events;
    std::string errors;
    if (!reader->parse(logged.plain.data(), logged.plain.data() + logged.plain.size(), &events, &errors) ||
        !events.isArray()) {
        throw std::runtime_error("the plain text is not a JSON array: " + errors);
    }
    for (const Json::Value& event : events) {
        // Each element as it came, its members in the client's order.
        const auto start = static_cast<size_t>(event.getOffsetStart());
        // The offsets count from the start of the parsed text, which is logged.plain, so they can
        // index it directly.
        logged.events.push_back(
            logged.plain.substr(start, static_cast<size_t>(event.getOffsetLimit()) - start));
        // An element that is no object, or has no integral "et", is recorded as -1, which keeps
        // types aligned with events. The object test comes first because member lookup is not
        // valid on other kinds of value.
        logged.types.push_back(event.isObject() && event["et"].isIntegral() ? event["et"].asInt64() : -1);
    }
    logged.decoded = true;
}

// A script status of 0 selects the mode's default: 200 for kEmpty and kConfig, 404 for kBody. An
// empty result means that nothing is to be sent. An unusable key makes kConfig throw.
std::string KelvraPeer::ResponseLocked(const Script& script) const {
    switch (script.mode) {
        case Mode::kEmpty:
            return Head(script.status != 0 ? script.status : 200, 0);
        case Mode::kConfig: {
            std::string body = script.body;
            KelvraPeerRC4(body, mKey);
            return Head(script.status != 0 ? script.status : 200, body.size(), "Content-Encoding: RC4\r\n") +
                   body;
        }
        case Mode::kBody:
            return Head(script.status != 0 ? script.status : 404, script.body.size()) + script.body;
        case Mode::kSilence:
            break;
    }
    return std::string();
}

// Leaves connection.in untouched while the request is incomplete and parses from the start again
// on the next call.
void KelvraPeer::HandleInputLocked(Connection& connection) {
    const std::string in(connection.in.begin(), connection.in.end());
    const size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return;
    }
    Logged logged;
    logged.connection = connection.id;
    // The CRLF put back here ends the last header line too, so the searches below always find a
    // line end.
    std::string head = in.substr(0, headEnd) + "\r\n";
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t lastSpace = requestLine.rfind(' ');
    logged.method = requestLine.substr(0, firstSpace);
    if (firstSpace != std::string::npos && lastSpace > firstSpace) {
        logged.path = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    }
    for (size_t pos = lineEnd + 2; pos < head.size(); pos = lineEnd + 2) {
        lineEnd = head.find("\r\n", pos);
        const std::string line = head.substr(pos, lineEnd - pos);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const size_t valueStart = line.find_first_not_of(" \t", colon + 1);
        const size_t valueEnd = line.find_last_not_of(" \t");
        // A repeated header keeps its last value. The separate case for a blank value is needed
        // because valueEnd would then point at the colon or earlier.
        logged.headers[LowerAscii(line.substr(0, colon))] =
            valueStart == std::string::npos ? std::string()
                                            : line.substr(valueStart, valueEnd + 1 - valueStart);
    }
    const std::string lengthText =
        logged.headers.count("content-length") ? logged.headers["content-length"] : "0";
    char* end = nullptr;
    const unsigned long long length = std::strtoull(lengthText.c_str(), &end, 10);
    // Refuses text without digits or with trailing characters. An overflowing number comes back as
    // the largest value and fails the size limit. Such a request is neither logged in mLog nor
    // given a script.
    if (end == lengthText.c_str() || *end != '\0' || length > kMaxBody) {
        LineLocked("a Content-Length it will not read: " + lengthText);
        const std::string reply = Head(400, 0);
        connection.out.assign(reply.begin(), reply.end());
        connection.closing = true;
        connection.in.clear();
        return;
    }
    // With headEnd at 100 and a length of 50, 154 bytes are needed. The limit on length above
    // keeps this sum from overflowing.
    if (in.size() < headEnd + 4 + length) {
        return; // the body is still arriving
    }
    logged.body = in.substr(headEnd + 4, static_cast<size_t>(length));
    connection.in.clear();
    // A request that fails to decode is still logged, uses up a script and gets the scripted
    // answer.
    try {
        DecodeLocked(logged);
    } catch (const std::exception& e) {
        logged.problem = e.what();
    }
    Script script = mDefault;
    if (!mQueued.empty()) {
        script = mQueued.front();
        mQueued.pop_front();
    }
    std::string summary;
    for (int64_t type : logged.types) {
        // Types 5 and 7 give ", et 5 7".
        summary += (summary.empty() ? ", et " : " ") + std::to_string(type);
    }
    LineLocked(logged.method + " " + logged.path + " " + std::to_string(logged.body.size()) + " bytes, " +
               (logged.decoded ? std::to_string(logged.events.size()) + " events" +
                                     (logged.compressed ? " (rc4,gzip)" : " (rc4)") + summary
                               : logged.problem));
    for (const std::string& event : logged.events) {
        LineLocked("event " + event);
    }
    mLog.push_back(logged);
    // The request is already logged, so tests can wait for it, but output and closing stay as they
    // were and the client gets no answer.
    if (script.mode == Mode::kSilence) {
        return;
    }
    std::string reply;
    try {
        reply = ResponseLocked(script);
    } catch (const std::exception& e) {
        LineLocked(std::string("the scripted answer cannot be built: ") + e.what());
        reply = Head(500, 0);
    }
    connection.out.assign(reply.begin(), reply.end());
    connection.closing = true;
}

} // namespace testpeers
