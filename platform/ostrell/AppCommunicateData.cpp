/*
 * Translates the requests and answers exchanged with another app into a property-list dictionary
 * and back. Outgoing, ReqToData and RespToData choose a command from the object's dynamic type,
 * initCommonField starts a new dictionary, and the Make methods check their input and add its
 * fields. Incoming, FromPropertyList fills a record, and its readers test the command before they
 * decode anything. Media messages pass through one flat structure in both directions, so the key
 * tables and the type numbers must agree on both sides.
 */
#include "AppCommunicateData.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "HostNumbers.h"
#include "OstrellPicture.h"

namespace ostrell {

namespace {

using host::PlistValue;

// An absent text is never too long, and one of exactly the limit still passes.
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
    // Parsing stops at the first character that is no digit, so "12abc" gives 12. A number beyond
    // 64 bits is held at the end it passed, which the callers' 32-bit conversions still see as out
    // of range.
    const long long parsed = std::strtoll(text->c_str(), nullptr, 10);
    return parsed;
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

// Entry i here belongs to entry i of kAddresses. PutObjectFields and ReadFlat walk both tables
// with one index, so any change of order or length must be made in both.
const char* const kAddressKeys[4] = {"mediaUrl", "mediaLowBandUrl", "mediaDataUrl", "mediaLowBandDataUrl"};

Text OstrellMediaInternalMessage::*const kAddresses[4] = {
    &OstrellMediaInternalMessage::mediaUrl,
    &OstrellMediaInternalMessage::mediaLowBandUrl,
    &OstrellMediaInternalMessage::mediaDataUrl,
    &OstrellMediaInternalMessage::mediaLowBandDataUrl,
};

// The object's fields under the exchange's keys; false for no object or one of no kind the
// exchange carries.
bool FlattenObject(const OstrellMediaObject* object, OstrellMediaInternalMessage& flat) {
    if (object == nullptr) {
        return false;
    }
    // The casts below are unchecked: they rely on type() naming the object's real class.
    switch (object->type()) {
        case MediaType::kImage: {
            const auto& image = static_cast<const OstrellImageObject&>(*object);
            flat.mediaUrl = image.imageUrl;
            flat.fileData = image.imageData;
            break;
        }
        case MediaType::kMusic: {
            const auto& music = static_cast<const OstrellMusicObject&>(*object);
            flat.mediaUrl = music.musicUrl;
            flat.mediaLowBandUrl = music.musicLowBandUrl;
            flat.mediaDataUrl = music.musicDataUrl;
            flat.mediaLowBandDataUrl = music.musicLowBandDataUrl;
            break;
        }
        case MediaType::kVideo: {
            const auto& video = static_cast<const OstrellVideoObject&>(*object);
            flat.mediaUrl = video.videoUrl;
            flat.mediaLowBandUrl = video.videoLowBandUrl;
            break;
        }
        case MediaType::kWebpage:
            flat.mediaUrl = static_cast<const OstrellWebpageObject&>(*object).webpageUrl;
            break;
        case MediaType::kFile: {
            const auto& file = static_cast<const OstrellFileObject&>(*object);
            flat.fileExt = file.fileExtension;
            flat.fileData = file.fileData;
            break;
        }
        case MediaType::kAppExtend: {
            const auto& extend = static_cast<const OstrellAppExtendObject&>(*object);
            flat.mediaUrl = extend.url;
            flat.extInfo = extend.extInfo;
            flat.fileData = extend.fileData;
            break;
        }
        case MediaType::kEmoticon:
            flat.fileData = static_cast<const OstrellEmoticonObject&>(*object).emoticonData;
            break;
        // Leaves before objectType is set, so an unsupported object changes nothing in flat.
        default:
            return false;
    }
    flat.objectType = static_cast<uint32_t>(object->type());
    return true;
}

// The media object a flattened message names by its type; null for a type of no known kind.
std::shared_ptr<OstrellMediaObject> ObjectOf(const OstrellMediaInternalMessage& flat) {
    // The inverse of FlattenObject. These numbers have to stay in step with the MediaType values
    // it stores in objectType, or a message would come back as another kind.
    switch (flat.objectType) {
        case 2: {
            auto image = std::make_shared<OstrellImageObject>();
            image->imageUrl = flat.mediaUrl;
            image->imageData = flat.fileData;
            return image;
        }
        case 3: {
            auto music = std::make_shared<OstrellMusicObject>();
            music->musicUrl = flat.mediaUrl;
            music->musicLowBandUrl = flat.mediaLowBandUrl;
            music->musicDataUrl = flat.mediaDataUrl;
            music->musicLowBandDataUrl = flat.mediaLowBandDataUrl;
            return music;
        }
        case 4: {
            auto video = std::make_shared<OstrellVideoObject>();
            video->videoUrl = flat.mediaUrl;
            video->videoLowBandUrl = flat.mediaLowBandUrl;
            return video;
        }
        case 5: {
            auto page = std::make_shared<OstrellWebpageObject>();
            page->webpageUrl = flat.mediaUrl;
            return page;
        }
        case 6: {
            auto file = std::make_shared<OstrellFileObject>();
            file->fileExtension = flat.fileExt;
            file->fileData = flat.fileData;
            return file;
        }
        case 7: {
            auto extend = std::make_shared<OstrellAppExtendObject>();
            extend->url = flat.mediaUrl;
            extend->extInfo = flat.extInfo;
            extend->fileData = flat.fileData;
            return extend;
        }
        case 8: {
            auto emoticon = std::make_shared<OstrellEmoticonObject>();
            emoticon->emoticonData = flat.fileData;
            return emoticon;
        }
        // Also reached by the 0 that ReadFlat stores for a type number past 32 bits; mediaMessage
        // then answers null.
        default:
            return nullptr;
    }
}

// Whether every value present is within the exchange's limits. Whether a thumbnail is a picture
// is the sender's own test.
bool WithinLimits(const OstrellMediaInternalMessage& m) {
    // Texts are measured in CharCount units, the thumbnail and file data in bytes.
    for (Text OstrellMediaInternalMessage::*address : kAddresses) {
        if (TooLong(m.*address, kMaxAddressChars)) {
            return false;
        }
    }
    return !TooLong(m.title, kMaxTitleChars) && !TooLong(m.description, kMaxDescriptionChars) &&
           !(m.thumbData && m.thumbData->size() > kMaxThumbBytes) && !TooLong(m.mediaTagName, kMaxTagChars) &&
           !TooLong(m.extInfo, kMaxExtInfoChars) && !TooLong(m.fileExt, kMaxFileExtChars) &&
           !(m.fileData && m.fileData->size() > kMaxFileDataBytes);
}

} // namespace

OstrellMediaInternalMessage FlattenMediaMessage(const OstrellMediaMessage& message) {
    OstrellMediaInternalMessage flat;
    // The result is not needed: without a supported object the message still keeps its title,
    // description, thumbnail and tag.
    FlattenObject(message.mediaObject.get(), flat);
    flat.title = message.title;
    flat.description = message.description;
    flat.thumbData = message.thumbData;
    flat.mediaTagName = message.mediaTagName;
    return flat;
}

// Counts UTF-16 units in UTF-8 text. Continuation bytes (binary 10xxxxxx) add nothing, and a lead
// byte from 0xF0 up adds two, as its character needs a surrogate pair. "a", "é" (C3 A9) and an
// emoji (F0 9F 98 80) give 1 + 1 + 2 = 4 from seven bytes.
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
    // dict is not filled on this way out, so TextOf and DataOf find nothing in such a record.
    if (commandIt == dict.end()) {
        return record;
    }
    // A command beyond 32 bits names none, as a missing one; a result or scene beyond them is held
    // at the end it passed, so a huge failure code never wraps to 0, success.
    const std::optional<uint32_t> command = host::CheckedInteger<uint32_t>(IntegerValue(commandIt->second));
    if (!command) {
        return record;
    }
    record.command = *command;
    // Must come before the TextOf calls below, which read from this member and not from the
    // parameter.
    record.dict = dict;
    record.conversationAccount = record.TextOf("account");
    const Text fromApp = record.TextOf("returnFromApp");
    // A missing key counts as true. A key that is present must be the text "1": an integer 1 is no
    // text, so it gives false.
    record.returnFromApp = !dict.count("returnFromApp") || fromApp == "1";
    record.openID = record.TextOf("openID");
    record.sdkVer = record.TextOf("sdkver");
    if (const auto it = dict.find("result"); it != dict.end()) {
        // For example, 4294967296 is held at 2147483647, where cutting it to 32 bits would leave
        // 0.
        record.result = host::SaturatedInteger<int32_t>(IntegerValue(it->second));
    }
    if (const auto it = dict.find("scene"); it != dict.end()) {
        record.scene = host::SaturatedInteger<int32_t>(IntegerValue(it->second));
    }
    return record;
}

