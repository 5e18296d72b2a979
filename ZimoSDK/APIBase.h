#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "CorvaneRequest.h"
#include "VundOpenSDKErrorUtil.h"

// Who hears an open-API call's answer. The login session also decides whether an answer that asks
// for a missing permission is held back while it asks the player for it.
class APIBaseTarget {
public:
    virtual ~APIBaseTarget() = default;
    virtual void apiDidAnswer(const APIResponse& response) = 0;
    virtual bool isLoginSession() const { return false; }
    // False keeps the answer from the target.
    virtual bool corvaneNeedPerformIncrAuth(const std::vector<std::string>& /*permissions*/) { return true; }
};

class APIBase;

class APIBaseDelegate {
public:
    virtual ~APIBaseDelegate() = default;
    virtual void apiBaseDidSendBodyData(APIBase& call, int64_t sent, int64_t totalWritten,
                                        int64_t totalExpected) = 0;
};

// One open-API call: its credentials, its sequence number and where its answer goes.
class APIBase : public CorvaneRequestDelegate {
public:
    // The server's code for "a permission is missing".
    static constexpr int64_t kNeedIncrementalAuthRet = 100030;

    APIBase(APIBaseTarget* target, std::string httpMethod, std::optional<std::string> userData = std::nullopt,
            APIBaseDelegate* delegate = nullptr);
    ~APIBase() override;
    APIBase(const APIBase&) = delete;
    APIBase& operator=(const APIBase&) = delete;

    // The next number of the process-wide counter, which starts at 1000 (so the first is 1001).
    static int32_t getApiBaseSeq();

    // Sends the call with the token credentials; a "userData" parameter becomes the call's user
    // data instead of being sent. Empty credentials are left out.
    CorvaneRequest& openUrl(const std::string& url, const std::string& token, const std::string& openId,
                            const std::string& appId, CorvaneParams params);
    // The same with the account's "skey" and "uin" in place of the token and open id.
    CorvaneRequest& openUrlBySkey(const std::string& url, const std::string& skey, const std::string& uin,
                                  const std::string& appId, CorvaneParams params);
    void cancel();

    int32_t seq() const { return mSeq; }
    const std::string& httpMethod() const { return mHttpMethod; }
    CorvaneRequest* request() const { return mRequest.get(); }
    const std::optional<std::string>& userData() const { return mUserData; }

    void didFailWithError(CorvaneRequest&, const CorvaneError& error) override;
    void didLoad(CorvaneRequest&, const Json::Value* result, const std::string& raw) override;
    void didSendBodyData(CorvaneRequest&, int64_t sent, int64_t totalWritten, int64_t totalExpected) override;

private:
    CorvaneRequest& send(const std::string& url, CorvaneParams params, const char* credKey,
                         const std::string& cred, const char* idKey, const std::string& id,
                         const std::string& appId);

    std::unique_ptr<CorvaneRequest> mRequest;
    std::string mHttpMethod;
    APIBaseTarget* mTarget; // not owned
    int32_t mSeq;
    APIBaseDelegate* mDelegate; // not owned
    std::optional<std::string> mUserData;
};

// Sets key to value, keeping the parameter's place when it is already there.
void CorvaneSetParam(CorvaneParams& params, const std::string& key, const std::string& value);
// The value of a text parameter; nullopt when absent.
std::optional<std::string> CorvaneFindParam(const CorvaneParams& params, const std::string& key);
