/*
 * Sends one open-API call and turns its outcome into an APIResponse for the target. Both openUrl
 * forms meet in send, which completes the parameters, cancels the earlier request and connects a
 * new one with this object as its delegate. The request then reports back through didLoad or
 * didFailWithError, and both stamp the response with the call's sequence number and user data, so
 * a target with several calls open can tell them apart.
 */
#include "APIBase.h"

#include "HostNumbers.h"
#include "URLTools.h"
#include "VundApiTool.h"

#include <algorithm>
#include <atomic>

namespace {

// Atomic, so calls made on different threads still draw different numbers.
std::atomic<int32_t> gApiBaseSeq{1000};

// The text the answer is shown as: UTF-8, or GB 18030 read as UTF-8, or nothing readable.
std::string ApiBaseAnswerText(const std::string& raw) {
    return CorvaneRequest::answerText(raw).value_or("");
}

} // namespace

// Only the first parameter with the key is overwritten, and it becomes a text parameter even if it
// held data before.
void CorvaneSetParam(CorvaneParams& params, const std::string& key, const std::string& value) {
    for (auto& param : params) {
        if (param.key == key) {
            param.value = value;
            param.isData = false;
            return;
        }
    }
    params.push_back(CorvaneParam{key, value, false});
}

std::optional<std::string> CorvaneFindParam(const CorvaneParams& params, const std::string& key) {
    for (const auto& param : params) {
        // A data parameter does not count as found, so the search goes on past it.
        if (param.key == key && !param.isData) {
            return param.value;
        }
    }
    return std::nullopt;
}

// The sequence number is drawn here and not in send, so an object that sends several times answers
// with the same number each time.
APIBase::APIBase(APIBaseTarget* target, std::string httpMethod, std::optional<std::string> userData,
                 APIBaseDelegate* delegate)
    : mHttpMethod(std::move(httpMethod)), mTarget(target), mSeq(getApiBaseSeq()), mDelegate(delegate),
      mUserData(std::move(userData)) {}

APIBase::~APIBase() {
    cancel();
}

int32_t APIBase::getApiBaseSeq() {
    return ++gApiBaseSeq;
}

CorvaneRequest& APIBase::openUrl(const std::string& url, const std::string& token, const std::string& openId,
                                 const std::string& appId, CorvaneParams params) {
    return send(url, std::move(params), "access_token", token, "openid", openId, appId);
}

CorvaneRequest& APIBase::openUrlBySkey(const std::string& url, const std::string& skey,
                                       const std::string& uin, const std::string& appId,
                                       CorvaneParams params) {
    return send(url, std::move(params), "skey", skey, "uin", uin, appId);
}

CorvaneRequest& APIBase::send(const std::string& url, CorvaneParams params, const char* credKey,
                              const std::string& cred, const char* idKey, const std::string& id,
                              const std::string& appId) {
    // User data is taken out before anything is added. Its value is copied before the erase, which
    // invalidates the iterator.
    const auto userData = std::find_if(params.begin(), params.end(),
                                       [](const CorvaneParam& param) { return param.key == "userData"; });
    if (userData != params.end()) {
        mUserData = userData->value;
        params.erase(userData);
    }
    // A caller's own version facts (the policy query's) are kept.
    for (const auto& [key, value] : VundApiTool::SDKInfo()) {
        if (!CorvaneFindParam(params, key)) {
            CorvaneSetParam(params, key, value);
        }
    }
    CorvaneSetParam(params, "format", "json");
    if (!appId.empty()) {
        CorvaneSetParam(params, "oauth_consumer_key", appId);
    }
    // An empty credential leaves alone a parameter of the same key that the caller put in params;
    // CorvaneOAuth::getOpenId passes its open id that way.
    if (!cred.empty()) {
        CorvaneSetParam(params, credKey, cred);
    }
    if (!id.empty()) {
        CorvaneSetParam(params, idKey, id);
    }
    // The earlier request is cancelled before its owner pointer is replaced. The reference
    // returned below belongs to this object and ends with the next send or with the destructor.
    cancel();
    mRequest = std::make_unique<CorvaneRequest>(std::move(params), mHttpMethod, this, url);
    mRequest->connect();
    return *mRequest;
}

void APIBase::cancel() {
    if (mRequest) {
        mRequest->cancel();
    }
}

void APIBase::didFailWithError(CorvaneRequest&, const CorvaneError& error) {
    if (mTarget == nullptr) {
        return;
    }
    APIResponse response;
    response.retCode = 1;
    // Without a message the code stands in for it: code 5 reads "error 5".
    response.errorMsg = error.message.empty() ? "error " + std::to_string(error.code) : error.message;
    response.seq = mSeq;
    response.userData = mUserData;
    mTarget->apiDidAnswer(response);
}

void APIBase::didLoad(CorvaneRequest& request, const Json::Value* result, const std::string& raw) {
    APIResponse response;
    response.seq = mSeq;
    response.userData = mUserData;
    response.message = ApiBaseAnswerText(raw);
    // An empty object counts as a failure, just like a missing result or an array. The readable
    // text is still in message, which lets getOpenIdResponse parse an answer that was not plain
    // JSON.
    if (result != nullptr && result->isObject() && !result->empty()) {
        response.retCode = 0;
        response.jsonResponse = *result;
    } else {
        response.retCode = 1;
        response.errorMsg = "服务器返回内容不正确";
    }
    if (mTarget == nullptr) {
        return;
    }
    // The session is asked about the permission only if the URL yields a permission name and "ret"
    // is the integer 100030. If it then returns false, the answer is dropped here; in other cases
    // it goes on to the target.
    if (mTarget->isLoginSession()) {
        const auto name = URLTools::parsePermissionFromURL(request.url());
        const Json::Value ret = response.jsonResponse.isObject()
                                    ? response.jsonResponse.get("ret", Json::Value())
                                    : Json::Value();
        if (name && ret.isIntegral() && host::CheckedJsonInteger<int64_t>(ret) == kNeedIncrementalAuthRet &&
            !mTarget->corvaneNeedPerformIncrAuth({*name})) {
            return;
        }
    }
    mTarget->apiDidAnswer(response);
}

void APIBase::didSendBodyData(CorvaneRequest&, int64_t sent, int64_t totalWritten, int64_t totalExpected) {
    if (mDelegate != nullptr) {
        mDelegate->apiBaseDidSendBodyData(*this, sent, totalWritten, totalExpected);
    }
}
