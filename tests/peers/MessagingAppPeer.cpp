#include "MessagingAppPeer.h"
#include "MessagingAppPeerZimo.h"

#include "MessagingAppPeerOstrell.h"
#include "PeerLoopback.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testpeers {

namespace {

constexpr int kRoundMs = 50;
constexpr int kIoTimeoutSeconds = 2;
// An answer is tried for some 2 s before it counts as undelivered.
constexpr int kDeliveryTries = 100;
constexpr useconds_t kDeliveryPauseUs = 20000;

// The scheme of url, lower-cased; empty when it has none.
std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return "";
    }
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '.' && c != '-') {
            return "";
        }
    }
    return LowerAscii(url.substr(0, colon));
}

// The part after "scheme://" and before the query.
std::string PathOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = url.find('?', start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SetTimeouts(int fd) {
    timeval timeout{kIoTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

bool ReadAll(int fd, char* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, data + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// dir, made 0700 when missing; nullopt when it is no folder, another user owns it or others may
// enter it.
std::optional<std::string> PrivateFolder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return dir;
}

// The pasteboards an app reads a shared picture from, in order: its own, then the general one.
std::vector<std::string> SharePasteboards(MessagingApp app) {
    if (app == MessagingApp::Ostrell) {
        return {"ostrell_file", "general"};
    }
    return {"com.corvane.mzimo.api.apiLargeData", "general"};
}

// The type of the pasteboard item that holds a shared picture.
std::string ShareItemType(MessagingApp app) {
    return app == MessagingApp::Ostrell ? "content" : "com.corvane.mzimo.api.apiLargeData";
}

// Whether path is a regular file, not a link to one.
bool IsPlainFile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool StartsJpeg(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.size() - at >= 3 && bytes[at] == 0xFF && bytes[at + 1] == 0xD8 && bytes[at + 2] == 0xFF;
}

} // namespace

std::vector<uint8_t> MessagingAppPeer::FindJpeg(const std::vector<uint8_t>& bytes) {
    if (StartsJpeg(bytes, 0)) {
        return bytes;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        if ((bytes[i] & 0xF0) != 0x40) {
            continue;
        }
        uint64_t length = bytes[i] & 0x0F;
        size_t start = i + 1;
        if (length == 0x0F) {
            // The length follows as an integer object: 0x1K, then 2^K big-endian bytes.
            if (start >= bytes.size() || (bytes[start] & 0xF0) != 0x10 || (bytes[start] & 0x0F) > 3) {
                continue;
            }
            const size_t width = size_t(1) << (bytes[start] & 0x0F);
            if (bytes.size() - start - 1 < width) {
                continue;
            }
            length = 0;
            for (size_t k = 0; k < width; ++k) {
                length = (length << 8) | bytes[start + 1 + k];
            }
            start += 1 + width;
        }
        if (start < bytes.size() && length <= bytes.size() - start && StartsJpeg(bytes, start)) {
            return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
        }
    }
    return {};
}

std::optional<std::string> MessagingAppPeer::PasteboardDirectory() {
    std::string dir;
    if (const char* set = std::getenv("HALVORN_PASTEBOARDS"); set != nullptr && *set != '\0') {
        dir = set;
    } else {
        const std::optional<std::string> registry = RegistryDirectory();
        if (!registry) {
            return std::nullopt;
        }
        dir = *registry + "/pasteboards";
    }
    return PrivateFolder(dir);
}

bool MessagingAppPeer::IsShareRequest(const std::string& url) const {
    const std::string scheme = SchemeOf(url);
    const std::string path = PathOf(url);
    if (mApp == MessagingApp::Zimo) {
        return zimopeer::IsShareRequest(url);
    }
    const size_t idEnd = path.find('/', 4);
    return scheme == "ostrell" && path.compare(0, 4, "app/") == 0 && idEnd != std::string::npos &&
           path.compare(idEnd + 1, 7, "sendreq") == 0;
}

SharedPicture MessagingAppPeer::TakePicture(const std::string& url) {
    SharedPicture picture;
    picture.app = mApp;
    if (mApp == MessagingApp::Zimo) {
        const zimopeer::ZimoShare share = zimopeer::ReadShare(url, PasteboardDirectory());
        picture.scene = share.scene;
        picture.jpeg = share.jpeg;
        return picture;
    }
    picture.scene = QueryValue(url, "scene");
    picture.mediaTag = QueryValue(url, "mediaTag");
    const std::optional<std::string> dir = PasteboardDirectory();
    for (const std::string& name : SharePasteboards(mApp)) {
        if (!dir || !picture.jpeg.empty()) {
            break;
        }
        // A pasteboard is a folder holding one file per item type.
        const std::string board = *dir + "/" + name;
        const std::string path = board + "/" + ShareItemType(mApp);
        struct stat info {};
        if (lstat(board.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !IsPlainFile(path)) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            continue;
        }
        const std::vector<uint8_t> content{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
        in.close();
        picture.jpeg = FindJpeg(content);
        if (!picture.jpeg.empty()) {
            // The reader consumes the exchange.
            std::ofstream(path, std::ios::binary | std::ios::trunc);
        }
    }
    return picture;
}

bool MessagingAnswer::Parse(const std::string& text, MessagingAnswer& answer) {
    if (text == "accept") {
        answer.kind = Kind::Accept;
        return true;
    }
    if (text == "silence") {
        answer.kind = Kind::Silence;
        return true;
    }
    if (text.compare(0, 7, "refuse:") != 0 || text.size() == 7 || text.size() > 18) {
        return false;
    }
    char* end = nullptr;
    const long long code = std::strtoll(text.c_str() + 7, &end, 10);
    if (*end != '\0' || code < INT32_MIN || code > INT32_MAX) {
        return false;
    }
    answer.kind = Kind::Refuse;
    answer.code = static_cast<int32_t>(code);
    return true;
}

MessagingAppPeer::MessagingAppPeer(MessagingApp app, bool old) : mApp(app), mOld(old) {}

MessagingAppPeer::~MessagingAppPeer() {
    Stop();
}

std::vector<std::string> MessagingAppPeer::Schemes() const {
    std::vector<std::string> schemes;
    if (mApp == MessagingApp::Zimo) {
        schemes = {"mzimo", "mzimoOpensdkSSoLogin"};
        if (!mOld) {
            schemes.push_back("mzimoapi");
        }
        if (mGeneral) {
            schemes.push_back("mzimoopensdkapiV2");
        }
    } else {
        schemes = {"ostrell"};
        if (!mOld) {
            schemes.push_back("ostrellapi");
        }
    }
    return schemes;
}

std::optional<std::string> MessagingAppPeer::RegistryDirectory() {
    std::string dir;
    const char* named = std::getenv("HALVORN_URL_REGISTRY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (named != nullptr && named[0] != '\0') {
        dir = named;
    } else if (runtime != nullptr && runtime[0] != '\0') {
        dir = std::string(runtime) + "/halvorn-url-handlers";
    } else {
        dir = "/tmp/halvorn-url-handlers-" + std::to_string(getuid());
    }
    return PrivateFolder(dir);
}

std::string MessagingAppPeer::QueryValue(const std::string& url, const std::string& key) {
    const size_t query = url.find('?');
    if (query == std::string::npos) {
        return "";
    }
    size_t start = query + 1;
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        if (end == std::string::npos) {
            end = url.size();
        }
        const std::string part = url.substr(start, end - start);
        if (part.compare(0, key.size() + 1, key + "=") == 0) {
            return part.substr(key.size() + 1);
        }
        start = end + 1;
    }
    return "";
}

bool MessagingAppPeer::Start() {
    Stop();
    const std::optional<std::string> dir = RegistryDirectory();
    if (!dir || pipe2(mWakeFds, O_CLOEXEC) != 0) {
        return false;
    }
    for (const std::string& scheme : Schemes()) {
        const std::string path = *dir + "/" + LowerAscii(scheme) + ".sock";
        sockaddr_un address;
        if (!SocketAddress(path, address)) {
            Stop();
            return false;
        }
        // A socket nobody answers on is left over from a process that is gone.
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            Stop();
            return false;
        }
        unlink(path.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            Stop();
            return false;
        }
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0) {
            close(fd);
            Stop();
            return false;
        }
        mListenFds.push_back(fd);
        mSocketPaths.push_back(path);
    }
    mServer = std::thread(&MessagingAppPeer::Serve, this);
    return true;
}

