/*
 * Sends messages to the app by turning them into URLs and opening them, and turns URLs coming back
 * into requests and responses for a delegate. A link message with a picture address but no picture
 * bytes takes a detour: sendMessage posts a one-shot task and answers kZimoSendPreviewPending, and
 * the task fetches the picture and calls sendMessage again. One task may exist at a time: the slot
 * says which, the owning pointer beside it keeps it alive, and its destructor frees the slot.
 * Other than for PARL messages, the datastore's scheme must be set before sending, which
 * registerPluginWithId does.
 */
#include "ZimoApi.h"

#include "CorvaneRequest.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostRunLoop.h"
#include "OstrellPicture.h"
#include "ZimoApiDatastore.h"
#include "ZimoApiLog.h"
#include "ZimoApiMessageAndUrlConverter.h"
#include "ZimoOpenApiUtility.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <typeinfo>

// A one-shot job that fetches a link message's preview picture before the message is sent.
class ZimoApiTask : public CorvaneRequestDelegate {
public:
    explicit ZimoApiTask(std::shared_ptr<ZimoApiMessage> message) : mUrlMsg(std::move(message)) {}
    ~ZimoApiTask() override;
    virtual void main() = 0;

protected:
    // Sends the message again (without a second fetch), then ends the task.
    void resendShareMessage();
    // After kPreviewTimeoutSeconds the request is dropped and the message sent as it is.
    void armTimeout(const char* what);

    // Shared with the sender until resendShareMessage moves it out. main and the request callbacks
    // read it unchecked, so none of them may run after that.
    std::shared_ptr<ZimoApiMessage> mUrlMsg;
    std::unique_ptr<CorvaneRequest> mRequest;
    uint64_t mTimeout = 0; // the armed time-out's number; 0 when none is pending
};

namespace {

// The task allowed to run; null when free.
std::atomic<ZimoApiTask*> gZimoTaskSlot{nullptr};
// Owns the task in the slot until it has resent its message.
std::unique_ptr<ZimoApiTask> gZimoTask;
// Counted up before use, so a real number is never 0, the mark for "none pending". It runs across
// tasks: a late timer of a dead task cannot match a new task that happens to sit at the same
// address.
uint64_t gZimoTimeoutSerial = 0;

// Picture bytes by their signature: PNG, JPEG, GIF.
bool ZimoLooksLikePicture(const std::string& bytes) {
    // compare cuts the range to the string's length, so an empty or too short answer just differs
    // and nothing is read past its end.
    return bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 || bytes.compare(0, 3, "\xFF\xD8\xFF") == 0 ||
           bytes.compare(0, 4, "GIF8") == 0;
}

// Fetches the picture from the link's own address into previewImageData. Success, failure and
// time-out all end in resendShareMessage, so a missing picture does not hold the message back.
class ZimoApiTaskDownloadURLObjectPreviewData : public ZimoApiTask {
public:
    using ZimoApiTask::ZimoApiTask;

    void main() override {
        auto* link = dynamic_cast<ZimoApiURLObject*>(mUrlMsg->object.get());
        // Looked at again here because main runs a turn after sendMessage and the sender still
        // shares the message.
        if (link == nullptr || !link->previewImageURL) {
            resendShareMessage();
            return;
        }
        mRequest = std::make_unique<CorvaneRequest>(CorvaneParams{}, "GET", this, *link->previewImageURL);
        mRequest->connect();
        armTimeout("preview fetch timed out");
    }

    // The answer is a picture, so it is taken as raw bytes in didLoadRawResponse.
    bool wantsParsedAnswer() const override { return false; }

    void didLoadRawResponse(CorvaneRequest&, const std::string& raw) override {
        auto* link = dynamic_cast<ZimoApiURLObject*>(mUrlMsg->object.get());
        // An answer can arrive and still be something else, such as an error page; such bytes are
        // logged and left out of the message.
        if (link != nullptr && ZimoLooksLikePicture(raw)) {
            link->previewImageData = raw;
        } else {
            ZIMO_API_LOG("preview fetch gave no picture (%zu bytes)", raw.size());
        }
        resendShareMessage();
    }