// Writes through dict without testing it, so initCommonField must have run first. A value already
// under the key is replaced.
void AppCommunicateData::Put(const char* key, const std::string& text) {
    (*dict)[key] = PlistValue::String(text);
}

void AppCommunicateData::PutIf(const char* key, const Text& text) {
    // An absent text adds no key, but a present empty one does, so the reader can tell the two
    // apart.
    if (text) {
        Put(key, *text);
    }
}

void AppCommunicateData::PutData(const char* key, const std::string& bytes) {
    (*dict)[key] = PlistValue::Data(bytes);
}

// No dictionary, no such key and a value that is no text all give the same absent answer; numbers
// are not converted.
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
    // A text under the key is not taken as bytes, just as TextOf takes no bytes as text.
    if (it == dict->end() || it->second.AsData() == nullptr) {
        return std::nullopt;
    }
    return *it->second.AsData();
}

// Throws away any earlier dictionary, so it has to run before other fields are put. It copies
// returnFromApp, result and conversationAccount from the record, which must therefore be set
// beforehand.
void AppCommunicateData::initCommonField(uint32_t newCommand) {
    command = newCommand;
    dict = PlistValue::Dict{};
    // Numbers go out as decimal text; IntegerValue reads them back in that form.
    Put("command", std::to_string(command));
    Put("returnFromApp", returnFromApp ? "1" : "0");
    Put("result", Decimal(result));
    PutIf("account", conversationAccount);
    Put("sdkver", kOstrellSdkVersion);
}

