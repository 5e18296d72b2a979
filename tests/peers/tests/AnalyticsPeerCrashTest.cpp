#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsPeerCrash.h"
#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerTestBytes.h"

namespace AnalyticsPeerCrashTestCases {

using testpeers::AnalyticsPeerCrash;
using testpeers::AnalyticsPeerRequest;
using testpeers::AnalyticsPeerTestBytes;

// The fields of one crash struct, written out from the layout; tags 15 to 18 take a second head
// byte for their tag.
const std::string kPeerCrashFields =
    "06 07 53 49 47 53 45 47 56 "                      // 0 exceptionType "SIGSEGV"
    "16 04 30 78 31 30 "                               // 1 excepitonAddress "0x10"
    "26 02 41 42 "                                     // 2 hash "AB"
    "33 00 00 01 8B CF E5 68 00 "                      // 3 cashTime 1700000000000
    "49 00 01 0A 00 0B "                               // 4 attachmentList: 1 { type 11,
    "16 09 63 72 61 73 68 2E 6C 6F 67 "                //   fileName "crash.log",
    "2D 00 00 14 48 61 72 64 77 61 72 65 20 4D 6F 64 " //   data: 20 bytes
    "65 6C 3A 20 70 63 0A 58 0B "                      //   "Hardware Model: pc\nX" }
    "56 01 30 "                                        // 5 threadName "0"
    "66 00 "                                           // 6 callStack ""
    "76 01 30 "                                        // 7 causedBy "0"
    "8A 06 01 47 0B "                                  // 8 mobileInfo { "G" }
    "9A 04 42 48 00 00 1C 20 FF 31 10 00 4C 0B "       // 9 runInfo { 50.0f, zero, -1, 4096, zero }
    "AA 06 03 71 3B 64 16 01 75 26 01 71 "             // 10 contactInfo { "q;d", "u", "q",
    "36 01 75 46 01 75 56 01 64 0B "                   //   "u", "u", "d" }
    "B6 00 "                                           // 11 reserved ""
    "C9 00 01 0A 06 04 6C 69 62 63 "                   // 12 appInfoList: 1 { "libc",
    "16 06 78 38 36 5F 36 34 26 00 0B "                //   "x86_64", "" }
    "D0 02 "                                           // 13 count 2
    "E6 01 6D "                                        // 14 memo "m"
    "F6 0F 06 78 38 36 5F 36 34 "                      // 15 appArch "x86_64"
    "F6 10 07 68 61 6C 76 6F 72 6E "                   // 16 appName "halvorn"
    "F6 11 00 "                                        // 17 appUUID ""
    "F6 12 03 31 30 30 ";                              // 18 crashType "100"

// The body of a one-crash upload: list of 1 at tag 0, the struct.
const std::string kPeerCrashBody = "09 00 01 0A " + kPeerCrashFields + "0B";

TEST(AnalyticsPeerCrashTest, ACrashUploadGivesEveryFieldOfItsCrash) {
    AnalyticsPeerRequest request;
    request.cmd = 206;
    request.buffer = AnalyticsPeerTestBytes(kPeerCrashBody);
    const auto crashes = testpeers::AnalyticsPeerUploadCrashes(request);
    ASSERT_TRUE(crashes.has_value());
    ASSERT_EQ(crashes->size(), 1u);
    const AnalyticsPeerCrash& c = crashes->front();
    EXPECT_EQ(c.exceptionType, "SIGSEGV");
    EXPECT_EQ(c.excepitonAddress, "0x10");
    EXPECT_EQ(c.hash, "AB");
    EXPECT_EQ(c.cashTime, 1700000000000LL);
    ASSERT_EQ(c.attachments.size(), 1u);
    EXPECT_EQ(c.attachments[0].type, 11);
    EXPECT_EQ(c.attachments[0].fileName, "crash.log");
    ASSERT_NE(c.Attachment("crash.log"), nullptr);
    EXPECT_EQ(*c.Attachment("crash.log"), "Hardware Model: pc\nX");
    EXPECT_EQ(c.Attachment("crash_attach.log"), nullptr);
    EXPECT_EQ(c.threadName, "0");
    EXPECT_EQ(c.callStack, "");
    EXPECT_EQ(c.causedBy, "0");
    EXPECT_EQ(c.symbol, "G");
    EXPECT_EQ(c.battery, 50.0f);
    EXPECT_EQ(c.cpu, 0.0f);
    EXPECT_EQ(c.freeMem, -1);
    EXPECT_EQ(c.freeStorage, 4096);
    EXPECT_EQ(c.freeSDCard, 0);
    EXPECT_EQ(c.contactAll, "q;d");
    EXPECT_EQ(c.contactTel, "u");
    EXPECT_EQ(c.contactQua, "q");
    EXPECT_EQ(c.contactEmail, "u");
    EXPECT_EQ(c.contactComment, "u");
    EXPECT_EQ(c.contactOther, "d");
    EXPECT_EQ(c.reserved, "");
    ASSERT_EQ(c.images.size(), 1u);
    EXPECT_EQ(c.images[0].processName, "libc");
    EXPECT_EQ(c.images[0].cpuArchVersion, "x86_64");
    EXPECT_EQ(c.images[0].processUUID, "");
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.memo, "m");
    EXPECT_EQ(c.appArch, "x86_64");
    EXPECT_EQ(c.appName, "halvorn");
    EXPECT_EQ(c.appUUID, "");
    EXPECT_EQ(c.crashType, "100");
    EXPECT_EQ(testpeers::AnalyticsPeerCrashText(*crashes),
              ", crash SIGSEGV count 2 attachments crash.log (crash.log: Hardware Model: pc)");
}

