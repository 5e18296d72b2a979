#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The value objects of the Ostrell library: the requests and answers OstrellApi sends and hands
// back, and the media message with its kinds of media object. A text or data field that is unset
// is absent, which the exchange tells apart from an empty one.
namespace ostrell {

using Text = std::optional<std::string>;
// Bytes; absent is not the same as empty.
using Bytes = std::optional<std::string>;

// The media object's type numbers in the exchange.
enum class MediaType : uint32_t {
    kImage = 2,
    kMusic = 3,
    kVideo = 4,
    kWebpage = 5,
    kFile = 6,
    kAppExtend = 7,
    kEmoticon = 8,
};

struct OstrellMediaObject {
    virtual ~OstrellMediaObject() = default;
    virtual MediaType type() const = 0;
};

struct OstrellImageObject : OstrellMediaObject {
    Bytes imageData;
    Text imageUrl;
    MediaType type() const override { return MediaType::kImage; }
};

struct OstrellMusicObject : OstrellMediaObject {
    Text musicUrl, musicLowBandUrl, musicDataUrl, musicLowBandDataUrl;
    MediaType type() const override { return MediaType::kMusic; }
};

struct OstrellVideoObject : OstrellMediaObject {
    Text videoUrl, videoLowBandUrl;
    MediaType type() const override { return MediaType::kVideo; }
};

struct OstrellWebpageObject : OstrellMediaObject {
    Text webpageUrl;
    MediaType type() const override { return MediaType::kWebpage; }
};

struct OstrellAppExtendObject : OstrellMediaObject {
    Text extInfo;
    Bytes fileData;
    Text url;
    MediaType type() const override { return MediaType::kAppExtend; }
};

struct OstrellEmoticonObject : OstrellMediaObject {
    Bytes emoticonData;
    MediaType type() const override { return MediaType::kEmoticon; }
};

struct OstrellFileObject : OstrellMediaObject {
    Text fileExtension;
    Bytes fileData;
    MediaType type() const override { return MediaType::kFile; }
};

struct OstrellMediaMessage {
    Text title;
    Text description;
    Bytes thumbData;
    Text mediaTagName;
    std::shared_ptr<OstrellMediaObject> mediaObject;
};

// A media message flattened to the keys of the exchange: what the codec reads and writes when it
// does not rebuild the objects. objectType is the media object's type number.
struct OstrellMediaInternalMessage {
    Text title;
    Text description;
    Bytes thumbData;
    Text mediaTagName;
    uint32_t objectType = 0;
    Text mediaUrl, mediaLowBandUrl, mediaDataUrl, mediaLowBandDataUrl;
    Text extInfo;
    Text fileExt;
    Bytes fileData;

    static std::shared_ptr<OstrellMediaInternalMessage> message() {
        return std::make_shared<OstrellMediaInternalMessage>();
    }
};

// An authorisation request as the codec reads it back.
struct OstrellAuthInternal {
    Text scope;
    Text state;
};

struct BaseReq {
    virtual ~BaseReq() = default;
    int32_t type = 0;
    Text openID;
};

// In text mode only the text is sent, otherwise only the message.
struct SendMessageToOstrellReq : BaseReq {
    Text text;
    std::shared_ptr<OstrellMediaMessage> message;
    bool bText = false;
    int32_t scene = 0;
};

struct SendAuthReq : BaseReq {
    Text scope;
    Text state;
};

// The app asks the game for a message.
struct GetMessageFromOstrellReq : BaseReq {};

// The player opened the game from a message the game had shared.
struct ShowMessageFromOstrellReq : BaseReq {
    std::shared_ptr<OstrellMediaMessage> message;
};

// The app launched the game without a message.
struct LaunchFromOstrellReq : BaseReq {};

struct BaseResp {
    virtual ~BaseResp() = default;
    int32_t errCode = 0; // 0: success
    Text errStr;
    int32_t type = 0;
};

struct SendMessageToOstrellResp : BaseResp {};

struct SendAuthResp : BaseResp {
    Text code;
    Text state;
};

struct GetMessageFromOstrellResp : BaseResp {
    Text text;
    std::shared_ptr<OstrellMediaMessage> message;
    bool bText = false;
};

struct ShowMessageFromOstrellResp : BaseResp {};

// What the app's answers and requests are handed to.
class OstrellApiDelegate {
public:
    virtual ~OstrellApiDelegate() = default;
    virtual void onReq(const BaseReq& req) = 0;
    virtual void onResp(const BaseResp& resp) = 0;
};

} // namespace ostrell