bool AppCommunicateData::MakeAuthRequest(const SendAuthReq& req) {
    // The scope is required, the state optional. Both are tested before the first Put, so a
    // refusal leaves the dictionary with the common fields alone.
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
    // Uses the same key as the title of a media message; the command tells the two apart when
    // reading.
    Put("title", *text);
    return true;
}

void AppCommunicateData::PutMessageHead(const OstrellMediaInternalMessage& message) {
    PutIf("title", message.title);
    PutIf("description", message.description);
    if (message.thumbData) {
        PutData("thumbData", *message.thumbData);
    }
    PutIf("mediaTagName", message.mediaTagName);
}

void AppCommunicateData::PutObjectFields(const OstrellMediaInternalMessage& message) {
    Put("objectType", std::to_string(message.objectType));
    for (int i = 0; i < 4; ++i) {
        PutIf(kAddressKeys[i], message.*kAddresses[i]);
    }
    PutIf("extInfo", message.extInfo);
    PutIf("fileExt", message.fileExt);
    // Before version 7 the file data stays out of the dictionary and is kept in the member for the
    // caller to carry separately. The assignment also clears data of an earlier message when this
    // one has none.
    if (!mVersion7) {
        fileData = message.fileData;
    } else if (message.fileData) {
        PutData("fileData", *message.fileData);
    }
}

bool AppCommunicateData::MakeMediaMessage(const OstrellMediaMessage* message) {
    if (message == nullptr) {
        return false;
    }
    // The head is flattened without the object so that it can be judged before anything is put.
    OstrellMediaInternalMessage head;
    head.title = message->title;
    head.description = message->description;
    head.thumbData = message->thumbData;
    head.mediaTagName = message->mediaTagName;
    // The picture test stands here because WithinLimits looks at the thumbnail's size alone.
    if (!WithinLimits(head) || (head.thumbData && !IsPicture(*head.thumbData))) {
        return false;
    }
    // From here on the dictionary holds the head even if the object is then refused, so callers
    // must go by the returned value.
    PutMessageHead(head);
    return MakeLinkObject(message->mediaObject.get());
}

