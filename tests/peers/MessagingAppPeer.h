#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MessagingAppPeerZimo.h"

namespace testpeers {

/// The messaging app a MessagingAppPeer plays.
enum class MessagingApp { Zimo, Ostrell };

/// How the peer answers the login and share requests the game opens it with.
struct MessagingAnswer {
    enum class Kind { Accept, Refuse, Silence };
    Kind kind = Kind::Accept;
    /// Refuse: the code answered (Zimo login "ret", Zimo share "result", Ostrell "errCode").
    int32_t code = 0;
    /// Accept, Zimo login: the open id and tokens answered; an empty pay token is left out.
    std::string openId = "peer-openid";
    std::string accessToken = "peer-access-token";
    std::string payToken = "peer-pay-token";
    /// Zimo share: the "error" code answered whatever the kind says (nullopt: by the kind).
    std::optional<int32_t> zimoShareCode = std::nullopt;
    /// Zimo login: "twice" (the answer is put back and sent again after the first), "no-pay-token",
    /// "empty-token" (no access token), "mutable" (the answer's texts archived as mutable strings,
    /// as the app's archiver writes texts it keeps mutable); empty: by the kind (a refusal with -4
    /// or 1001 cancels).
    std::string zimoLogin{};
    /// Accept, Ostrell login: the authorisation code answered.
    std::string authCode = "peer-auth-code";

    /// "accept", "refuse:N" or "silence" into kind and code; false for anything else.
    static bool Parse(const std::string& text, MessagingAnswer& answer);
};

/// A picture the game shared through the app: the share request's scene and media tag (its query
/// values "scene" and "mediaTag", empty when absent) and the JPEG the app found on its pasteboards.
struct SharedPicture {
    MessagingApp app = MessagingApp::Zimo;
    std::string scene;
    std::string mediaTag;
    std::vector<uint8_t> jpeg;  // empty: the request came without a picture
    std::string file;           // where the JPEG was recorded; empty without a record folder
    std::vector<uint8_t> thumb; // Ostrell: the message's thumbnail (a JPEG), empty without one
};

/// A stand-in for a messaging app on the same machine, speaking the game's app-to-app URLs: it
/// registers the app's schemes as UNIX sockets in the per-user URL-handler folder, records every
/// URL it is opened with, answers login and share requests by opening the game's scheme, and can
/// open the game with any URL (a wake-up). A connection carries one URL: a 32-bit big-endian byte
/// count, then the bytes. Received URLs are handled on a thread of the peer.
///
/// Schemes: Zimo "mzimo" (installed), "mzimoapi" (the message interface), "mzimoOpensdkSSoLogin"
/// (login); Ostrell "ostrell" (installed), "ostrellapi" (the interface). An old app registers no
/// interface scheme.
class MessagingAppPeer {
public:
    /// The longest URL taken or sent.
    static constexpr size_t kMaxURLBytes = 65536;

    explicit MessagingAppPeer(MessagingApp app, bool old = false);
    /// Zimo: whether the app takes requests on the general pasteboard ("mzimoopensdkapiV2",
    /// registered by default, also by an old app). Before Start.
    void SetGeneralPasteboard(bool general) { mGeneral = general; }
    ~MessagingAppPeer();
    MessagingAppPeer(const MessagingAppPeer&) = delete;
    MessagingAppPeer& operator=(const MessagingAppPeer&) = delete;

    /// Registers the schemes and starts taking URLs; false (nothing registered) when the folder is
    /// unusable or a live process holds one of the schemes.
    bool Start();
    /// Stops taking URLs and removes the sockets it registered.
    void Stop();

    /// The schemes this app registers, as spelled by the app.
    std::vector<std::string> Schemes() const;
    void SetAnswer(const MessagingAnswer& answer);
    /// Every URL the peer was opened with, in order of arrival.
    std::vector<std::string> Received();
    /// Every answer the peer opened the game with (wake-ups sent by SendToGame are not listed).
    std::vector<std::string> Answered();
    /// Waits until count URLs were received or timeout passed; whether they were.
    bool WaitReceived(size_t count, std::chrono::milliseconds timeout);
    /// Waits until count answers were sent (delivered or not) or timeout passed.
    bool WaitAnswered(size_t count, std::chrono::milliseconds timeout);
    /// Every share request's picture, in order of arrival.
    std::vector<SharedPicture> Pictures();
    /// Pictures found from now on are also written to dir as "picture-N-APP-sceneS.jpg" (N from 1).
    void SetRecordFolder(const std::string& dir);
    /// Called with one line for every URL received, answered or sent (the program prints them).
    void SetLineSink(std::function<void(const std::string&)> sink);

    /// Opens url's scheme as the game would be opened: whether a live handler took the bytes.
    static bool SendToGame(const std::string& url);
    /// The URL-handler folder: HALVORN_URL_REGISTRY, else $XDG_RUNTIME_DIR/halvorn-url-handlers,
    /// else /tmp/halvorn-url-handlers-UID; made 0700 when missing; nullopt when it is no folder,
    /// another user owns it or others may enter it.
    static std::optional<std::string> RegistryDirectory();
    /// The folder of the named pasteboards, one folder per pasteboard holding a file per item type:
    /// HALVORN_PASTEBOARDS, else "pasteboards" in the URL-handler folder; made 0700 when missing.
    static std::optional<std::string> PasteboardDirectory();
    /// The JPEG in a pasteboard's bytes: all of them when they are a JPEG, else the first data
    /// object of a binary property list (marker 0x4N, or 0x4F with a 1-, 2-, 4- or 8-byte length)
    /// whose bytes, within what there is, begin a JPEG; empty when there is none.
    static std::vector<uint8_t> FindJpeg(const std::vector<uint8_t>& bytes);
    /// The value of key in url's query ("" when absent), without decoding.
    static std::string QueryValue(const std::string& url, const std::string& key);

private:
    void Serve();
    void Take(int fd);
    std::optional<std::string> AnswerFor(const std::string& url);
    // Whether url asks the app to share a message (Zimo "share/...", Ostrell "app/ID/sendreq").
    bool IsShareRequest(const std::string& url) const;
    // Takes the picture of a share request off the app's pasteboards (reading empties them).
    SharedPicture TakePicture(const std::string& url);
    void Line(const std::string& line);

    MessagingApp mApp;
    bool mGeneral = true;
    bool mOld;
    std::vector<int> mListenFds;
    std::vector<std::string> mSocketPaths;
    int mWakeFds[2] = {-1, -1};
    std::thread mServer;

    std::mutex mMutex; // guards everything below
    std::condition_variable mChanged;
    MessagingAnswer mAnswer;
    std::vector<std::string> mReceived;
    std::vector<std::string> mAnswered;
    std::vector<SharedPicture> mPictures;
    std::optional<zimopeer::ZimoLoginReply> mRepeatLogin; // "twice": the login answer to send again
    std::string mRecordFolder;
    std::function<void(const std::string&)> mSink;
};

} // namespace testpeers
