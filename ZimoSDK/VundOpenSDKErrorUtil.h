#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

// The library's error codes and their messages, and the mapping of server return codes and of
// transfer errors to them.
struct VundOpenSDKError {
    int32_t ret = 0;
    std::string msg;
    std::optional<std::string> extraInfo;
};

// An open-API call's answer as the caller sees it.
struct APIResponse {
    int32_t detailRetCode = 0;
    int32_t retCode = 0; // 0 success, 1 failure
    int32_t seq = 0;
    std::string errorMsg;
    Json::Value jsonResponse;
    std::string message;                 // the raw answer text
    std::optional<std::string> userData; // the caller's, not archived
};

class VundOpenSDKErrorUtil {
public:
    // The message of code, or nullopt for a code without one.
    static std::optional<std::string> openSDKErrorMsgForErrorCode(int32_t code);
    // A code without a message becomes 1.
    static VundOpenSDKError openSDKErrorWithCode(int32_t code,
                                                 std::optional<std::string> extraInfo = std::nullopt);
    // 0 gives 0; 100000-100031 from the table (re-login, operation denied, parameter); others 8.
    static VundOpenSDKError
    openSDKErrorWithCommonServerCode(int64_t serverCode, std::optional<std::string> extraInfo = std::nullopt);
    static int32_t filterURLErrorCode(int64_t urlError);
    // A system error: those of the URL-loading domain through filterURLErrorCode, any other code 1;
    // the error's description travels as the extra information.
    static VundOpenSDKError openSDKErrorFromOSError(const std::string& domain, int64_t code,
                                                    std::optional<std::string> userInfo = std::nullopt);
    static APIResponse apiResponse(const VundOpenSDKError& error);
    static APIResponse apiResponseFromErrorCode(int32_t code);
    // An answer whose JSON holds a numeric "ret" takes that server code's detail code and message.
    static void apiResponseConvert(APIResponse& response);
};