    void didFailWithError(CorvaneRequest&, const CorvaneError& error) override {
        ZIMO_API_LOG("preview fetch failed: %lld", static_cast<long long>(error.code));
        resendShareMessage();
    }
};

// The picture fitted into a box of width x height the way a share's small preview is cut: the
// shorter side scaled to the box (never enlarged), the rest cut off evenly at both ends. A
// picture that already fits is returned as it is.
std::optional<ostrell::Picture> ZimoScaleSizeToFill(const ostrell::Picture& picture, uint32_t width,
                                                    uint32_t height) {
    // Guards the divisions by a side's length below and leaves the caller without a picture.
    if (picture.width == 0 || picture.height == 0) {
        return std::nullopt;
    }
    if (picture.width <= width && picture.height <= height) {
        return picture;
    }
    // The shorter side sets the factor. For 1000 x 500 in a 140 box it is 140.01 / 500.01, about
    // 0.28, which gives 280 x 140; the cut then takes 70 columns off each end.
    const double factor = picture.width < picture.height ? (width + 0.01) / (picture.width + 0.01)
                                                         : (height + 0.01) / (picture.height + 0.01);
    ostrell::Picture scaled = picture;
    // A long thin picture can exceed the box with a factor above 1: 1000 x 100 in a 140 box gives
    // about 1.4. It is not enlarged, just cut to 140 x 100.
    if (factor < 1) {
        const auto side = [factor](uint32_t length) {
            // Adding 0.5 rounds to the nearest pixel, as the cast drops the fraction; the lower
            // bound of 1 keeps a side from vanishing.
            return std::max<uint32_t>(1, static_cast<uint32_t>(length * factor + 0.5));
        };
        scaled = ostrell::ScalePicture(picture, side(picture.width), side(picture.height));
    }
    const uint32_t canvasWidth = std::min(scaled.width, width);
    const uint32_t canvasHeight = std::min(scaled.height, height);
    ostrell::Picture canvas;
    canvas.width = canvas.sourceWidth = canvasWidth;
    canvas.height = canvas.sourceHeight = canvasHeight;
    // Three bytes a pixel, rows without padding. The cast comes first so that the product is
    // formed in size_t, not in 32 bits.
    canvas.rgb.resize(static_cast<size_t>(canvasWidth) * canvasHeight * 3);
    // With an odd surplus the spare pixel is cut at the right or the bottom: 5 columns too many
    // means 2 off the left and 3 off the right.
    const uint32_t left = (scaled.width - canvasWidth) / 2;
    const uint32_t top = (scaled.height - canvasHeight) / 2;
    for (uint32_t row = 0; row < canvasHeight; ++row) {
        // Skips the rows above the cut, then the columns left of it. In a 280 pixel wide picture
        // with top 0 and left 70, row 1 starts at byte (280 + 70) * 3 = 1050.
        const uint8_t* from =
            scaled.rgb.data() + ((static_cast<size_t>(top) + row) * scaled.width + left) * 3;
        std::copy(from, from + static_cast<size_t>(canvasWidth) * 3,
                  canvas.rgb.begin() + static_cast<ptrdiff_t>(row) * canvasWidth * 3);
    }
    return canvas;
}

// Puts a link message's preview picture on the connect service, which answers with its address,
// so that the app fetches a small picture rather than being handed the bytes.
class ZimoApiTaskUploadURLObjectPreviewData : public ZimoApiTask {
public:
    using ZimoApiTask::ZimoApiTask;

    // Decodes, fits and re-encodes the picture before posting it. Each step that gives nothing
    // sends the message at once instead of starting a request.
    void main() override {
        auto* link = dynamic_cast<ZimoApiURLObject*>(mUrlMsg->object.get());
        if (link == nullptr || !link->previewImageData) {
            resendShareMessage();
            return;
        }
        const auto picture = ostrell::DecodePicture(*link->previewImageData);
        if (!picture) {
            // Bytes that do not decode are taken off the message, so the app is not handed a
            // broken picture.
            link->previewImageData.reset();
            resendShareMessage();
            return;
        }
        const auto fitted = ZimoScaleSizeToFill(*picture, kZimoUploadSide, kZimoUploadSide);
        const auto jpeg = fitted ? ostrell::EncodeJpeg(*fitted, 0.8) : std::nullopt;
        const auto base = host::BundleInfoString("ZimoConnectURL");
        // Here the picture did decode, so the message keeps its original bytes and goes out with
        // them.
        if (!jpeg || !base || base->empty()) {
            resendShareMessage();
            return;
        }
        // The bundle's address may end with a slash or not; one slash is put between it and the
        // path either way.
        const std::string url =
            *base + (base->back() == '/' ? "" : "/") + "zimoconnectopen/upload_share_image";
        mRequest =
            std::make_unique<CorvaneRequest>(CorvaneParams{{"share_image", *jpeg, true}}, "POST", this, url);
        mRequest->connect();
        armTimeout("preview upload timed out");
    }

