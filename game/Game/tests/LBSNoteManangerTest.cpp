// The notes file "LBSNoteInfo.dat": its bytes built by hand from the layout, saved only when the
// notes changed, trimmed to the newest notes (by count and by the file's size), and files that are
// not whole ignored.

#include "LBSNoteMananger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace LBSNoteManangerTestCases {

namespace {

using HalvornGame::LBSNoteItem;
using HalvornGame::LBSNoteMananger;

// Little-endian values and texts with a u32 byte count, as the file holds them.
std::string U32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low eight bits of the shifted value, so 0x01020304 becomes 04 03 02
        // 01.
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
}
std::string U64(uint64_t value) {
    // The low half goes first, which makes all eight bytes little-endian and not just each half.
    return U32(static_cast<uint32_t>(value)) + U32(static_cast<uint32_t>(value >> 32));
}
std::string Text(const std::string& text) {
    // No terminator is written: "bob" takes 4 + 3 = 7 bytes, and an empty text is four zero bytes.
    return U32(static_cast<uint32_t>(text.size())) + text;
}
// The fixed fields and the three length prefixes take 28 bytes. With "alice", "bob" and "hello" a
// note is 28 + 5 + 3 + 5 = 41 bytes.
std::string NoteBytes(uint64_t id, const std::string& sender, const std::string& receiver, uint32_t time,
                      uint32_t value, const std::string& text) {
    return U64(id) + Text(sender) + Text(receiver) + U32(time) + U32(value) + Text(text);
}

// The value field keeps its default, which the layout test expects to be written as 0.
LBSNoteItem Note(uint64_t id, uint32_t time, const std::string& text = "hi") {
    LBSNoteItem note;
    note.id = id;
    note.sender = "alice";
    note.receiver = "bob";
    note.time = time;
    note.text = text;
    return note;
}