bool AppCommunicateData::MakeLinkObject(const OstrellMediaObject* object) {
    OstrellMediaInternalMessage flat;
    if (!FlattenObject(object, flat)) {
        return false;
    }
    const bool anyAddress = flat.mediaUrl || flat.mediaLowBandUrl || flat.mediaDataUrl || flat.mediaLowBandDataUrl;
    // An object needs an address, file data or extra info to be worth sending. A file object with
    // an extension but no data is refused.
    if ((!anyAddress && !flat.fileData && !flat.extInfo) || !WithinLimits(flat)) {
        return false;
    }
    PutObjectFields(flat);
    return true;
}

bool AppCommunicateData::MakeMediaInternalMessage(const OstrellMediaInternalMessage* message) {
    if (message == nullptr) {
        return false;
    }
    // Keeps a dictionary that has been started, with its command, and starts one just when there
    // is none. Unlike MakeMediaMessage, this method applies no limits.
    if (!dict) {
        initCommonField(kCommandMediaMessage);
    }
    PutMessageHead(*message);
    PutObjectFields(*message);
    return true;
}

bool AppCommunicateData::ReqToData(const BaseReq& req, const OstrellMediaInternalMessage* internal) {
    // The dynamic type decides, and the first match wins. A request of no listed type returns
    // false and leaves the dictionary as it was.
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
        // Runs for a refused message too, which works because both branches have started a
        // dictionary; the false in made still reaches the caller.
        Put("scene", Decimal(send->scene));
        PutIf("openID", send->openID);
        return made;
    }
    if (const auto* show = dynamic_cast<const ShowMessageFromOstrellReq*>(&req)) {
        initCommonField(kCommandMediaMessage);
        // The shown message goes with the request: the one given, else the request's own.
        std::optional<OstrellMediaInternalMessage> own;
        // own is declared outside this block because the call below takes a pointer to it.
        if (internal == nullptr && show->message) {
            own = FlattenMediaMessage(*show->message);
        }
        // With neither message the call gets null and adds nothing; the request still goes out
        // with its common fields and openID.
        MakeMediaInternalMessage(internal != nullptr ? internal : own ? &*own : nullptr);
        PutIf("openID", req.openID);
        return true;
    }
    uint32_t plain = 0;
    if (dynamic_cast<const GetMessageFromOstrellReq*>(&req) != nullptr) {
        plain = kCommandGetMessage;
    } else if (dynamic_cast<const LaunchFromOstrellReq*>(&req) != nullptr) {
        plain = kCommandLaunch;
    } else {
        return false;
    }
    initCommonField(plain);
    PutIf("openID", req.openID);
    return true;
}

