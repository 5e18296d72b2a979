/*
 * Checks the shared registry that maps a number to a factory for request or response objects. All
 * tests use the one instance and none removes what it registered, so each keeps to numbers of its
 * own. The first two look at what is stored or refused, the last at registration from several
 * threads while another reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "AnaPovaTestSupport.h"
#include "AnaProtocolDataRegister.h"
#include "TestSupport.h"

namespace AnaProtocolDataRegisterTestCases {

using povatest::Plain;
using povatest::RequestBody;
using povatest::TestAnswer;

TEST(AnaProtocolDataRegisterTest, TheFirstClassUnderANumberStays) {
    AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
    registry.registResponseObjectType<TestAnswer>(901);
    // The second registration must leave the entry alone: the factory fetched below still has to
    // make a TestAnswer.
    registry.registResponseObjectType<NSMixPackage>(901);
    auto factory = registry.getResponseObjectType(901);
    ASSERT_TRUE(factory);
    EXPECT_NE(dynamic_cast<TestAnswer*>(factory().get()), nullptr);
    EXPECT_FALSE(registry.getResponseObjectType(907));
    // Requests and responses are separate tables.
    EXPECT_FALSE(registry.getRequestObjectType(901));
}

TEST(AnaProtocolDataRegisterTest, AClassWithoutTheProtocolIsLoggedAndNotStored) {
    AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
    testsupport::LogCapture log;
    registry.registResponseObjectType<Plain>(902);
    // The check depends on the table: TestAnswer is accepted as a response under 901 but refused
    // here as a request.
    registry.registRequestObjectType<TestAnswer>(903);
    EXPECT_FALSE(registry.getResponseObjectType(902));
    EXPECT_FALSE(registry.getRequestObjectType(903));
    EXPECT_TRUE(log.Contains("did not implemnt protocol AnaLocalObjInitWithPovaProtocol"));
    EXPECT_TRUE(log.Contains("did not implemnt protocol AnaNSObjTransToQuellBufferProtocol"));
    registry.registRequestObjectType<RequestBody>(904);
    const std::vector<int32_t> keys = registry.getRequestObjectTypeKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), 904), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), 903), keys.end());
}

// Modules may register while answers are read: no registration is lost and no lookup sees a
// table half changed.
TEST(AnaProtocolDataRegisterTest, RegistersWhileOthersLookUp) {
    AnaProtocolDataRegister& registry = AnaProtocolDataRegister::sharedInstance();
    constexpr int kWriters = 6;
    constexpr int kPerWriter = 300;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&registry, w] {
            for (int i = 0; i < kPerWriter; ++i) {
                // Each writer fills its own block of 300: the last one covers 11500 to 11799, well
                // short of the requests from 20000 on.
                registry.registResponseObjectType<TestAnswer>(10000 + w * kPerWriter + i);
                registry.registRequestObjectType<RequestBody>(20000 + w * kPerWriter + i);
            }
        });
    }
    std::thread reader([&registry, &done] {
        while (!done.load()) {
            // The step of 37 samples 49 of the 1800 keys in each pass. The results are ignored, as
            // a key may not be registered yet.
            for (int32_t key = 10000; key < 10000 + kWriters * kPerWriter; key += 37) {
                registry.getResponseObjectType(key);
            }
            registry.getRequestObjectTypeKeys();
        }
    });
    for (auto& t : threads) {
        t.join();
    }
    // Set only after the writers are joined, so the reader keeps looking up until the last
    // registration.
    done = true;
    reader.join();
    for (int32_t key = 0; key < kWriters * kPerWriter; ++key) {
        ASSERT_TRUE(registry.getResponseObjectType(10000 + key)) << key;
        ASSERT_TRUE(registry.getRequestObjectType(20000 + key)) << key;
    }
}

} // namespace AnaProtocolDataRegisterTestCases
