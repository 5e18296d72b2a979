/*
 * Turns a message into a launch URL and an incoming URL back into a message. On the way out the
 * object's type picks a builder, which checks sizes, collects query pairs, puts bulky bytes on the
 * pasteboard through the datastore and lets a shared last step add the session's pairs. On the way
 * in the URL is split, its host and path choose the message type, and a view request is joined
 * with the pasteboard data. The pasteboard holds one large item at a time, so URL and data belong
 * together as a pair.
 */
#include "ZimoApiMessageAndUrlConverter.h"

#include "HostBundleInfo.h"
#include "ZimoApiDatastore.h"
#include "ZimoApiLog.h"
#include "ZimoOpenApiUtility.h"

#include <typeinfo>

using host::ArchiveValue;

namespace {

// Not owned. It is kept per thread, so conversions on different threads do not see each other's
// object.
thread_local const ZimoApiObject* tZimoConversionObject = nullptr;

using Converter = ZimoApiMessageAndUrlConverter;

// Absent text writes no pair at all, while empty text still writes its key.
void ZimoSetText(ZimoQueryItems& query, const char* key, const std::optional<std::string>& text) {
    if (text) {
        query.emplace_back(key, ZimoOpenApiUtility::base64EncodedStringWithUTF8String(*text));
    }
}

void ZimoSetTitle(ZimoQueryItems& query, const ZimoApiObject& object,
                  const std::optional<std::string>& appName) {
    ZimoSetText(query, "title", object.title);
    ZimoSetText(query, "description", object.description);
    ZimoSetText(query, "thirdAppDisplayName", appName);
}

// The pairs that the share builders start from. "callback_type" is written in any case, but
// "callback_name" needs a scheme in the datastore, and an empty app name is passed on as absent so
// that its key is left out.
ZimoQueryItems ZimoCommonQuery(const ZimoApiObject& object) {
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    ZimoQueryItems query = {{"src_type", "app"}, {"version", "1"}, {"callback_type", "scheme"}};
    if (!store.scheme.empty()) {
        query.emplace_back("callback_name", store.scheme);
    }
    ZimoSetTitle(query, object,
                 store.appName.empty() ? std::nullopt : std::optional<std::string>(store.appName));
    return query;
}

// With neither value given, the store still receives an empty dictionary, not the null that clears
// the item.
void ZimoSetLargeData(const std::optional<std::string>& preview, const std::optional<std::string>& file) {
    ArchiveValue dict = ArchiveValue::Dict();
    if (preview) {
        dict.entries["previewimagedata"] = ArchiveValue::Data(*preview);
    }
    if (file) {
        dict.entries["file_data"] = ArchiveValue::Data(*file);
    }
    ZimoApiDatastore::instance().setApiLargeData(dict);
}

// The last step of the share builders. They store their large data before calling it, and the
// pairs added here depend on the session and message type, not on the kind of content.
std::optional<std::string> ZimoFinish(ZimoQueryItems query, uint32_t type) {
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    // Type 4 is a pick response, so this pair tells the app that the share answers its request.
    if (type == 4) {
        query.emplace_back("messagetype", "responsefromapp");
    }
    if (!store.openId.empty()) {
        query.emplace_back("openId", store.openId);
    }
    if (!store.uin.empty()) {
        query.emplace_back("uin", store.uin);
    }
    // The same condition decides which pasteboard setApiLargeData writes to, so the pair tells the
    // app where to look.
    if (ZimoApiDatastore::isZimoSupportApiGeneralPastboard()) {
        query.emplace_back("generalpastboard", "1");
    }
    if (tZimoConversionObject != nullptr) {
        query.emplace_back("cflag", std::to_string(tZimoConversionObject->cflag));
    }
    return ZimoApiURLEncoder::urlWithScheme("mzimoapi", "share", "/to_fri", query);
}

// An absent preview passes, and so does one of exactly 1048576 bytes; one byte more is refused.
bool ZimoPreviewFits(const std::optional<std::string>& preview) {
    if (preview && preview->size() > Converter::kMaxPreviewBytes) {
        ZIMO_API_LOG("param error: preview image data is too big");
        return false;
    }
    return true;
}

std::optional<std::string> ZimoTextURL(const ZimoApiTextObject& object, uint32_t type) {
    if (!object.text || object.text->empty()) {
        ZIMO_API_LOG("param error: text is nil");
        return std::nullopt;
    }
    // The limit applies to the text before base64 and counts UTF-16 units: 768 emoji of two units
    // each make 1536 and pass, 769 make 1538 and fail.
    if (Converter::textLength(*object.text) > Converter::kMaxText) {
        ZIMO_API_LOG("param error: text is too long");
        return std::nullopt;
    }
    ZimoQueryItems query = ZimoCommonQuery(object);
    query.emplace_back("file_type", "text");
    // Text travels in the URL itself, whereas the file builders put their "file_data" in the
    // pasteboard dictionary.
    query.emplace_back("file_data", ZimoOpenApiUtility::base64EncodedStringWithUTF8String(*object.text));
    // An earlier share's picture must not travel with this text.
    ZimoApiDatastore::instance().clearApiLargeData();
    return ZimoFinish(std::move(query), type);
}

// Builds the URL for images and plain files, which differ just in "file_type" and log wording. The
// checks all come before ZimoSetLargeData, so a refused object leaves the pasteboard untouched.
std::optional<std::string> ZimoFileURL(const ZimoApiExtendObject& object, uint32_t type, bool picture) {
    if (!object.data || object.data->empty()) {
        ZIMO_API_LOG(picture ? "param error: image data is nil" : "param error: data is nil");
        return std::nullopt;
    }
    if (object.data->size() > Converter::kMaxFileBytes) {
        ZIMO_API_LOG(picture ? "param error: image data is too big" : "param error: data is too big");
        return std::nullopt;
    }
    if (!ZimoPreviewFits(object.previewImageData)) {
        return std::nullopt;
    }
    ZimoQueryItems query = ZimoCommonQuery(object);
    query.emplace_back("file_type", picture ? "img" : "file");
    query.emplace_back("objectlocation", "pasteboard");
    ZimoSetLargeData(object.previewImageData, object.data);
    return ZimoFinish(std::move(query), type);
}

std::optional<std::string> ZimoLinkURL(const ZimoApiURLObject& object, uint32_t type) {
    if (!ZimoPreviewFits(object.previewImageData)) {
        return std::nullopt;
    }
    if (!object.title || object.title->empty()) {
        ZIMO_API_LOG("param error: title is nil");
        return std::nullopt;
    }
    const std::string url = object.url.value_or("");
    if (url.empty()) {
        ZIMO_API_LOG("param error: url is nil");
        return std::nullopt;
    }
    // Measured before base64, so the encoded value in the query may be longer than 512 characters.
    if (Converter::textLength(url) > Converter::kMaxURL) {
        ZIMO_API_LOG("param error: url is too long");
        return std::nullopt;
    }
    static const char* const kKinds[] = {"url", "audio", "video", "news"};
    const int32_t kind = object.targetContentType;
    ZimoQueryItems query = ZimoCommonQuery(object);
    // The kind comes from targetContentType, not from the class: 2 gives "video", 7 gives
    // "unknown", and an audio object whose field is 0 goes out as "url". The range test also keeps
    // a negative value from indexing the table.
    query.emplace_back("file_type", kind >= 0 && kind <= 3 ? kKinds[kind] : "unknown");
    query.emplace_back("url", ZimoOpenApiUtility::base64EncodedStringWithUTF8String(url));
    query.emplace_back("objectlocation", "pasteboard");
    ZimoSetText(query, "previewimageUrl", object.previewImageURL);
    // flashURL is read from the audio and video types, hence the casts. For other links flash
    // stays absent and ZimoSetText writes no "flashurl".
    std::optional<std::string> flash;
    if (const auto* audio = dynamic_cast<const ZimoApiAudioObject*>(&object)) {
        flash = audio->flashURL;
    } else if (const auto* video = dynamic_cast<const ZimoApiVideoObject*>(&object)) {
        flash = video->flashURL;
    }
    ZimoSetText(query, "flashurl", flash);
    ZimoSetLargeData(object.previewImageData, std::nullopt);
    return ZimoFinish(std::move(query), type);
}

std::optional<std::string> ZimoCommonURL(const ZimoApiCommonContentObject& object, uint32_t type) {
    // A preview is required here, unlike in the other builders, along with at least one text or
    // picture.
    if (!object.previewImageData || object.previewImageData->empty() ||
        (object.textArray.empty() && object.pictureDataArray.empty())) {
        ZIMO_API_LOG("param error: image data is nil");
        return std::nullopt;
    }
    if (!ZimoPreviewFits(object.previewImageData)) {
        return std::nullopt;
    }
    // Texts and pictures are held in arrays, but at most one of each is accepted. The loops below
    // therefore check one entry at most.
    if ((object.title && Converter::textLength(*object.title) > Converter::kMaxTitle) ||
        object.textArray.size() > 1 || object.pictureDataArray.size() > 1) {
        return std::nullopt;
    }
    for (const std::string& text : object.textArray) {
        if (Converter::textLength(text) > Converter::kMaxText) {
            return std::nullopt;
        }
    }
    for (const std::string& picture : object.pictureDataArray) {
        if (picture.size() > Converter::kMaxFileBytes) {
            return std::nullopt;
        }
    }
    // The whole content becomes one archive stored under "file_data". toDictionary already puts
    // the preview in it, which is why ZimoSetLargeData gets no separate one. Archiving comes
    // before the store is touched, so a failure changes nothing there.
    const auto archive = host::WriteKeyedArchive(object.toDictionary());
    if (!archive) {
        return std::nullopt;
    }
    ZimoQueryItems query = ZimoCommonQuery(object);
    query.emplace_back("file_type", "common");
    query.emplace_back("objectlocation", "pasteboard");
    ZimoSetLargeData(std::nullopt, archive);
    return ZimoFinish(std::move(query), type);
}

// Builds a chat URL, not a share URL. It skips ZimoFinish, so no "openId", "cflag" or
// "messagetype" is added, and "uin" is the object's own value, not the one in the datastore.
std::optional<std::string> ZimoPARLURL(const ZimoApiPARLObject& object) {
    if (!object.uin || object.uin->empty()) {
        ZIMO_API_LOG("param error: uin is nil");
        return std::nullopt;
    }
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    ZimoQueryItems query = {
        {"chat_type", "parl"}, {"src_type", "app"}, {"version", "1"}, {"uin", *object.uin}};
    // Here the callback type is written only together with a callback name, while ZimoCommonQuery
    // writes the type in any case.
    if (!store.scheme.empty()) {
        query.emplace_back("callback_type", "scheme");
        query.emplace_back("callback_name", store.scheme);
    }
    const std::string shown = host::BundleInfoString("CFBundleDisplayName").value_or("返回");
    query.emplace_back("thirdAppDisplayName", ZimoOpenApiUtility::base64EncodedStringWithUTF8String(shown));
    // The app name is passed as absent because "thirdAppDisplayName" was written just above from
    // the bundle; passing it would add the key twice.
    ZimoSetTitle(query, object, std::nullopt);
    return ZimoApiURLEncoder::urlWithScheme("mzimoparl", "im", "/chat", query);
}

std::optional<std::string> ZimoBase64Text(const ZimoApiURLDecoder& decoder, const char* key) {
    const std::string* value = decoder.value(key);
    return value != nullptr ? ZimoOpenApiUtility::UTF8StringWithBase64String(*value) : std::nullopt;
}

// The object of a view request.
std::shared_ptr<ZimoApiObject> ZimoObjectOfView(const ZimoApiURLDecoder& decoder) {
    const std::string* fileType = decoder.value("file_type");
    if (fileType == nullptr) {
        return nullptr;
    }
    // Read once for the branches below. When there is no stored item or no such key, largeBytes
    // gives nullopt and the field stays absent, yet the object is still built.
    const auto large = ZimoApiDatastore::instance().getApiLargeData();
    const auto largeBytes = [&large](const char* key) -> std::optional<std::string> {
        const std::string* bytes = large ? large->FindData(key) : nullptr;
        return bytes != nullptr ? std::optional<std::string>(*bytes) : std::nullopt;
    };
    std::shared_ptr<ZimoApiObject> object;
    const std::string& type = *fileType;
    if (type == "text") {
        object = ZimoApiTextObject::objectWithText(ZimoBase64Text(decoder, "file_data"));
    } else if (type == "img" || type == "image" || type == "file") {
        std::shared_ptr<ZimoApiExtendObject> file;
        if (type == "file") {
            file = std::make_shared<ZimoApiExtendObject>();
        } else {
            file = std::make_shared<ZimoApiImageObject>();
        }
        file->data = largeBytes("file_data");
        file->previewImageData = largeBytes("previewimagedata");
        object = file;
    } else if (type == "audio" || type == "video" || type == "news" || type == "url") {
        std::shared_ptr<ZimoApiURLObject> link;
        if (type == "audio") {
            link = std::make_shared<ZimoApiAudioObject>();
            link->targetContentType = 1;
        } else if (type == "video") {
            link = std::make_shared<ZimoApiVideoObject>();
            link->targetContentType = 2;
        } else if (type == "news") {
            link = std::make_shared<ZimoApiNewsObject>();
            link->targetContentType = 3;
        } else {
            link = std::make_shared<ZimoApiURLObject>();
        }
        link->url = ZimoBase64Text(decoder, "url");
        link->previewImageData = largeBytes("previewimagedata");
        object = link;
    } else if (type == "common") {
        // For this type the pasteboard dictionary itself holds the object's keys. Returning here
        // skips the title and description taken from the URL below.
        return large ? ZimoApiCommonContentObject::objectWithDictionary(*large) : nullptr;
    } else {
        return nullptr;
    }
    object->title = ZimoBase64Text(decoder, "title");
    object->description = ZimoBase64Text(decoder, "description");
    return object;
}

} // namespace

