#include "VundOpenSDKErrorUtil.h"

#include "HostNumbers.h"
#include "HostWebView.h"

std::optional<std::string> VundOpenSDKErrorUtil::openSDKErrorMsgForErrorCode(int32_t code) {
    switch (code) {
        case 0:
            return "操作成功";
        case 1:
            return "未知错误";
        case 2:
            return "用户取消";
        case 3:
            return "请重新登录";
        case 4:
            return "应用没有操作权限";
        case 5:
            return "网络异常或没有网络";
        case 6:
            return "URL格式或协议错误";
        case 7:
            return "解析数据出错";
        case 8:
            return "传入参数有误";
        case 9:
            return "连接超时";
        case 10:
            return "安全问题";
        case 11:
            return "文件读写错误";
        case 12:
            return "服务器端错误";
        case 13:
            return "页面错误";
        case 0x10000:
            return "设置头像图片过大, 需要小于(3264 * 2448)";
        case -2:
            return "不支持的接口";
        default:
            return std::nullopt;
    }
}

VundOpenSDKError VundOpenSDKErrorUtil::openSDKErrorWithCode(int32_t code,
                                                            std::optional<std::string> extraInfo) {
    VundOpenSDKError error;
    auto msg = openSDKErrorMsgForErrorCode(code);
    if (!msg) {
        code = 1;
        msg = openSDKErrorMsgForErrorCode(1);
    }
    error.ret = code;
    error.msg = *msg;
    error.extraInfo = std::move(extraInfo);
    return error;
}

VundOpenSDKError
VundOpenSDKErrorUtil::openSDKErrorWithCommonServerCode(int64_t serverCode,
                                                       std::optional<std::string> extraInfo) {
    int32_t code = 8;
    if (serverCode == 0) {
        code = 0;
    } else if (serverCode >= 100000 && serverCode <= 100031) {
        const int64_t entry = serverCode - 100000;
        const bool relogin = entry == 14 || entry == 15 || (entry >= 23 && entry <= 27) || entry == 30;
        code = relogin ? 3 : entry == 31 ? 4 : 8;
    }
    return openSDKErrorWithCode(code, std::move(extraInfo));
}

int32_t VundOpenSDKErrorUtil::filterURLErrorCode(int64_t e) {
    if ((e >= -3007 && e <= -3000) || (e >= -1103 && e <= -1100) || e == -1021 || e == -1008) {
        return 11;
    }
    if (e == -2000 || (e >= -1206 && e <= -1200) || e == -1013 || e == -1012) {
        return 10;
    }
    if ((e >= -1020 && e <= -1018) || e == -1009 || (e >= -1006 && e <= -1003)) {
        return 5;
    }
    if (e >= -1017 && e <= -1015) {
        return 7;
    }
    if (e == -1014 || e == -1011 || e == -1010 || e == -1007) {
        return 12;
    }
    if (e == -1002 || e == -1000) {
        return 6;
    }
    if (e == -1001) {
        return 9;
    }
    return 1;
}

APIResponse VundOpenSDKErrorUtil::apiResponse(const VundOpenSDKError& error) {
    APIResponse response;
    response.detailRetCode = error.ret;
    response.errorMsg = error.msg;
    return response;
}

APIResponse VundOpenSDKErrorUtil::apiResponseFromErrorCode(int32_t code) {
    return apiResponse(openSDKErrorWithCode(code));
}

void VundOpenSDKErrorUtil::apiResponseConvert(APIResponse& response) {
    if (!response.jsonResponse.isObject()) {
        return;
    }
    const Json::Value ret = response.jsonResponse.get("ret", Json::Value());
    if (!ret.isNumeric()) {
        return;
    }
    // A fraction or a code beyond 64 bits is no code the table knows.
    const int64_t code = ret.isIntegral() ? host::CheckedJsonInteger<int64_t>(ret).value_or(8) : 8;
    const VundOpenSDKError error = openSDKErrorWithCommonServerCode(code);
    response.detailRetCode = error.ret;
    response.errorMsg = error.msg;
}

VundOpenSDKError VundOpenSDKErrorUtil::openSDKErrorFromOSError(const std::string& domain, int64_t code,
                                                               std::optional<std::string> userInfo) {
    const int32_t ours = domain == host::kWebURLErrorDomain ? filterURLErrorCode(code) : 1;
    return openSDKErrorWithCode(ours, std::move(userInfo));
}
