#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "NuboAuthRecord.h"
#include "NuboTestSupport.h"
#include "TestSupport.h"

namespace NuboAuthRecordTestCases {

using nubotest::Record;
using nubotest::Token;

// Little-endian 32-bit words and raw bytes, put together by hand.
std::string W(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
    return out;
}

// Flag 0, no description, platform 2, open id "A1", tokens {1, T, 0} and {2, P, 0}, three empty strings.
std::string GoldenBytes() {
    return W(4) + W(0) + W(0) + W(4) + W(2) + W(2) + "A1" + W(4) + W(2) + //
           W(4) + W(1) + W(1) + "T" + W(4) + W(0) +                       //
           W(4) + W(2) + W(1) + "P" + W(4) + W(0) +                       //
           W(0) + W(0) + W(0);
}

LoginRet GoldenRecord() {
    return Record(2, "A1", {Token(1, "T"), Token(2, "P")});
}

void ExpectSame(const LoginRet& actual, const LoginRet& expected) {
    EXPECT_EQ(actual.flag, expected.flag);
    EXPECT_EQ(actual.desc, expected.desc);
    EXPECT_EQ(actual.platform, expected.platform);
    EXPECT_EQ(actual.open_id, expected.open_id);
    ASSERT_EQ(actual.token.size(), expected.token.size());
    for (size_t i = 0; i < actual.token.size(); ++i) {
        EXPECT_EQ(actual.token[i].type, expected.token[i].type) << i;
        EXPECT_EQ(actual.token[i].value, expected.token[i].value) << i;
        EXPECT_EQ(actual.token[i].expiration, expected.token[i].expiration) << i;
    }
    EXPECT_EQ(actual.user_id, expected.user_id);
    EXPECT_EQ(actual.pf, expected.pf);
    EXPECT_EQ(actual.pf_key, expected.pf_key);
}

class NuboAuthRecordTest : public nubotest::NuboFixture {};

TEST_F(NuboAuthRecordTest, GoldenRecordIsWrittenAndReadBackAsTheFormatSays) {
    EXPECT_EQ(NuboAuthRecord::Encode(GoldenRecord()), GoldenBytes());

    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(GoldenRecord()), 1);
    const std::string path = mHome.Path() + "/Documents/NuboSDKAuth.dat";
    EXPECT_EQ(NuboAuthRecord::GetRecordPath(), path);
    EXPECT_EQ(mHome.Read("Documents/NuboSDKAuth.dat"), GoldenBytes());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);

    mHome.Write("Documents/NuboSDKAuth.dat", GoldenBytes());
    LoginRet loaded;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(loaded), 2);
    ExpectSame(loaded, GoldenRecord());

    NuboAuthRecord::DeleteLoginRecord();
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(loaded), 0);
    ExpectSame(loaded, LoginRet());
}

// The log says once what a save changed, never a token's value; saving the same record again, or
// reading it, says nothing.
TEST_F(NuboAuthRecordTest, TokenValuesNeverReachTheLog) {
    testsupport::LogCapture log;
    const LoginRet record = Record(2, "A1", {Token(1, "SECRET-ACCESS"), Token(2, "SECRET-PAY")});
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(record), 1);
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(record), 1);
    LoginRet loaded;
    ASSERT_EQ(NuboAuthRecord::LoadLoginRecord(loaded), 2);
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(1, "A1", {Token(1, "SECRET-CODE")})), 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"NuboAuthRecord: saved the Zimo login with 2 tokens",
                                                     "NuboAuthRecord: saved the Ostrell login with 1 token"}));
    EXPECT_FALSE(log.Contains("SECRET"));
}

// A record cut at a field boundary reads as far as it goes; one cut inside a field, or whose
// token count the rest cannot hold, is no record. Nothing is read past the cut.
TEST(NuboAuthRecordCutTest, EveryCutReadsAsFarAsItGoesOrIsNoRecord) {
    const std::string golden = GoldenBytes();
    const LoginRet full = GoldenRecord();
    LoginRet upToPlatform;
    upToPlatform.platform = 2;
    LoginRet upToOpenId = upToPlatform;
    upToOpenId.open_id = "A1";
    // Boundaries before the token count, then after the last token and each further string.
    const std::vector<std::pair<size_t, LoginRet>> readable = {
        {0, LoginRet()}, {8, LoginRet()}, {12, LoginRet()}, {20, upToPlatform}, {26, upToOpenId},
        {76, full},      {80, full},      {84, full},       {88, full}};
    ASSERT_EQ(golden.size(), 88u);
    for (size_t cut = 0; cut <= golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        // An exact-size buffer, so that a read past the cut is a read past the allocation.
        const std::string bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(cut));
        LoginRet decoded;
        decoded.open_id = "stale";
        const bool ok = NuboAuthRecord::Decode(bytes, decoded);
        bool expectOk = false;
        for (const auto& [at, expected] : readable) {
            if (at == cut) {
                expectOk = true;
                EXPECT_TRUE(ok);
                ExpectSame(decoded, expected);
            }
        }
        if (!expectOk) {
            EXPECT_FALSE(ok);
            ExpectSame(decoded, LoginRet());
        }
    }
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    bool isRecord;
    int32_t platform;
    std::string desc;
};

TEST(NuboAuthRecordDamageTest, LengthsAreBoundedByTheBytesLeft) {
    const std::string afterDesc = W(4) + W(2) + W(0) + W(4) + W(0) + W(0) + W(0) + W(0);
    const std::vector<DamagedCase> cases = {
        {"integer length 3", W(3) + "abc" + W(0) + afterDesc, false, 0, ""},
        {"integer length 5", W(5) + "abcde" + W(0) + afterDesc, false, 0, ""},
        {"integer length 0", W(0) + W(0) + afterDesc, false, 0, ""},
        {"string length 2^31", W(4) + W(0) + W(0x80000000u) + afterDesc, false, 0, ""},
        {"string longer than the rest", W(4) + W(0) + W(200) + afterDesc, false, 0, ""},
        {"token count 0xFFFFFFFF",
         W(4) + W(0) + W(0) + W(4) + W(2) + W(0) + W(4) + W(0xFFFFFFFFu) + W(0) + W(0) + W(0), false, 0, ""},
        {"token count beyond the rest",
         W(4) + W(0) + W(0) + W(4) + W(2) + W(0) + W(4) + W(1000) + W(4) + W(1) + W(0) + W(4) + W(0), false,
         0, ""},
        {"string length -1 is an empty string", W(4) + W(0) + W(0xFFFFFFFFu) + afterDesc, true, 2, ""},
        {"a string is cut at its first NUL", W(4) + W(0) + W(3) + std::string("x\0y", 3) + afterDesc, true, 2,
         "x"},
        {"bytes after the record are left alone", W(4) + W(0) + W(0) + afterDesc + "trailing", true, 2, ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginRet decoded;
        EXPECT_EQ(NuboAuthRecord::Decode(c.bytes, decoded), c.isRecord);
        EXPECT_EQ(decoded.platform, c.platform);
        EXPECT_EQ(decoded.desc, c.desc);
    }
}

TEST_F(NuboAuthRecordTest, DamagedFileIsNoRecord) {
    mHome.Write("Documents/NuboSDKAuth.dat", W(5) + "abcde");
    LoginRet loaded;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(loaded), 0);
}

} // namespace NuboAuthRecordTestCases
