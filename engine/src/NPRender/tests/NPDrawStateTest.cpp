/*
 * Checks the text form of a draw state, the list reader built on it and the bounded set that holds
 * such states. Expected lines are spelled out by hand and compared in both directions, so a
 * matching mistake in writer and reader cannot cancel out. Refused input must leave the caller's
 * state untouched, which is why those cases start from a recognisable value. The set is filled to
 * its capacity to separate a duplicate from a state turned away for lack of room.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NPDrawState.h"

namespace NPDrawStateTestCases {

namespace {

// Sets only the fields that the tests vary, plus blending and wrap. Primitive, depth test, mipmaps
// and offscreen keep their defaults, which the expected lines show as triangles, depth=1,
// mipmaps=0 and no offscreen word.
NPDrawState Blended(uint8_t texMode, uint16_t format, uint8_t filter) {
    NPDrawState state;
    state.texMode = texMode;
    state.blend = 1;
    state.blendSrc = 0x0302; // GL_SRC_ALPHA
    state.blendDst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    state.format = format;
    state.filter = filter;
    state.wrap = 1;
    return state;
}

// Passes the length explicitly, as FromLine takes its end from that and not from a terminator.
bool Parse(const std::string& line, NPDrawState& state) {
    return NPDrawState::FromLine(line.data(), line.size(), state);
}

// The line form, written by hand from its description.
TEST(NPDrawStateTest, WritesAndReadsTheLineForm) {
    const struct {
        NPDrawState state;
        const char* line;
    } cases[] = {
        {Blended(3, 8, 0), "triangles mode=3 depth=1 blend=0x0302/0x0303 format=8 mipmaps=0 filter=0 wrap=1"},
        {[] {
             NPDrawState s;
             // Blending is left at its default, so the line reads blend=off with no factors.
             s.primitive = NPDrawState::Lines;
             s.texMode = 4;
             s.depthTest = 0;
             s.offscreen = 1;
             return s;
         }(),
         "lines mode=4 depth=0 blend=off format=0 mipmaps=0 filter=0 wrap=0 offscreen"},
        {[] {
             NPDrawState s = Blended(1, 7, 5);
             s.blendDst = 1; // GL_ONE: additive
             s.mipmaps = 1;
             return s;
         }(),
         "triangles mode=1 depth=1 blend=0x0302/0x0001 format=7 mipmaps=1 filter=5 wrap=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.state.ToLine(), c.line);
        NPDrawState read;
        ASSERT_TRUE(Parse(c.line, read)) << c.line;
        EXPECT_EQ(read, c.state) << c.line;
    }
    // Fields in any order, decimal factors and tabs read the same.
    NPDrawState read;
    // 770 and 771 are 0x0302 and 0x0303 in decimal, so the result must equal the first case above.
    ASSERT_TRUE(Parse("triangles\twrap=1 filter=0 mipmaps=0 format=8 blend=770/771 depth=1 mode=3", read));
    EXPECT_EQ(read, Blended(3, 8, 0));
}

TEST(NPDrawStateTest, RefusesLinesThatAreNoState) {
    const char* const lines[] = {
        "",
        "quads mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",
        "triangles depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",                   // no mode
        "triangles mode=1 mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",     // twice
        "triangles mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1 colour=2",   // unknown
        "triangles mode=256 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",          // too large
        "triangles mode=-1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",           // negative
        "triangles mode=1 depth=2 blend=off format=7 mipmaps=0 filter=1 wrap=1",            // not a flag
        "triangles mode=1x depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",           // trailing
        "triangles mode= depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",             // empty
        "triangles mode=1 depth=1 blend=0x0302 format=7 mipmaps=0 filter=1 wrap=1",         // one factor
        "triangles mode=1 depth=1 blend=0x0302/0x10000 format=7 mipmaps=0 filter=1 wrap=1", // too large
        "triangles mode=1 depth=1 blend=on format=7 mipmaps=0 filter=1 wrap=1",
        "triangles mode=1 depth=1 blend=off format=70000 mipmaps=0 filter=1 wrap=1",
        "triangles mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1 offscreen offscreen",
        "triangles mode 1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1",
    };
    for (const char* line : lines) {
        // Mode 2 and format 6 occur in none of the lines, so a field stored before the refusal
        // would show in the comparison.
        NPDrawState state = Blended(2, 6, 1);
        EXPECT_FALSE(Parse(line, state)) << line;
        EXPECT_EQ(state, Blended(2, 6, 1)) << "a refused line leaves the state as it was: " << line;
    }
    // A line longer than any state, even one that starts as a good one.
    NPDrawState state;
    // The good state takes 69 characters; with 200 spaces the line is 269 long.
    const std::string longLine =
        "triangles mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1" + std::string(200, ' ');
    EXPECT_FALSE(Parse(longLine, state));
    // The length bounds the read: what follows it is not part of the line.
    const char buffer[] = "triangles mode=1 depth=1 blend=off format=7 mipmaps=0 filter=1 wrap=1 junk";
    // Taking off 5 drops the space and "junk", leaving the 69 characters of the state.
    EXPECT_TRUE(NPDrawState::FromLine(buffer, std::strlen(buffer) - 5, state));
}

TEST(NPDrawStateTest, ReadsAListSkippingCommentsAndCountingBadLines) {
    // Mixes both line endings, a blank line, an indented state and a last line without a newline.
    const std::string text =
        "# a comment\r\n"
        "\n"
        "  triangles mode=3 depth=1 blend=0x0302/0x0303 format=8 mipmaps=0 filter=0 wrap=1\r\n"
        "nonsense\n"
        "triangles mode=1 depth=1 blend=0x0302/0x0303 format=7 mipmaps=0 filter=1 wrap=1";
    // Starts at 99 so that the final 1 proves ParseList sets the count; adding to it would give
    // 100.
    uint32_t rejected = 99;
    const std::vector<NPDrawState> states = NPDrawState::ParseList(text, 10, &rejected);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], Blended(3, 8, 0));
    EXPECT_EQ(states[1], Blended(1, 7, 1));
    EXPECT_EQ(rejected, 1u);
    // The bound stops the reading.
    EXPECT_EQ(NPDrawState::ParseList(text, 1, nullptr).size(), 1u);
}

TEST(NPDrawStateTest, SetKeepsEachStateOnceUpToItsCapacity) {
    NPDrawStateSet set;
    EXPECT_TRUE(set.Insert(Blended(1, 7, 1)));
    EXPECT_FALSE(set.Insert(Blended(1, 7, 1)));
    EXPECT_TRUE(set.Contains(Blended(1, 7, 1)));
    EXPECT_FALSE(set.Contains(Blended(1, 7, 0)));
    // Each pass uses a new format from 100 up, clear of the 7 already stored, so every insert adds
    // one state. The loop ends after kCapacity - 1 of them.
    for (uint32_t i = 0; set.GetCount() < NPDrawStateSet::kCapacity; ++i) {
        set.Insert(Blended(0, static_cast<uint16_t>(100 + i), 0));
    }
    // This state is new, so only the lack of room can refuse it.
    EXPECT_FALSE(set.Insert(Blended(4, 0, 0)));
    EXPECT_EQ(set.GetCount(), NPDrawStateSet::kCapacity);
    // The duplicate near the top was turned away too but is not counted; only the insert into the
    // full set is.
    EXPECT_EQ(set.GetRefused(), 1u);
    EXPECT_FALSE(set.Contains(Blended(4, 0, 0)));
    // Index 0 still holds the first state inserted, so filling the set did not displace it.
    EXPECT_EQ(set.Get(0), Blended(1, 7, 1));
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_FALSE(set.Contains(Blended(1, 7, 1)));
}

} // namespace

} // namespace NPDrawStateTestCases
