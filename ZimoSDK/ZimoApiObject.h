#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {
struct ArchiveValue;
}

// The content of a share to the Zimo app. Absent texts, bytes and addresses are nullopt. Kinds are
// told apart with dynamic_cast ("is a", derived kinds included) or typeid ("exactly").
class ZimoApiObject {
public:
    virtual ~ZimoApiObject() = default;
    std::optional<std::string> title;
    std::optional<std::string> description;
    // The sender's control flags, passed to the app as decimal text; the game puts its share scene
    // here.
    uint64_t cflag = 0;
};

class ZimoApiTextObject : public ZimoApiObject {
public:
    static std::shared_ptr<ZimoApiTextObject> objectWithText(std::optional<std::string> text);
    std::optional<std::string> text;
};

// A file; ZimoApiImageObject is a picture (data is the picture).
class ZimoApiExtendObject : public ZimoApiObject {
public:
    std::optional<std::string> data;
    std::optional<std::string> previewImageData;
};

class ZimoApiImageObject : public ZimoApiExtendObject {};

template <class Kind>
std::shared_ptr<Kind>
ZimoExtendObjectWith(std::optional<std::string> data, std::optional<std::string> preview,
                     std::optional<std::string> title, std::optional<std::string> description) {
    auto object = std::make_shared<Kind>();
    object->data = std::move(data);
    object->previewImageData = std::move(preview);
    object->title = std::move(title);
    object->description = std::move(description);
    return object;
}

// A link: targetContentType 0 plain, 1 audio, 2 video, 3 news.
class ZimoApiURLObject : public ZimoApiObject {
public:
    std::optional<std::string> url;
    std::optional<std::string> previewImageData;
    int32_t targetContentType = 0;
    std::optional<std::string> previewImageURL;
};

class ZimoApiAudioObject : public ZimoApiURLObject {
public:
    std::optional<std::string> flashURL;
};

class ZimoApiVideoObject : public ZimoApiURLObject {
public:
    std::optional<std::string> flashURL;
};

class ZimoApiNewsObject : public ZimoApiURLObject {};

// A link of the given kind with its content type (1 audio, 2 video, 3 news, else the given one).
template <class Kind>
std::shared_ptr<Kind> ZimoURLObjectWith(std::optional<std::string> url, std::optional<std::string> title,
                                        std::optional<std::string> description,
                                        std::optional<std::string> preview,
                                        std::optional<std::string> previewURL, int32_t contentType) {
    auto object = std::make_shared<Kind>();
    object->url = std::move(url);
    object->title = std::move(title);
    object->description = std::move(description);
    object->previewImageData = std::move(preview);
    object->previewImageURL = std::move(previewURL);
    object->targetContentType = contentType;
    return object;
}

// The app's answer to a sent message.
class ZimoApiResultObject : public ZimoApiObject {
public:
    std::optional<std::string> errorDescription;
    std::optional<std::string> error;
    std::optional<std::string> extendInfo;
};

// One text and one picture composed by the app.
class ZimoApiCommonContentObject : public ZimoApiObject {
public:
    uint32_t layoutType = 0;
    std::optional<std::string> previewImageData;
    std::vector<std::string> textArray;
    std::vector<std::string> pictureDataArray;

    // {"textArray", "pictureArray", "layoutType", "previewimageData"}.
    host::ArchiveValue toDictionary() const;
    // Null when neither list is present or a value is of an unexpected kind.
    static std::shared_ptr<ZimoApiCommonContentObject> objectWithDictionary(const host::ArchiveValue& dict);
};

// Opens a chat with the account uin.
class ZimoApiPARLObject : public ZimoApiObject {
public:
    std::optional<std::string> uin;
};

// A record on the ad items' pasteboard.
struct ZimoApiAdItem {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> imageData;
    std::optional<std::string> target;

    // "version" 1, "title", "desc", "imgdata", "target".
    host::ArchiveValue encode() const;
    // The fields only when "version" is exactly 1; else an empty item.
    static ZimoApiAdItem decode(const host::ArchiveValue& archived);
};

// The archived form of any message object ("objectType", "ApiVersion" 1 and the kind's fields;
// cflag, preview addresses, flash addresses, extend info and the fields of composed content and
// chat openers are not archived).
class ZimoApiObjectCoderImpl {
public:
    static constexpr const char* kClassName = "ZimoApiObjectCoderImpl";
    // An object of kClassName; nothing is written for a null object (an object without fields).
    static host::ArchiveValue encode(const ZimoApiObject* obj);
    // The object named by "objectType" (null for an unknown or missing name); its fields only when
    // "ApiVersion" is at least 1.
    static std::shared_ptr<ZimoApiObject> decode(const host::ArchiveValue& archived);
};
