/*
 * Checks that OpenAL calls open the real library on first use, and that they fail quietly when it
 * is missing or unsuitable. Each test names the library to use, makes plain OpenAL calls, and then
 * reads whether the library was loaded and which log lines were collected.
 */
#include "HostLog.h"
#include "HostOpenAL.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <vector>

namespace HostOpenALTestCases {

namespace {

// Global because the sink is a plain function with no object to write to; the fixture empties it
// before each test.
std::vector<std::string> gSoundLines;

void CollectSoundLine(const char* line) {
    gSoundLines.emplace_back(line);
}

class HostOpenAL : public ::testing::Test {
protected:
    HostOpenAL() {
        gSoundLines.clear();
        mSinkBefore = host::SetLogLineSink(&CollectSoundLine);
    }
    ~HostOpenAL() override {
        // Undo the choice of library as well as the sink, since both outlast the fixture.
        host::UseOpenALLibraryForTesting(nullptr);
        host::SetLogLineSink(mSinkBefore);
    }

    host::LogLineSink mSinkBefore = nullptr;
};

TEST_F(HostOpenAL, OpensTheLibraryOnFirstUseAndForwards) {
    host::UseOpenALLibraryForTesting(nullptr);
    EXPECT_FALSE(host::OpenALLoaded());
    // The library answers for itself: its own error text for a code only it defines.
    EXPECT_NE(alcGetString(nullptr, ALC_NO_ERROR), nullptr);
    EXPECT_TRUE(host::OpenALLoaded());
    EXPECT_EQ(alIsSource(0), AL_FALSE);
    EXPECT_TRUE(gSoundLines.empty());
}

TEST_F(HostOpenAL, AMissingLibraryListsNoDeviceAndSaysSoOnce) {
    host::UseOpenALLibraryForTesting("libhalvorn-no-such-openal.so.1");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
    EXPECT_EQ(alcCreateContext(nullptr, nullptr), nullptr);
    EXPECT_EQ(alcMakeContextCurrent(nullptr), ALC_FALSE);
    alcDestroyContext(nullptr);
    EXPECT_EQ(alcCloseDevice(nullptr), ALC_FALSE);
    // Starts at 0 so that the check below sees whether a name was handed out without a library.
    ALuint source = 0;
    alGenSources(1, &source);
    EXPECT_EQ(source, 0u);
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    EXPECT_EQ(alIsBuffer(0), AL_FALSE);
    EXPECT_NE(alGetError(), AL_NO_ERROR);
    EXPECT_FALSE(host::OpenALLoaded());
    // Ten calls found no library, yet the failure is logged once, not per call.
    ASSERT_EQ(gSoundLines.size(), 1u);
    EXPECT_NE(gSoundLines[0].find("libhalvorn-no-such-openal.so.1"), std::string::npos) << gSoundLines[0];
}

TEST_F(HostOpenAL, ALibraryWithoutTheNeededFunctionsIsNotUsed) {
    // The C library can be opened but has no OpenAL functions, so this fails at the lookup of
    // functions rather than at the opening.
    host::UseOpenALLibraryForTesting("libc.so.6");
    EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
    EXPECT_FALSE(host::OpenALLoaded());
    ASSERT_EQ(gSoundLines.size(), 1u);
    EXPECT_NE(gSoundLines[0].find("lacks functions"), std::string::npos) << gSoundLines[0];
}

} // namespace

} // namespace HostOpenALTestCases