// Only the required fields; anything else missing, mistyped or cut is refused.
TEST(AnalyticsPeerCrashTest, RequiredFieldsAndHeadsAreChecked) {
    // type "E", time 1, an empty attachment list.
    const std::string minimal = "06 01 45 30 01 49 0C ";
    const struct {
        const char* name;
        int64_t cmd;
        std::string body;
        size_t crashes;      // when it reads
        const char* problem; // null: it reads
    } cases[] = {
        {"only the required fields", 206, "09 00 01 0A " + minimal + "0B", 1, nullptr},
        {"an empty list", 206, "09 0C", 0, nullptr},
        {"two crashes", 206, "09 00 02 0A " + minimal + "0B 0A " + minimal + "0B", 2, nullptr},
        {"attachment data as int8 fields", 206,
         "09 00 01 0A 06 01 45 30 01 49 00 01 0A 00 0B 29 00 02 00 68 00 69 0B 0B", 1, nullptr},
        {"not a crash upload", 110, "", 0, nullptr},
        {"no type", 206, "09 00 01 0A 30 01 49 0C 0B", 0, "no bytes at tag 0"},
        {"no time", 206, "09 00 01 0A 06 01 45 49 0C 0B", 0, "no integer at tag 3"},
        {"no attachment list", 206, "09 00 01 0A 06 01 45 30 01 0B", 0, "no list at tag 4"},
        {"attachment without data", 206, "09 00 01 0A 06 01 45 30 01 49 00 01 0A 00 0B 0B 0B", 0,
         "no attachment data"},
        {"device state without its free space", 206, "09 00 01 0A " + minimal + "9A 0C 1C 2C 3C 0B 0B", 0,
         "no integer at tag 4"},
        {"contact without its comment", 206, "09 00 01 0A " + minimal + "AA 06 00 16 00 26 00 36 00 0B 0B", 0,
         "no bytes at tag 4"},
        {"a two-byte head cut", 206, "09 00 01 0A " + minimal + "F6", 0, "past the end"},
        {"no list", 206, "0C", 0, "no list at tag 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsPeerRequest request;
        request.cmd = c.cmd;
        request.buffer = AnalyticsPeerTestBytes(c.body);
        if (c.problem != nullptr) {
            try {
                testpeers::AnalyticsPeerUploadCrashes(request);
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            }
            continue;
        }
        const auto crashes = testpeers::AnalyticsPeerUploadCrashes(request);
        if (c.cmd != 206) {
            EXPECT_FALSE(crashes.has_value());
            continue;
        }
        ASSERT_TRUE(crashes.has_value());
        EXPECT_EQ(crashes->size(), c.crashes);
        if (std::string(c.name) == "attachment data as int8 fields") {
            ASSERT_EQ(crashes->front().attachments.size(), 1u);
            EXPECT_EQ(crashes->front().attachments[0].data, "hi");
            EXPECT_EQ(crashes->front().attachments[0].fileName, "");
        }
    }
}

} // namespace AnalyticsPeerCrashTestCases