    void didLoad(CorvaneRequest&, const Json::Value* result, const std::string&) override {
        auto* link = dynamic_cast<ZimoApiURLObject*>(mUrlMsg->object.get());
        if (link != nullptr && result != nullptr && result->isObject()) {
            // The expected answer is {"result": {"url": "..."}}. Reading through the const value
            // gives null for an absent member and adds nothing; inner is checked to be an object
            // before get, which JsonCpp does not allow on a string or a number.
            const Json::Value& inner = (*result)["result"];
            const Json::Value url = inner.isObject() ? inner.get("url", Json::Value()) : Json::Value();
            if (url.isString()) {
                // Any other answer leaves the link's earlier preview address in place, and the
                // message is still sent.
                link->previewImageURL = url.asString();
            }
        }
        resendShareMessage();
    }

    void didFailWithError(CorvaneRequest&, const CorvaneError& error) override {
        ZIMO_API_LOG("preview upload failed: %lld", static_cast<long long>(error.code));
        resendShareMessage();
    }

private:
    static constexpr uint32_t kZimoUploadSide = 140;
};

// Claims the slot for task and runs it at the next turn of the run loop; false when another task
// holds the slot.
bool ZimoPostTask(std::unique_ptr<ZimoApiTask> task) {
    ZimoApiTask* expected = nullptr;
    // Claiming and testing are one step. When the claim fails, the refused task is destroyed on
    // return, and its destructor leaves the slot alone because another task's address is in it.
    if (!gZimoTaskSlot.compare_exchange_strong(expected, task.get())) {
        return false;
    }
    ZimoApiTask* raw = task.get();
    gZimoTask = std::move(task);
    // main waits for the next turn, so sendMessage has answered kZimoSendPreviewPending before the
    // request starts. The raw pointer is compared with the slot before it is used, as the task may
    // be gone by then.
    host::PerformOnMainThread([raw]() {
        if (gZimoTaskSlot.load() == raw) {
            raw->main();
        }
    });
    return true;
}

// Compares the object's dynamic class, so a derived class does not match, unlike with
// dynamic_cast.
bool ZimoIsExactly(const ZimoApiObject& object, const std::type_info& kind) {
    return typeid(object) == kind;
}

std::optional<std::string> ZimoBundleFile(const std::string& name) {
    const int fd = host::OpenRegularFileBelow(host::BundleDirectory(), name, O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // Stops at the end of the file, on a read error, or when the next block would take the
        // total over 4 MiB.
        if (got <= 0 || bytes.size() + static_cast<size_t>(got) > 4 * 1024 * 1024) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    // An empty file counts as absent, which lets registerPluginWithId go on to its next choice.
    return bytes.empty() ? std::nullopt : std::optional<std::string>(bytes);
}

} // namespace

ZimoApiTask::~ZimoApiTask() {
    ZimoApiTask* self = this;
    // Frees the slot if this task holds it. The exchange needs a variable for the expected value
    // because it writes the slot's content there on a mismatch.
    gZimoTaskSlot.compare_exchange_strong(self, nullptr);
}

// The text is kept as a bare pointer until the delay is over, so it must live that long; the
// callers pass literals.
void ZimoApiTask::armTimeout(const char* what) {
    const uint64_t serial = mTimeout = ++gZimoTimeoutSerial;
    host::PerformAfterDelay(ZimoApi::kPreviewTimeoutSeconds, [this, serial, what]() {
        // The order matters: the timer may outlive the task, so the slot must confirm that the
        // task is alive before mTimeout is read.
        if (gZimoTaskSlot.load() == this && mTimeout == serial) {
            ZIMO_API_LOG("%s", what);
            // Dropped before the resend gives up the message the request's callbacks read. This
            // runs from the timer and not from such a callback, so the request can be destroyed on
            // the spot.
            mRequest.reset();
            resendShareMessage();
        }
    });
}

void ZimoApiTask::resendShareMessage() {
    // Disarms the pending timer, whose number no longer matches.
    mTimeout = 0;
    // Moving the message out makes a second call find null and send nothing.
    std::shared_ptr<ZimoApiMessage> message = std::move(mUrlMsg);
    if (message && dynamic_cast<ZimoApiURLObject*>(message->object.get()) != nullptr) {
        // The mark keeps sendMessage from posting another fetch. Without it, a message whose
        // picture did not come would be refused as kZimoSendPreviewBusy, since this task still
        // holds the slot.
        message->setAssociatedTask(this);
        ZimoApi::sendMessage(message);
        // The task is about to be destroyed while the sender may keep the message, so the pointer
        // must not stay in it.
        message->setAssociatedTask(nullptr);
    }
    // Ends at the next turn: this may run inside its own request's callback.
    host::PerformOnMainThread([this]() {
        if (gZimoTask.get() == this) {
            gZimoTask.reset();
        }
    });
}

bool ZimoApi::uploadPreview(std::shared_ptr<ZimoApiMessage> message) {
    if (message == nullptr || dynamic_cast<ZimoApiURLObject*>(message->object.get()) == nullptr) {
        return false;
    }
    return ZimoPostTask(std::make_unique<ZimoApiTaskUploadURLObjectPreviewData>(std::move(message)));
}

// Stays true for a moment after the message was resent, until the task is destroyed at the next
// turn.
bool ZimoApi::previewTaskAlive() {
    return gZimoTaskSlot.load() != nullptr;
}

bool ZimoApi::isZimoInstalled() {
    return ZimoOpenApiUtility::canOpenURL("mzimo://");
}

bool ZimoApi::isZimoSupportApi() {
    return ZimoOpenApiUtility::canOpenURL("mzimoapi://");
}

bool ZimoApi::isZimoSupportApiForPARL() {
    return ZimoOpenApiUtility::canOpenURL("mzimoparl://");
}

std::string ZimoApi::getZimoInstallURL() {
    return host::BundleInfoString("ZimoInstallURL").value_or("");
}

bool ZimoApi::openZimoApp() {
    return ZimoOpenApiUtility::openURL("mzimo://sourceScheme=" + ZimoApiDatastore::instance().scheme) == 0;
}

std::shared_ptr<ZimoApiMessage> ZimoApi::handleOpenURL(const std::string& url) {
    return ZimoApiMessageAndUrlConverter::messageWithUrl(url);
}

std::optional<std::vector<ZimoApiAdItem>> ZimoApi::getAdItemArray() {
    return ZimoApiDatastore::instance().getAdItemArray();
}

void ZimoApi::registerZimoConnectAppId(const std::string& appId) {
    ZimoApiDatastore::instance().appId = appId;
}

void ZimoApi::registerZimoConnectOpenId(const std::string& openId) {
    ZimoApiDatastore::instance().openId = openId;
}

void ZimoApi::registerZimoUin(const std::string& uin) {
    ZimoApiDatastore::instance().uin = uin;
}

void ZimoApi::registerPluginWithId(const std::string& id) {
    ZimoPluginMetadata record;
    record.ApiVersion = 1;
    record.scheme = id;
    record.bundleIdentifier = host::BundleInfoString("CFBundleIdentifier").value_or("");
    record.version = host::BundleInfoString("CFBundleVersion").value_or("");
    record.displayName = host::BundleInfoString("CFBundleDisplayName").value_or("");
    ZimoApiDatastore& store = ZimoApiDatastore::instance();
    store.appName = record.displayName;
    std::vector<std::string> icons;
    const host::PlistValue* info = host::BundleInfo();
    // The first key that yields a name wins and the later ones are not read. Its value may be a
    // single string or an array of strings.
    for (const char* key : {"CFBundleIconFiles", "Icon files", "CFBundleIconFile", "Icon file"}) {
        const host::PlistValue* value = info != nullptr ? info->Find(key) : nullptr;
        if (value == nullptr) {
            continue;
        }
        if (const std::string* one = value->AsString(); one != nullptr && !one->empty()) {
            icons.push_back(*one);
        } else if (const auto* list = value->AsArray()) {
            for (const host::PlistValue& item : *list) {
                if (const std::string* name = item.AsString()) {
                    icons.push_back(*name);
                }
            }
        }
        if (!icons.empty()) {
            break;
        }
    }
    for (const std::string& name : icons) {
        // Counts the pictures read, not the names tried: if the first of three files is missing,
        // the second and third are taken.
        if (record.iconFiles.size() >= 2) {
            break;
        }
        // The file layer refuses absolute names and "..": the names come from data.
        if (auto bytes = ZimoBundleFile(name)) {
            record.iconFiles[name] = std::move(*bytes);
        }
    }
    if (record.iconFiles.empty()) {
        if (auto bytes = ZimoBundleFile("icon.png")) {
            record.iconFiles["icon.png"] = std::move(*bytes);
        }
    }
    store.registerWithMetadata(record);
    // Set whatever the registration above returned, so sending works even when the plugin
    // pasteboard could not be had.
    store.scheme = id;
}

// Title and address are required; description and preview picture are optional and checked just
// for size. A value exactly at its limit passes.
bool ZimoApi::checkZimoApiURLMessage(const ZimoApiMessage* message) {
    if (message == nullptr) {
        return false;
    }
    const auto* link = dynamic_cast<const ZimoApiURLObject*>(message->object.get());
    if (link == nullptr) {
        ZIMO_API_LOG("param error: object is nil");
        return false;
    }
    using Converter = ZimoApiMessageAndUrlConverter;
    if (link->title && Converter::textLength(*link->title) > Converter::kMaxTitle) {
        ZIMO_API_LOG("param error: title is too long");
        return false;
    }
    if (link->description && Converter::textLength(*link->description) > Converter::kMaxDescription) {
        ZIMO_API_LOG("param error: description is too long");
        return false;
    }
    if (link->previewImageData && link->previewImageData->size() > Converter::kMaxPreviewBytes) {
        ZIMO_API_LOG("param error: preview image data is too big");
        return false;
    }
    if (!link->title || link->title->empty()) {
        ZIMO_API_LOG("param error: title is nil");
        return false;
    }
    const std::string url = link->url.value_or("");
    if (url.empty()) {
        ZIMO_API_LOG("param error: url is nil");
        return false;
    }
    if (Converter::textLength(url) > Converter::kMaxURL) {
        ZIMO_API_LOG("param error: url is too long");
        return false;
    }
    return true;
}

// The checks run in a fixed order and the first that fails gives the code, so a missing app is
// reported before a missing scheme or a bad object.
int32_t ZimoApi::sendMessage(std::shared_ptr<ZimoApiMessage> message) {
    if (!message) {
        return kZimoSendNoObject;
    }
    const ZimoApiObject* object = message->object.get();
    // A PARL message skips the install, scheme and type checks. If its URL cannot be made or
    // opened, the install page is opened instead, and that also answers kZimoSendOk.
    if (object != nullptr && dynamic_cast<const ZimoApiPARLObject*>(object) != nullptr) {
        const auto url = ZimoApiMessageAndUrlConverter::urlWithMessage(message.get());
        if (url && ZimoOpenApiUtility::openURL(*url) == 0) {
            return kZimoSendOk;
        }
        const std::string store = getZimoInstallURL();
        if (!store.empty() && ZimoOpenApiUtility::openURL(store) == 0) {
            return kZimoSendOk;
        }
        // Nothing opened: the caller hears it rather than waiting for a chat that never comes.
        return kZimoSendOpenFailed;
    }
    if (!isZimoInstalled()) {
        return kZimoSendNotInstalled;
    }
    if (!isZimoSupportApi()) {
        return kZimoSendApiUnsupported;
    }
    if (ZimoApiDatastore::instance().scheme.empty()) {
        return kZimoSendNoScheme;
    }
    // sendReq uses type 5; sendResp uses 2 for a result and 4 for requested content.
    if (message->type != 2 && message->type != 4 && message->type != 5) {
        ZIMO_API_LOG("parame error: illegal message type");
        return kZimoSendBadType;
    }
    if (object == nullptr) {
        ZIMO_API_LOG("param error: nil object");
        return kZimoSendNoObject;
    }
    const auto* link = dynamic_cast<const ZimoApiURLObject*>(object);
    // Text, extend and image objects must be of exactly these classes, while link and common
    // content objects may be of derived ones.
    const bool sendable = ZimoIsExactly(*object, typeid(ZimoApiTextObject)) ||
                          ZimoIsExactly(*object, typeid(ZimoApiExtendObject)) ||
                          ZimoIsExactly(*object, typeid(ZimoApiImageObject)) || link != nullptr ||
                          dynamic_cast<const ZimoApiCommonContentObject*>(object) != nullptr;
    if (!sendable) {
        ZIMO_API_LOG("param error: illegal object type");
        return kZimoSendBadObject;
    }
    if (link != nullptr) {
        if (!checkZimoApiURLMessage(message.get())) {
            return kZimoSendBadObject;
        }
        // A fetch is needed when the link has an address but no bytes. A message resent by its
        // task is let through, with or without a picture.
        if (!message->isAssociatedWithTask() && link->previewImageURL && !link->previewImageURL->empty() &&
            !link->previewImageData) {
            if (!ZimoPostTask(std::make_unique<ZimoApiTaskDownloadURLObjectPreviewData>(message))) {
                ZIMO_API_LOG("param error: another preview is being fetched");
                return kZimoSendPreviewBusy;
            }
            return kZimoSendPreviewPending;
        }
    }
    // The converter gets a bare pointer to an object the message owns, so it is set for this one
    // conversion and cleared right after.
    ZimoApiMessageAndUrlConverter::setCurrentConversionObject(object);
    const auto url = ZimoApiMessageAndUrlConverter::urlWithMessage(message.get());
    ZimoApiMessageAndUrlConverter::setCurrentConversionObject(nullptr);
    if (!url) {
        ZIMO_API_LOG("param error: illegal object param");
        return kZimoSendBadObject;
    }
    return ZimoOpenApiUtility::openURL(*url) == 0 ? kZimoSendOk : kZimoSendOpenFailed;
}

std::shared_ptr<SendMessageToZimoReq>
SendMessageToZimoReq::reqWithContent(std::shared_ptr<ZimoApiObject> message) {
    auto req = std::make_shared<SendMessageToZimoReq>();
    req->message = std::move(message);
    return req;
}

int32_t ZimoApiInterface::sendReq(const ZimoBaseReq* req) {
    // Type number and exact class must both match, which makes the static_cast below valid.
    if (req == nullptr || req->type != 1 || typeid(*req) != typeid(SendMessageToZimoReq)) {
        return kZimoSendOpenFailed;
    }
    const auto& send = static_cast<const SendMessageToZimoReq&>(*req);
    return ZimoApi::sendMessage(ZimoApiMessage::messageWithObject(send.message, 5));
}

int32_t ZimoApiInterface::sendResp(const ZimoBaseResp* resp) {
    if (resp == nullptr) {
        return kZimoSendOpenFailed;
    }
    // A bare ZimoBaseResp also has type 0, so the class is compared too. A SendMessageToZimoResp,
    // type 2, fits neither branch and is refused.
    if (resp->type == 0 && typeid(*resp) == typeid(ShowMessageFromZimoResp)) {
        auto result = std::make_shared<ZimoApiResultObject>();
        result->error = resp->result;
        result->errorDescription = resp->errorDescription;
        return ZimoApi::sendMessage(ZimoApiMessage::messageWithObject(result, 2));
    }
    if (resp->type == 1 && typeid(*resp) == typeid(GetMessageFromZimoResp)) {
        const auto& get = static_cast<const GetMessageFromZimoResp&>(*resp);
        return ZimoApi::sendMessage(ZimoApiMessage::messageWithObject(get.message, 4));
    }
    return kZimoSendOpenFailed;
}

// Type 1 becomes a show request, 3 a get request and 6 a send response. A null delegate is
// allowed: the return value then still tells whether the URL was recognised.
bool ZimoApiInterface::handleOpenURL(const std::string& url, ZimoApiInterfaceDelegate* delegate) {
    const auto message = ZimoApi::handleOpenURL(url);
    if (!message) {
        return false;
    }
    if (message->type == 1) {
        // The request lives on this stack frame, so a delegate must not keep the reference after
        // onReq; the message object inside is shared and may be kept.
        ShowMessageFromZimoReq req;
        req.message = message->object;
        if (delegate != nullptr) {
            delegate->onReq(req);
        }
        return true;
    }
    if (message->type == 3) {
        if (delegate != nullptr) {
            delegate->onReq(GetMessageFromZimoReq());
        }
        return true;
    }
    // A type 6 message with any other object, or none, is reported as not handled.
    if (message->type == 6 && message->object && typeid(*message->object) == typeid(ZimoApiResultObject)) {
        const auto& result = static_cast<const ZimoApiResultObject&>(*message->object);
        SendMessageToZimoResp resp;
        resp.result = result.error;
        resp.errorDescription = result.errorDescription;
        resp.extendInfo = result.extendInfo;
        if (delegate != nullptr) {
            delegate->onResp(resp);
        }
        return true;
    }
    return false;
}