std::optional<std::string> ZimoApiURLEncoder::urlWithScheme(const std::string& scheme,
                                                            const std::string& host, const std::string& path,
                                                            const ZimoQueryItems& query) {
    if (scheme.empty()) {
        return std::nullopt;
    }
    std::string url = scheme + "://" + host + path;
    for (size_t i = 0; i < query.size(); ++i) {
        url += (i == 0 ? "?" : "&") + query[i].first + "=" + query[i].second;
    }
    return url;
}

std::optional<ZimoApiURLDecoder> ZimoApiURLDecoder::decoderWithUrl(const std::string& url) {
    const size_t colon = url.find("://");
    if (url.empty() || colon == std::string::npos) {
        return std::nullopt;
    }
    ZimoApiURLDecoder decoder;
    decoder.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);
    // The order of the cuts matters: the fragment goes first so that it cannot end up in a query
    // value, then the query, so that a "/" inside it is not taken for the start of the path.
    const size_t fragment = rest.find('#');
    if (fragment != std::string::npos) {
        rest.resize(fragment);
    }
    std::string query;
    const size_t mark = rest.find('?');
    if (mark != std::string::npos) {
        query = rest.substr(mark + 1);
        rest.resize(mark);
    }
    const size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes all of rest as the host.
    decoder.host = rest.substr(0, slash);
    decoder.path = slash == std::string::npos ? std::string() : rest.substr(slash);
    size_t start = 0;
    // "a=1&b&c=2=3" gives the pairs (a, 1) and (c, 2=3). The last part ends at 11, the query's
    // size, so start becomes 12 and the loop stops. A trailing "&" yields one empty part, which is
    // skipped for want of "=".
    while (start <= query.size() && !query.empty()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        const size_t eq = part.find('=');
        if (eq != std::string::npos) {
            // Splitting at the first "=" keeps the padding at the end of a base64 value.
            decoder.queryItem.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        }
        start = end + 1;
    }
    return decoder;
}