// initCommonField writes the record's own result, not resp.errCode, so result must be set before
// this call.
bool AppCommunicateData::RespToData(const BaseResp& resp) {
    if (const auto* auth = dynamic_cast<const SendAuthResp*>(&resp)) {
        initCommonField(kCommandAuthAnswer);
        return MakeAuthResp(*auth);
    }
    if (const auto* get = dynamic_cast<const GetMessageFromOstrellResp*>(&resp)) {
        // An answer to a message request travels under the same command as a sent text or media
        // message.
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

// Collects what is there without judging it: a value of the wrong type reads as absent, and limits
// are left to the caller.
OstrellMediaInternalMessage AppCommunicateData::ReadFlat() const {
    OstrellMediaInternalMessage flat;
    flat.title = TextOf("title");
    flat.description = TextOf("description");
    flat.thumbData = DataOf("thumbData");
    flat.mediaTagName = TextOf("mediaTagName");
    if (dict) {
        // A number past 32 bits names no type (0), rather than the type its low bits would.
        if (const auto it = dict->find("objectType"); it != dict->end()) {
            flat.objectType = host::CheckedInteger<uint32_t>(IntegerValue(it->second)).value_or(0);
        }
    }
    for (int i = 0; i < 4; ++i) {
        flat.*kAddresses[i] = TextOf(kAddressKeys[i]);
    }
    flat.extInfo = TextOf("extInfo");
    flat.fileExt = TextOf("fileExt");
    // Taken from the member and not from the dictionary, so whoever wants file data in the result
    // must have set fileData first.
    flat.fileData = fileData;
    return flat;
}

std::shared_ptr<OstrellMediaMessage> AppCommunicateData::mediaMessage() const {
    // The objectType key is required: a media command without it describes no object.
    if (command != kCommandMediaMessage || !dict || dict->count("objectType") == 0) {
        return nullptr;
    }
    const OstrellMediaInternalMessage flat = ReadFlat();
    std::shared_ptr<OstrellMediaObject> object = ObjectOf(flat);
    // A type number ObjectOf does not know makes the whole message null, not a message without an
    // object.
    if (!object) {
        return nullptr;
    }
    auto message = std::make_shared<OstrellMediaMessage>();
    message->title = flat.title;
    message->description = flat.description;
    message->thumbData = flat.thumbData;
    message->mediaTagName = flat.mediaTagName;
    message->mediaObject = std::move(object);
    return message;
}

std::shared_ptr<OstrellMediaInternalMessage> AppCommunicateData::mediaInternalMessage() const {
    if (command != kCommandMediaMessage || !dict || dict->count("objectType") == 0) {
        return nullptr;
    }
    auto flat = std::make_shared<OstrellMediaInternalMessage>(ReadFlat());
    // An empty file pasteboard is no file data.
    const bool hasData = flat->fileData && !flat->fileData->empty();
    // The main address, file data that is not empty or extra info must be present; the other three
    // addresses do not count by themselves.
    if ((!flat->mediaUrl && !hasData && !flat->extInfo) || !WithinLimits(*flat)) {
        return nullptr;
    }
    return flat;
}

Text AppCommunicateData::textMessage() const {
    if (command != kCommandTextMessage) {
        return std::nullopt;
    }
    const Text text = TextOf("title");
    // A text over the limit is dropped whole rather than cut, so the caller sees it as missing.
    return TooLong(text, kMaxTextChars) ? std::nullopt : text;
}

std::optional<OstrellAuthInternal> AppCommunicateData::authRequest() const {
    if (command != kCommandAuthRequest) {
        return std::nullopt;
    }
    OstrellAuthInternal auth{TextOf("scope"), TextOf("state")};
    // The same conditions as in MakeAuthRequest, tested again because the dictionary may come from
    // another program.
    if (!auth.scope || TooLong(auth.scope, kMaxScopeChars) || TooLong(auth.state, kMaxStateChars)) {
        return std::nullopt;
    }
    return auth;
}

std::unique_ptr<SendAuthResp> AppCommunicateData::authResp() const {
    if (command != kCommandAuthAnswer) {
        return nullptr;
    }
    auto resp = std::make_unique<SendAuthResp>();
    resp->state = TextOf("state");
    if (TooLong(resp->state, kMaxStateChars)) {
        return nullptr;
    }
    // The code comes from the record's result, which FromPropertyList has already held within 32
    // bits.
    resp->errCode = result;
    return resp;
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
            // A media message of another type gives no request at all, even when it was read
            // without trouble.
            return nullptr;
        }
        auto show = std::make_unique<ShowMessageFromOstrellReq>();
        show->message = message;
        req = std::move(show);
    } else {
        return nullptr;
    }
    // Set once for the three kinds of request, after the branches that return null.
    req->openID = openID;
    return req;
}

std::unique_ptr<BaseResp> AppCommunicateData::DataToResp() const {
    std::unique_ptr<BaseResp> resp;
    if (command == kCommandAuthAnswer) {
        // Carries the error code alone; a caller that needs the state has to use authResp.
        resp = std::make_unique<SendAuthResp>();
    } else if (command == kCommandSendMessageAnswerIn || command == kCommandSendMessageAnswer) {
        // Both send-answer commands are accepted and give the same kind of answer.
        resp = std::make_unique<SendMessageToOstrellResp>();
    } else {
        return nullptr;
    }
    resp->errCode = result;
    return resp;
}

} // namespace ostrell