class LBSNoteManangerTest : public ::testing::Test {
protected:
    // The manager reads its file while being constructed, so a test has to call this before it
    // creates the manager that should see the bytes.
    void WriteFile(const std::string& bytes) const {
        files.Home().Write(std::string("Library/Caches/") + LBSNoteMananger::kFileName, bytes);
    }
    std::string ReadFile() const {
        // The probe only supplies the path and is never saved, so it leaves the file alone. A file
        // that cannot be opened also yields an empty string.
        LBSNoteMananger probe;
        std::ifstream in(probe.GetFullPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::FileSandbox files;
};

TEST_F(LBSNoteManangerTest, TheFileReadsAndIsWrittenByItsLayout) {
    // The eight bytes of the id all differ, so a wrong byte order or swapped halves would show.
    const std::string first = NoteBytes(0x0102030405060708ull, "alice", "bob", 1700000000, 0, "hello");
    const std::string second = NoteBytes(9, "bob", "alice", 1700000100, 1, "");
    WriteFile(U32(3) + U32(2) + first + second);
    LBSNoteMananger notes;
    ASSERT_EQ(notes.GetNotes().size(), 2u);
    EXPECT_EQ(notes.GetNotes()[0].id, 0x0102030405060708ull);
    EXPECT_EQ(notes.GetNotes()[0].sender, "alice");
    EXPECT_EQ(notes.GetNotes()[0].receiver, "bob");
    EXPECT_EQ(notes.GetNotes()[0].time, 1700000000u);
    EXPECT_EQ(notes.GetNotes()[0].text, "hello");
    EXPECT_EQ(notes.GetNotes()[1].value, 1u);
    EXPECT_TRUE(notes.IsNoteExist(9));
    EXPECT_FALSE(notes.IsNoteExist(10));

    // Nothing changed: nothing is written, not even over a file that went.
    WriteFile("");
    // The file was emptied behind the manager's back; an unconditional save would bring both notes
    // back.
    notes.SaveMessages();
    EXPECT_EQ(ReadFile(), "");

    // Id 9 is already held, so the note is dropped and the list does not count as changed.
    notes.AddNoteRecord(Note(9, 5, "a second note of a known id"));
    notes.SaveMessages();
    EXPECT_EQ(ReadFile(), "");

    notes.AddNoteRecord(Note(10, 1700000200, "new"));
    notes.SaveMessages();
    // The save rewrites the whole list with the new note at its end, and the two loaded notes come
    // back byte for byte.
    EXPECT_EQ(ReadFile(),
              U32(3) + U32(3) + first + second + NoteBytes(10, "alice", "bob", 1700000200, 0, "new"));
}

TEST_F(LBSNoteManangerTest, SavingKeepsTheNewestThousandNotes) {
    LBSNoteMananger notes;
    for (uint32_t i = 0; i < 1001; ++i) {
        // The oldest is in the middle of the list.
        notes.AddNoteRecord(Note(i, i == 500 ? 1 : 1000 + i));
    }
    notes.SaveMessages();
    // Saving trims the list in memory as well as in the file.
    EXPECT_EQ(notes.GetNotes().size(), 1000u);
    EXPECT_FALSE(notes.IsNoteExist(500));
    LBSNoteMananger reread;
    EXPECT_EQ(reread.GetNotes().size(), 1000u);
    EXPECT_FALSE(reread.IsNoteExist(500));
}

TEST_F(LBSNoteManangerTest, NotesTooLongForTheFileKeepTheNewestWhole) {
    // Each note takes 8 + 4 + 5 + 4 + 3 + 4 + 4 + 4 + 1000 = 1036 bytes: 173 fit after the version
    // and the count, 200 do not.
    LBSNoteMananger notes;
    for (uint32_t i = 0; i < 200; ++i) {
        // Note 0 is the newest, so the kept ones are not simply the last of the list.
        notes.AddNoteRecord(Note(i, i == 0 ? 5000 : 1000 + i, std::string(1000, 'n')));
    }
    notes.SaveMessages();
    EXPECT_LE(ReadFile().size(), LBSNoteMananger::kBufferSize);
    LBSNoteMananger reread;
    ASSERT_EQ(reread.GetNotes().size(), 173u);
    // Note 0 takes one of the 173 places and the newest 172 of the rest are 28 to 199. They stay
    // in list order, not in order of time.
    EXPECT_EQ(reread.GetNotes()[0].id, 0u);
    EXPECT_EQ(reread.GetNotes()[1].id, 28u);
    EXPECT_EQ(reread.GetNotes().back().id, 199u);
    EXPECT_EQ(reread.GetNotes().back().text.size(), 1000u);
}

TEST_F(LBSNoteManangerTest, TheNotesBetweenTwoAccountsComeNewestFirstEitherWayRound) {
    LBSNoteMananger notes;
    notes.AddNoteRecord(Note(1, 10)); // alice to bob
    LBSNoteItem reply = Note(2, 30);
    std::swap(reply.sender, reply.receiver);
    notes.AddNoteRecord(reply);
    LBSNoteItem other = Note(3, 20);
    other.receiver = "carol";
    notes.AddNoteRecord(other);
    notes.AddNoteRecord(Note(4, 20));
    for (const auto& [a, b] : {std::pair<const char*, const char*>{"alice", "bob"}, {"bob", "alice"}}) {
        // The list starts with an unrelated note; a size of 3 shows that GetNoteRecord replaces
        // what was there. The times 30, 20 and 10 give ids 2, 4, 1, and the note to carol is left
        // out.
        std::vector<LBSNoteItem> out = {Note(99, 0)};
        notes.GetNoteRecord(a, b, out);
        ASSERT_EQ(out.size(), 3u) << a;
        EXPECT_EQ(out[0].id, 2u) << a;
        EXPECT_EQ(out[1].id, 4u) << a;
        EXPECT_EQ(out[2].id, 1u) << a;
    }
}

TEST_F(LBSNoteManangerTest, AFileThatIsNotWholeIsIgnored) {
    const std::string note = NoteBytes(1, "alice", "bob", 7, 0, "hello");
    // Loading is all or nothing: several cases hold a complete first note or part of one, and
    // still no note may be kept. In the cut case 39 of 41 bytes remain, so the last text promises
    // five bytes and has three.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another version", U32(2) + U32(1) + note},
        {"a count the bytes cannot hold", U32(3) + U32(0xFFFFFFFF) + note},
        {"one note more than the file holds", U32(3) + U32(2) + note},
        {"a text longer than the file", U32(3) + U32(1) + U64(1) + U32(0x7FFFFFFF) + "alice"},
        {"cut inside a note", U32(3) + U32(1) + note.substr(0, note.size() - 2)},
        {"shorter than its version", std::string("\x03", 1)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(bytes);
        LBSNoteMananger notes;
        EXPECT_TRUE(notes.GetNotes().empty());
    }
}

} // namespace

} // namespace LBSNoteManangerTestCases
