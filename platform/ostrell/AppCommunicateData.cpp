#include "AppCommunicateData.h"

#include <cstdio>
#include <cstdlib>

#include "OstrellPicture.h"

namespace ostrell {

namespace {

using host::PlistValue;

bool TooLong(const Text& text, size_t limit) {
    return text && CharCount(*text) > limit;
}

// The integer value of a text as the app writes numbers: leading blanks, a sign, digits; 0 when
// there are none. A number value is taken as it stands.
int64_t IntegerValue(const PlistValue& value) {
    if (const std::optional<int64_t> number = value.AsInteger()) {
        return *number;
    }
    const std::string* text = value.AsString();
    if (text == nullptr) {
        return 0;
    }
    const long long parsed = std::strtoll(text->c_str(), nullptr, 10);
    return parsed;
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

} // namespace

size_t CharCount(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

AppCommunicateData::AppCommunicateData(bool version7) : mVersion7(version7) {}

AppCommunicateData AppCommunicateData::FromPropertyList(const PlistValue::Dict& dict, bool version7) {
    AppCommunicateData record(version7);
    record.result = 0;
    const auto commandIt = dict.find("command");
    if (commandIt == dict.end()) {
        return record;
    }
    record.command = static_cast<uint32_t>(IntegerValue(commandIt->second));
    record.dict = dict;
    record.conversationAccount = record.TextOf("account");
    const Text fromApp = record.TextOf("returnFromApp");
    record.returnFromApp = !dict.count("returnFromApp") || fromApp == "1";
    record.openID = record.TextOf("openID");
    record.sdkVer = record.TextOf("sdkver");
    if (const auto it = dict.find("result"); it != dict.end()) {
        record.result = static_cast<int32_t>(IntegerValue(it->second));
    }
    if (const auto it = dict.find("scene"); it != dict.end()) {
        record.scene = static_cast<int32_t>(IntegerValue(it->second));
    }
    return record;
}

void AppCommunicateData::Put(const char* key, const std::string& text) {
    (*dict)[key] = PlistValue::String(text);
}

void AppCommunicateData::PutIf(const char* key, const Text& text) {
    if (text) {
        Put(key, *text);
    }
}

void AppCommunicateData::PutData(const char* key, const std::string& bytes) {
    (*dict)[key] = PlistValue::Data(bytes);
}

Text AppCommunicateData::TextOf(const char* key) const {
    if (!dict) {
        return std::nullopt;
    }
    const auto it = dict->find(key);
    if (it == dict->end() || it->second.AsString() == nullptr) {
        return std::nullopt;
    }
    return *it->second.AsString();
}

Bytes AppCommunicateData::DataOf(const char* key) const {
    if (!dict) {
        return std::nullopt;
    }
    const auto it = dict->find(key);
    if (it == dict->end() || it->second.AsData() == nullptr) {
        return std::nullopt;
    }
    return *it->second.AsData();
}

void AppCommunicateData::initCommonField(uint32_t newCommand) {
    command = newCommand;
    dict = PlistValue::Dict{};
    Put("command", std::to_string(command));
    Put("returnFromApp", returnFromApp ? "1" : "0");
    Put("result", Decimal(result));
    PutIf("account", conversationAccount);
    Put("sdkver", kOstrellSdkVersion);
}

bool AppCommunicateData::MakeAuthRequest(const SendAuthReq& req) {
    if (!req.scope || TooLong(req.scope, kMaxScopeChars) || TooLong(req.state, kMaxStateChars)) {
        return false;
    }
    Put("scope", *req.scope);
    PutIf("state", req.state);
    return true;
}

bool AppCommunicateData::MakeAuthResp(const SendAuthResp& resp) {
    if (TooLong(resp.state, kMaxStateChars)) {
        return false;
    }
    PutIf("state", resp.state);
    return true;
}

bool AppCommunicateData::MakeTextMessage(const Text& text) {
    if (!text || text->empty() || CharCount(*text) > kMaxTextChars) {
        return false;
    }
    Put("title", *text);
    return true;
}

bool AppCommunicateData::MakeMediaMessage(const OstrellMediaMessage* message) {
    if (message == nullptr || TooLong(message->title, kMaxTitleChars) ||
        TooLong(message->description, kMaxDescriptionChars) || TooLong(message->mediaTagName, kMaxTagChars)) {
        return false;
    }
    if (message->thumbData &&
        (message->thumbData->size() > kMaxThumbBytes || !IsPicture(*message->thumbData))) {
        return false;
    }
    PutIf("title", message->title);
    PutIf("description", message->description);
    if (message->thumbData) {
        PutData("thumbData", *message->thumbData);
    }
    PutIf("mediaTagName", message->mediaTagName);
    return MakeLinkObject(message->mediaObject.get());
}

bool AppCommunicateData::MakeLinkObject(const OstrellMediaObject* object) {
    if (object == nullptr) {
        return false;
    }
    Text urls[4];
    Text extInfo;
    Text fileExt;
    Bytes data;
    switch (object->type()) {
        case MediaType::kImage: {
            const auto& image = static_cast<const OstrellImageObject&>(*object);
            urls[0] = image.imageUrl;
            data = image.imageData;
            break;
        }
        case MediaType::kMusic: {
            const auto& music = static_cast<const OstrellMusicObject&>(*object);
            urls[0] = music.musicUrl;
            urls[1] = music.musicLowBandUrl;
            urls[2] = music.musicDataUrl;
            urls[3] = music.musicLowBandDataUrl;
            break;
        }
        case MediaType::kVideo: {
            const auto& video = static_cast<const OstrellVideoObject&>(*object);
            urls[0] = video.videoUrl;
            urls[1] = video.videoLowBandUrl;
            break;
        }
        case MediaType::kWebpage:
            urls[0] = static_cast<const OstrellWebpageObject&>(*object).webpageUrl;
            break;
        case MediaType::kFile: {
            const auto& file = static_cast<const OstrellFileObject&>(*object);
            fileExt = file.fileExtension;
            data = file.fileData;
            break;
        }
        case MediaType::kAppExtend: {
            const auto& extend = static_cast<const OstrellAppExtendObject&>(*object);
            urls[0] = extend.url;
            extInfo = extend.extInfo;
            data = extend.fileData;
            break;
        }
        case MediaType::kEmoticon:
            data = static_cast<const OstrellEmoticonObject&>(*object).emoticonData;
            break;
        default:
            return false;
    }
    const bool anyUrl = urls[0] || urls[1] || urls[2] || urls[3];
    if (!anyUrl && !data && !extInfo) {
        return false;
    }
    for (const Text& url : urls) {
        if (TooLong(url, kMaxAddressChars)) {
            return false;
        }
    }
    if (TooLong(extInfo, kMaxExtInfoChars) || TooLong(fileExt, kMaxFileExtChars) ||
        (data && data->size() > kMaxFileDataBytes)) {
        return false;
    }
    Put("objectType", std::to_string(static_cast<uint32_t>(object->type())));
    const char* urlKeys[4] = {"mediaUrl", "mediaLowBandUrl", "mediaDataUrl", "mediaLowBandDataUrl"};
    for (int i = 0; i < 4; ++i) {
        PutIf(urlKeys[i], urls[i]);
    }
    PutIf("extInfo", extInfo);
    PutIf("fileExt", fileExt);
    if (!mVersion7) {
        fileData = data;
    } else if (data) {
        PutData("fileData", *data);
    }
    return true;
}

bool AppCommunicateData::ReqToData(const BaseReq& req) {
    if (const auto* auth = dynamic_cast<const SendAuthReq*>(&req)) {
        initCommonField(kCommandAuthRequest);
        return MakeAuthRequest(*auth);
    }
    if (const auto* send = dynamic_cast<const SendMessageToOstrellReq*>(&req)) {
        bool made = false;
        if (send->bText) {
            initCommonField(kCommandTextMessage);
            made = MakeTextMessage(send->text);
        } else {
            initCommonField(kCommandMediaMessage);
            made = MakeMediaMessage(send->message.get());
        }
        Put("scene", Decimal(send->scene));
        PutIf("openID", send->openID);
        return made;
    }
    uint32_t plain = 0;
    if (dynamic_cast<const GetMessageFromOstrellReq*>(&req) != nullptr) {
        plain = kCommandGetMessage;
    } else if (dynamic_cast<const ShowMessageFromOstrellReq*>(&req) != nullptr) {
        plain = kCommandMediaMessage;
    } else if (dynamic_cast<const LaunchFromOstrellReq*>(&req) != nullptr) {
        plain = kCommandLaunch;
    } else {
        return false;
    }
    initCommonField(plain);
    PutIf("openID", req.openID);
    return true;
}

bool AppCommunicateData::RespToData(const BaseResp& resp) {
    if (const auto* auth = dynamic_cast<const SendAuthResp*>(&resp)) {
        initCommonField(kCommandAuthAnswer);
        return MakeAuthResp(*auth);
    }
    if (const auto* get = dynamic_cast<const GetMessageFromOstrellResp*>(&resp)) {
        if (get->bText) {
            initCommonField(kCommandTextMessage);
            return MakeTextMessage(get->text);
        }
        initCommonField(kCommandMediaMessage);
        return MakeMediaMessage(get->message.get());
    }
    if (dynamic_cast<const ShowMessageFromOstrellResp*>(&resp) != nullptr) {
        initCommonField(kCommandShowMessageAnswer);
        return true;
    }
    if (dynamic_cast<const SendMessageToOstrellResp*>(&resp) != nullptr) {
        initCommonField(kCommandSendMessageAnswer);
        return true;
    }
    return false;
}

std::shared_ptr<OstrellMediaMessage> AppCommunicateData::mediaMessage() const {
    if (command != kCommandMediaMessage || !dict || dict->count("objectType") == 0) {
        return nullptr;
    }
    auto message = std::make_shared<OstrellMediaMessage>();
    message->title = TextOf("title");
    message->description = TextOf("description");
    message->thumbData = DataOf("thumbData");
    message->mediaTagName = TextOf("mediaTagName");
    const Text url = TextOf("mediaUrl");
    switch (IntegerValue(dict->at("objectType"))) {
        case 2: {
            auto image = std::make_shared<OstrellImageObject>();
            image->imageUrl = url;
            image->imageData = fileData;
            message->mediaObject = image;
            break;
        }
        case 3: {
            auto music = std::make_shared<OstrellMusicObject>();
            music->musicUrl = url;
            music->musicLowBandUrl = TextOf("mediaLowBandUrl");
            music->musicDataUrl = TextOf("mediaDataUrl");
            music->musicLowBandDataUrl = TextOf("mediaLowBandDataUrl");
            message->mediaObject = music;
            break;
        }
        case 4: {
            auto video = std::make_shared<OstrellVideoObject>();
            video->videoUrl = url;
            video->videoLowBandUrl = TextOf("mediaLowBandUrl");
            message->mediaObject = video;
            break;
        }
        case 5: {
            auto page = std::make_shared<OstrellWebpageObject>();
            page->webpageUrl = url;
            message->mediaObject = page;
            break;
        }
        case 6: {
            auto file = std::make_shared<OstrellFileObject>();
            file->fileExtension = TextOf("fileExt");
            file->fileData = fileData;
            message->mediaObject = file;
            break;
        }
        case 7: {
            auto extend = std::make_shared<OstrellAppExtendObject>();
            extend->url = url;
            extend->extInfo = TextOf("extInfo");
            extend->fileData = fileData;
            message->mediaObject = extend;
            break;
        }
        case 8: {
            auto emoticon = std::make_shared<OstrellEmoticonObject>();
            emoticon->emoticonData = fileData;
            message->mediaObject = emoticon;
            break;
        }
        default:
            return nullptr;
    }
    return message;
}

std::unique_ptr<BaseReq> AppCommunicateData::DataToReq() const {
    std::unique_ptr<BaseReq> req;
    if (command == kCommandLaunch) {
        req = std::make_unique<LaunchFromOstrellReq>();
    } else if (command == kCommandGetMessage) {
        req = std::make_unique<GetMessageFromOstrellReq>();
    } else if (command == kCommandMediaMessage) {
        std::shared_ptr<OstrellMediaMessage> message = mediaMessage();
        // Only a message the game itself shares (an app-extension object) opens the game.
        if (!message || !message->mediaObject || message->mediaObject->type() != MediaType::kAppExtend) {
            return nullptr;
        }
        auto show = std::make_unique<ShowMessageFromOstrellReq>();
        show->message = message;
        req = std::move(show);
    } else {
        return nullptr;
    }
    req->openID = openID;
    return req;
}

std::unique_ptr<BaseResp> AppCommunicateData::DataToResp() const {
    std::unique_ptr<BaseResp> resp;
    if (command == kCommandAuthAnswer) {
        resp = std::make_unique<SendAuthResp>();
    } else if (command == kCommandSendMessageAnswerIn || command == kCommandSendMessageAnswer) {
        resp = std::make_unique<SendMessageToOstrellResp>();
    } else {
        return nullptr;
    }
    resp->errCode = result;
    return resp;
}

} // namespace ostrell