void MessagingAppPeer::Stop() {
    if (mServer.joinable()) {
        const char byte = 0;
        (void)!write(mWakeFds[1], &byte, 1);
        mServer.join();
    }
    for (const int fd : mListenFds) {
        close(fd);
    }
    for (const std::string& path : mSocketPaths) {
        unlink(path.c_str());
    }
    mListenFds.clear();
    mSocketPaths.clear();
    for (int& fd : mWakeFds) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

void MessagingAppPeer::Serve() {
    std::vector<pollfd> fds;
    fds.push_back({mWakeFds[0], POLLIN, 0});
    for (const int fd : mListenFds) {
        fds.push_back({fd, POLLIN, 0});
    }
    for (;;) {
        if (poll(fds.data(), fds.size(), kRoundMs) < 0 && errno != EINTR) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            return;
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0) {
                continue;
            }
            const int client = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Take(client);
            }
        }
    }
}

void MessagingAppPeer::Take(int fd) {
    SetTimeouts(fd);
    unsigned char head[4];
    std::string url;
    bool whole = ReadAll(fd, reinterpret_cast<char*>(head), sizeof(head));
    const uint32_t length =
        (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) | uint32_t{head[3]};
    whole = whole && length <= kMaxURLBytes;
    if (whole) {
        url.resize(length);
        whole = ReadAll(fd, url.data(), length);
    }
    close(fd);
    if (!whole) {
        // A probe for a live handler, or a sender that broke off: nothing was opened.
        return;
    }
    std::optional<std::string> answer;
    std::optional<SharedPicture> picture;
    std::string recordFolder;
    std::optional<ostrellpeer::Handling> ostrellHandling;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mApp == MessagingApp::Ostrell) {
            // The Ostrell app takes its requests off the pasteboards and answers the same way.
            ostrellHandling = ostrellpeer::Handle(url, mAnswer, PasteboardDirectory().value_or(""));
            if (ostrellHandling->share) {
                picture = SharedPicture{
                    mApp, ostrellHandling->scene, ostrellHandling->mediaTag, ostrellHandling->jpeg,
                    "",   ostrellHandling->thumb};
                recordFolder = mRecordFolder;
            }
        } else if (IsShareRequest(url)) {
            picture = TakePicture(url);
            recordFolder = mRecordFolder;
        }
    }
    if (picture && !picture->jpeg.empty() && !recordFolder.empty()) {
        std::lock_guard<std::mutex> lock(mMutex);
        picture->file = recordFolder + "/picture-" + std::to_string(mPictures.size() + 1) + "-" +
                        (mApp == MessagingApp::Zimo ? "zimo" : "ostrell") + "-scene" + picture->scene +
                        ".jpg";
        std::ofstream out(picture->file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(picture->jpeg.data()),
                  static_cast<std::streamsize>(picture->jpeg.size()));
        if (!out) {
            picture->file.clear();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReceived.push_back(url);
        if (picture) {
            mPictures.push_back(*picture);
        }
        answer = ostrellHandling ? ostrellHandling->answer : AnswerFor(url);
    }
    mChanged.notify_all();
    Line("received " + url);
    if (picture) {
        Line("picture app=" + std::string(mApp == MessagingApp::Zimo ? "zimo" : "ostrell") +
             " scene=" + picture->scene + " tag=" + picture->mediaTag +
             (picture->jpeg.empty() ? std::string(" none")
                                    : " bytes=" + std::to_string(picture->jpeg.size()) +
                                          (picture->file.empty() ? "" : " file=" + picture->file)));
    }
    if (!answer) {
        return;
    }
    const bool delivered = SendToGame(*answer);
    std::optional<zimopeer::ZimoLoginReply> repeat;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAnswered.push_back(*answer);
        repeat.swap(mRepeatLogin);
    }
    mChanged.notify_all();
    Line(std::string(delivered ? "answered " : "undelivered ") + *answer);
    // The same answer once more, once the game took the first off the pasteboard: a late one the
    // game must not take.
    if (repeat) {
        struct stat info {};
        const std::string item = repeat->folder + "/" + repeat->item;
        for (int tries = 0; tries < 1000 && lstat(item.c_str(), &info) == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (repeat && zimopeer::PutLoginReply(*repeat)) {
        const bool again = SendToGame(repeat->url);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mAnswered.push_back(repeat->url);
        }
        mChanged.notify_all();
        Line(std::string(again ? "answered again " : "undelivered ") + repeat->url);
    }
}

