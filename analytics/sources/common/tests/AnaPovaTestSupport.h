#pragma once

// Models and registrations shared by the envelope tests: a request body and an answer object of
// known bytes, registered once per process under the numbers the envelope tests use.

#include <cstdint>
#include <string>
#include <vector>

#include "../utils/tests/QuellTestSupport.h"
#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "AnaPkgElementsProtocol.h"
#include "AnaProtocolDataRegister.h"
#include "NSMixPackage.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace povatest {

using quelltest::Hex;
using quelltest::ToHex;

/// Answer type numbers as the server sends them.
constexpr int32_t kStrategyAnswer = 300;
constexpr int32_t kMixAnswer = 304;
constexpr int32_t kUnregisteredAnswer = 399;
/// The request type a mix upload's test records go under.
constexpr int32_t kTestRecords = 1;

/// A request body: int32 number at tag 0, string text at tag 1; number 7 and text "x" write
/// 00 07 16 01 78.
class RequestBody : public AnaNSObjTransToQuellBufferProtocol, public AnaPkgElementsProtocol {
public:
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override {
        out->write(number, 0);
        out->write(text, 1);
    }
    void addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) override { taken = records; }
    std::vector<std::shared_ptr<AnaObject>> getPkgElements() const override { return taken; }

    int32_t number = 7;
    std::string text = "x";
    std::vector<std::shared_ptr<AnaObject>> taken;
};

/// An answer object: int32 number at tag 0 (required), string text at tag 1.
class TestAnswer : public AnaLocalObjInitWithPovaProtocol {
public:
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override {
        in->read(number, 0, true);
        in->read(text, 1, false);
    }

    int32_t number = 0;
    std::string text;
};

/// A class that can neither write nor read itself.
class Plain : public AnaObject {};

/// Puts the test classes in place of whatever the process registered under their numbers (the
/// engine's start registers its real ones) for as long as it lives, and puts back what it found
/// after: a test after it finds the registry as this one did.
class TestTypesScope {
public:
    TestTypesScope() {
        AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
        mStrategyAnswer = registry.replaceResponseObjectTypeForTesting<TestAnswer>(kStrategyAnswer);
        mMixAnswer = registry.replaceResponseObjectTypeForTesting<NSMixPackage>(kMixAnswer);
        mRecords = registry.replaceRequestObjectTypeForTesting<RequestBody>(kTestRecords);
    }
    ~TestTypesScope() {
        AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
        registry.restoreResponseObjectTypeForTesting(kStrategyAnswer, std::move(mStrategyAnswer));
        registry.restoreResponseObjectTypeForTesting(kMixAnswer, std::move(mMixAnswer));
        registry.restoreRequestObjectTypeForTesting(kTestRecords, std::move(mRecords));
    }
    TestTypesScope(const TestTypesScope&) = delete;
    TestTypesScope& operator=(const TestTypesScope&) = delete;

private:
    AnaProtocolDataRegister::Factory mStrategyAnswer;
    AnaProtocolDataRegister::Factory mMixAnswer;
    AnaProtocolDataRegister::Factory mRecords;
};

inline std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<uint8_t> AsBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace povatest
