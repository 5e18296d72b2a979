/*
 * Pins the field values of an AnaRequestDataPackage after default construction, after both forms
 * of initWithRequestPackage and after setPovaPackageKey. One test goes through them in order and
 * compares the same set of fields each time. The default server address is static, so the test
 * sets it first and clears it at the end.
 */
#include <gtest/gtest.h>

#include "AnaRequestDataPackage.h"
#include "NSRequestPackage.h"

namespace AnaRequestDataPackageTestCases {

// Expected values, filled by position in the braced lists below, so moving a field means changing
// those lists. The requestPackage pointer is checked separately.
struct Fields {
    std::optional<std::string> handlerKey;
    int32_t priority;
    bool needRetry;
    int32_t retryCount;
    double retryDuratuion;
    std::optional<std::string> serverUrl;
    std::string reqKey, reqServant, reqFunc;
};

void ExpectFields(const AnaRequestDataPackage& r, const Fields& f) {
    EXPECT_EQ(r.handlerKey, f.handlerKey);
    EXPECT_EQ(r.priority, f.priority);
    EXPECT_EQ(r.needRetry, f.needRetry);
    EXPECT_EQ(r.retryCount, f.retryCount);
    EXPECT_DOUBLE_EQ(r.retryDuratuion, f.retryDuratuion);
    EXPECT_EQ(r.serverUrl, f.serverUrl);
    EXPECT_EQ(r.reqKey, f.reqKey);
    EXPECT_EQ(r.reqServant, f.reqServant);
    EXPECT_EQ(r.reqFunc, f.reqFunc);
}

// The defaults, the initialisers (a null address stays null) and the envelope-name setter,
// which first puts every field back to its default.
TEST(AnaRequestDataPackageTest, InitialisersAndTheEnvelopeNames) {
    const std::string defaultUrl = "http://127.0.0.1:9/analytics/upload";
    AnaRequestDataPackage::setDefaultServerUrl(defaultUrl);
    auto model = NSRequestPackage::initWithData("app", "1", "sdk", "2", 200, nullptr);

    ExpectFields(AnaRequestDataPackage(), {std::nullopt, 1, false, 2, 30.0, defaultUrl, "detail", "upload", "access"});
    auto keyed = AnaRequestDataPackage::initWithRequestPackage(model, 2, std::string("AnaMixDataUploader"), std::nullopt);
    EXPECT_EQ(keyed->requestPackage, model);
    ExpectFields(*keyed, {std::string("AnaMixDataUploader"), 2, false, 2, 30.0, std::nullopt, "detail", "upload", "access"});
    auto plain = AnaRequestDataPackage::initWithRequestPackage(model, 0, std::string("http://h/x"));
    ExpectFields(*plain, {std::nullopt, 0, false, 2, 30.0, std::string("http://h/x"), "detail", "upload", "access"});

    // Moved off their defaults so that finding false and 30.0 again proves a reset. Priority
    // likewise has to go from 0 back to 1.
    plain->needRetry = true;
    plain->retryDuratuion = 120;
    AnaRequestDataPackage& same = plain->setPovaPackageKey("k", "s", "f");
    EXPECT_EQ(&same, plain.get());
    // The reset drops the model too, so a model attached before the names are set is lost.
    EXPECT_EQ(plain->requestPackage, nullptr);
    ExpectFields(*plain, {std::nullopt, 1, false, 2, 30.0, defaultUrl, "k", "s", "f"});

    AnaRequestDataPackage::setDefaultServerUrl(std::nullopt);
    EXPECT_EQ(AnaRequestDataPackage().serverUrl, std::nullopt);
}

} // namespace AnaRequestDataPackageTestCases