namespace {

zimopeer::ZimoLoginAnswer ZimoLoginFor(const MessagingAnswer& answer) {
    zimopeer::ZimoLoginAnswer login;
    login.openId = answer.openId;
    login.accessToken = answer.accessToken;
    login.payToken = answer.payToken;
    if (answer.kind == MessagingAnswer::Kind::Refuse) {
        login.kind = answer.code == -4 || answer.code == 1001 ? "cancel" : "accept";
        if (login.kind == "accept") {
            login.accessToken.clear();
        }
    } else if (answer.zimoLogin == "no-pay-token") {
        login.payToken.clear();
    } else if (answer.zimoLogin == "empty-token") {
        login.accessToken.clear();
    } else if (answer.zimoLogin == "mutable") {
        login.mutableValues = true;
    }
    return login;
}

} // namespace

// Called with mMutex held.
std::optional<std::string> MessagingAppPeer::AnswerFor(const std::string& url) {
    if (mAnswer.kind == MessagingAnswer::Kind::Silence) {
        return std::nullopt;
    }
    const bool accept = mAnswer.kind == MessagingAnswer::Kind::Accept;
    const std::string code = std::to_string(mAnswer.code);
    const std::string scheme = SchemeOf(url);
    const std::string path = PathOf(url);
    const std::string state = QueryValue(url, "state");
    // Zimo names the game's scheme as the last part of the path, Ostrell its app id after "app/".
    const std::string lastPart = path.substr(path.rfind('/') + 1);
    if (mApp == MessagingApp::Zimo) {
        if (lastPart.empty()) {
            return std::nullopt;
        }
        if (scheme == "mzimoopensdkssologin") {
            const auto dir = PasteboardDirectory();
            const auto reply = dir ? zimopeer::LoginReply(url, ZimoLoginFor(mAnswer), *dir) : std::nullopt;
            if (!reply || !zimopeer::PutLoginReply(*reply)) {
                return std::nullopt;
            }
            if (mAnswer.zimoLogin == "twice") {
                mRepeatLogin = *reply;
            }
            return reply->url;
        }
        if (zimopeer::IsShareRequest(url)) {
            if (mAnswer.zimoShareCode) {
                return zimopeer::ShareAnswer(url, false, *mAnswer.zimoShareCode);
            }
            return zimopeer::ShareAnswer(url, accept, mAnswer.code);
        }
        return std::nullopt;
    }
    if (scheme != "ostrell" || path.compare(0, 4, "app/") != 0) {
        return std::nullopt;
    }
    const size_t idEnd = path.find('/', 4);
    if (idEnd == std::string::npos || idEnd == 4) {
        return std::nullopt;
    }
    const std::string appId = path.substr(4, idEnd - 4);
    const std::string action = path.substr(idEnd + 1);
    if (action == "auth/" || action == "auth") {
        if (accept) {
            return appId + "://oauth?code=" + mAnswer.authCode + "&state=" + state;
        }
        if (mAnswer.code == -4) {
            return appId + "://oauth?code=authdeny&errCode=-4&state=" + state;
        }
        return appId + "://oauth?errCode=" + code + "&state=" + state;
    }
    if (action == "sendreq/" || action == "sendreq") {
        return appId + "://sendresp/?errCode=" + (accept ? "0" : code) + "&state=" + state;
    }
    return std::nullopt;
}

