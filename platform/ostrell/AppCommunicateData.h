#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HostPlist.h"
#include "OstrellObjects.h"

// One exchange between the game and the Ostrell app: a command, a property-list dictionary of
// string keys whose numbers are decimal texts, and file data beside it. Requests and answers are
// encoded into it before they go on a pasteboard, and what the app left there is decoded back.
namespace ostrell {

// The library's version, written into every exchange as "sdkver".
constexpr const char* kOstrellSdkVersion = "1.4";

// The commands of the exchange.
enum : uint32_t {
    kCommandMediaMessage = 1010,
    kCommandTextMessage = 1020,
    kCommandAuthRequest = 1030,
    kCommandShowMessageAnswer = 1070,
    kCommandGetMessage = 2000,
    kCommandSendMessageAnswerIn = 2010,
    kCommandSendMessageAnswer = 2020,
    kCommandAuthAnswer = 2030,
    kCommandLaunch = 2040,
};

// The limits of the exchange's values, in characters (UTF-16 units) or bytes.
constexpr size_t kMaxTextChars = 10240;
constexpr size_t kMaxTitleChars = 512;
constexpr size_t kMaxDescriptionChars = 1024;
constexpr size_t kMaxThumbBytes = 32768;
constexpr size_t kMaxTagChars = 64;
constexpr size_t kMaxAddressChars = 10240;
constexpr size_t kMaxExtInfoChars = 2048;
constexpr size_t kMaxFileExtChars = 64;
constexpr size_t kMaxFileDataBytes = 10496000;
constexpr size_t kMaxScopeChars = 1024;
constexpr size_t kMaxStateChars = 1024;

class AppCommunicateData {
public:
    // version7 says where file data goes: in the dictionary as "fileData" (the general
    // pasteboard's form) or beside it (before version 7).
    explicit AppCommunicateData(bool version7);
    // A record from a dictionary the app left (initWithPropertList): without "command" it stays
    // empty (command 0, no dictionary).
    static AppCommunicateData FromPropertyList(const host::PlistValue::Dict& dict, bool version7);

    // Sets the command and starts a dictionary with the fields every exchange carries.
    void initCommonField(uint32_t command);
    // Encodes a request or an answer; false (the exchange is not sent) when it breaks a limit
    // or is of no kind the exchange carries. A request that shows a message carries internal
    // when one is given, else its own message flattened; either goes without the limits.
    bool ReqToData(const BaseReq& req, const OstrellMediaInternalMessage* internal = nullptr);
    bool RespToData(const BaseResp& resp);
    // Writes a flattened message's keys as they stand (no limits), starting a 1010 dictionary
    // when there is none yet; false only without a message.
    bool MakeMediaInternalMessage(const OstrellMediaInternalMessage* message);
    // The request or answer the record carries; null for anything else.
    std::unique_ptr<BaseReq> DataToReq() const;
    std::unique_ptr<BaseResp> DataToResp() const;
    // The media message of a 1010 record; null without "objectType" or for an unknown type.
    std::shared_ptr<OstrellMediaMessage> mediaMessage() const;
    // The text of a 1020 record; nullopt without one or over its limit.
    Text textMessage() const;
    // The scope and state of a 1030 record; nullopt without a scope or over a limit.
    std::optional<OstrellAuthInternal> authRequest() const;
    // The authorisation answer of a 2030 record, its error code the record's result; null when
    // the state is over its limit.
    std::unique_ptr<SendAuthResp> authResp() const;
    // Every key of a 1010 record with the record's file data; null without "objectType", with
    // neither "mediaUrl" nor file data nor "extInfo", or when any value is over its limit.
    std::shared_ptr<OstrellMediaInternalMessage> mediaInternalMessage() const;

    uint32_t command = 0;
    std::optional<host::PlistValue::Dict> dict;
    Bytes fileData;
    Text conversationAccount;
    bool returnFromApp = false;
    int32_t result = 1;
    int32_t scene = 0;
    Text openID;
    Text sdkVer;

private:
    bool MakeAuthRequest(const SendAuthReq& req);
    bool MakeAuthResp(const SendAuthResp& resp);
    bool MakeTextMessage(const Text& text);
    bool MakeMediaMessage(const OstrellMediaMessage* message);
    bool MakeLinkObject(const OstrellMediaObject* object);
    void PutMessageHead(const OstrellMediaInternalMessage& message);
    void PutObjectFields(const OstrellMediaInternalMessage& message);
    // Every key of a 1010 record as it stands, with the record's file data.
    OstrellMediaInternalMessage ReadFlat() const;
    void Put(const char* key, const std::string& text);
    void PutIf(const char* key, const Text& text);
    void PutData(const char* key, const std::string& bytes);
    Text TextOf(const char* key) const;
    Bytes DataOf(const char* key) const;

    bool mVersion7;
};

// The length of UTF-8 text in UTF-16 units, as the exchange's limits count characters.
size_t CharCount(const std::string& text);

// A media message flattened to the exchange's keys; objectType 0 when its object is of no kind
// the exchange carries.
OstrellMediaInternalMessage FlattenMediaMessage(const OstrellMediaMessage& message);

} // namespace ostrell