// The result points into queryItem, so it is valid only while the decoder lives and its pairs are
// not changed.
const std::string* ZimoApiURLDecoder::value(const std::string& key) const {
    for (const auto& [k, v] : queryItem) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

size_t ZimoApiMessageAndUrlConverter::textLength(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        // Continuation bytes are skipped, so each character counts at its lead byte. A lead byte
        // from 0xF0 up starts a character beyond U+FFFF, which takes two UTF-16 units: "aé😀" is 7
        // bytes and counts 1 + 1 + 2 = 4.
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// The pointer is kept until the next call on this thread, and ZimoFinish reads through it. The
// object must outlive the conversion, and the caller passes null before it goes away.
void ZimoApiMessageAndUrlConverter::setCurrentConversionObject(const ZimoApiObject* object) {
    tZimoConversionObject = object;
}

std::optional<std::string> ZimoApiMessageAndUrlConverter::urlWithMessage(const ZimoApiMessage* message) {
    if (message == nullptr) {
        return std::nullopt;
    }
    const ZimoApiObject* object = message->object.get();
    if (object == nullptr) {
        ZIMO_API_LOG("param error: object is nil");
        return std::nullopt;
    }
    // Title and description are checked here once for every type, before a builder can touch the
    // pasteboard.
    if (object->title && textLength(*object->title) > kMaxTitle) {
        ZIMO_API_LOG("param error: title is too long");
        return std::nullopt;
    }
    if (object->description && textLength(*object->description) > kMaxDescription) {
        ZIMO_API_LOG("param error: description is too long");
        return std::nullopt;
    }
    // typeid matches the exact class, so a class derived from one of these is not sent as its
    // base. Links are matched by dynamic_cast instead, since audio, video and news objects share
    // one builder. A type without a case gives nullopt.
    const std::type_info& kind = typeid(*object);
    if (kind == typeid(ZimoApiTextObject)) {
        return ZimoTextURL(static_cast<const ZimoApiTextObject&>(*object), message->type);
    }
    if (kind == typeid(ZimoApiExtendObject) || kind == typeid(ZimoApiImageObject)) {
        return ZimoFileURL(static_cast<const ZimoApiExtendObject&>(*object), message->type,
                           kind == typeid(ZimoApiImageObject));
    }
    if (const auto* link = dynamic_cast<const ZimoApiURLObject*>(object)) {
        return ZimoLinkURL(*link, message->type);
    }
    if (kind == typeid(ZimoApiCommonContentObject)) {
        return ZimoCommonURL(static_cast<const ZimoApiCommonContentObject&>(*object), message->type);
    }
    if (kind == typeid(ZimoApiPARLObject)) {
        return ZimoPARLURL(static_cast<const ZimoApiPARLObject&>(*object));
    }
    return std::nullopt;
}

std::shared_ptr<ZimoApiMessage> ZimoApiMessageAndUrlConverter::messageWithUrl(const std::string& url) {
    const auto decoder = ZimoApiURLDecoder::decoderWithUrl(url);
    // A URL without a single key=value pair is refused, even for "/pick", which reads none of
    // them.
    if (!decoder || decoder->host.empty() || decoder->queryItem.empty()) {
        return nullptr;
    }
    if (decoder->host == "request_from_zimo") {
        if (decoder->path == "/pick") {
            return ZimoApiMessage::messageWithObject(nullptr, 3);
        }
        if (decoder->path == "/view") {
            // An unknown or missing "file_type" still gives a message of type 1, but with a null
            // object, so callers have to check it.
            return ZimoApiMessage::messageWithObject(ZimoObjectOfView(*decoder), 1);
        }
        return nullptr;
    }
    // "error" and "error_extend_info" are taken as they stand, while the description is base64.
    // Missing keys leave their fields unset, and the message is returned all the same.
    if (decoder->host == "response_from_zimo") {
        auto result = std::make_shared<ZimoApiResultObject>();
        if (const std::string* error = decoder->value("error")) {
            result->error = *error;
        }
        result->errorDescription = ZimoBase64Text(*decoder, "error_description");
        if (const std::string* extend = decoder->value("error_extend_info")) {
            result->extendInfo = *extend;
        }
        return ZimoApiMessage::messageWithObject(result, 6);
    }
    return nullptr;
}

std::shared_ptr<ZimoApiMessage>
ZimoApiMessageAndUrlConverter::messageWithUrlUsedClipboard(const std::string& url) {
    const auto decoder = ZimoApiURLDecoder::decoderWithUrl(url);
    const std::string* need = decoder ? decoder->value("NeedToGetData") : nullptr;
    // Just the exact text "true" counts. The URL's host and path play no part here, and the
    // message comes from the pasteboard, not from the query.
    if (need == nullptr || *need != "true") {
        return nullptr;
    }
    return ZimoApiDatastore::instance().getApiMessage();
}