void MessagingAppPeer::SetAnswer(const MessagingAnswer& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = answer;
}

std::vector<std::string> MessagingAppPeer::Received() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mReceived;
}

std::vector<SharedPicture> MessagingAppPeer::Pictures() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPictures;
}

void MessagingAppPeer::SetRecordFolder(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mMutex);
    mRecordFolder = dir;
}

std::vector<std::string> MessagingAppPeer::Answered() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAnswered;
}

bool MessagingAppPeer::WaitReceived(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mReceived.size() >= count; });
}

bool MessagingAppPeer::WaitAnswered(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mAnswered.size() >= count; });
}

void MessagingAppPeer::SetLineSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSink = std::move(sink);
}

void MessagingAppPeer::Line(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        sink = mSink;
    }
    if (sink) {
        sink(line);
    }
}

bool MessagingAppPeer::SendToGame(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    const std::optional<std::string> dir = RegistryDirectory();
    if (scheme.empty() || url.size() > kMaxURLBytes || !dir) {
        return false;
    }
    // A game that is busy starting may take a moment to accept: the answer is tried again for a
    // while, as the phone keeps an answer for the app until it can take it.
    const std::string path = *dir + "/" + LowerAscii(scheme) + ".sock";
    int fd = ConnectTo(path);
    for (int tries = 0; fd < 0 && tries < kDeliveryTries; ++tries) {
        usleep(kDeliveryPauseUs);
        fd = ConnectTo(path);
    }
    if (fd < 0) {
        fprintf(stderr, "messaging_app_peer: cannot reach %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    SetTimeouts(fd);
    const uint32_t length = static_cast<uint32_t>(url.size());
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8) {
        frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    frame += url;
    const bool sent = SendAll(fd, frame);
    // The receiver closes once it holds the URL; waiting for that keeps a quick exit of this
    // process from cutting the URL short.
    shutdown(fd, SHUT_WR);
    char byte;
    while (sent && recv(fd, &byte, 1, 0) > 0) {
    }
    close(fd);
    return sent;
}

} // namespace testpeers
