/*
 * Keeps the players' notes in memory and moves them through a binary stream. Adding a new note
 * sets a change flag; saving does nothing without it, and otherwise trims the list before writing.
 * One routine serves both directions: writing leaves out the oldest notes when room is short, and
 * reading fills a separate list that replaces the current one only after the last note was read
 * whole.
 */
#include "LBSNoteMananger.h"

#include <algorithm>
#include <utility>

#include "NPBinaryStream.h"

namespace HalvornGame {

namespace {

// The least a note takes in the file, so a count the bytes left cannot hold is refused at once: its id, three
// empty texts' counts, time and value.
constexpr uint64_t kMinNoteBytes = 8 + 3 * 4 + 4 + 4;

bool WriteValue(NPBinaryStream* stream, const void* value, uint32_t size) {
    return stream->Write(value, size) == size;
}

bool ReadValue(NPBinaryStream* stream, void* value, uint32_t size) {
    return stream->Read(value, size) == size;
}

// The field order is the file format and has to stay the same as in ReadNote.
bool WriteNote(NPBinaryStream* stream, const LBSNoteItem& note) {
    return WriteValue(stream, &note.id, 8) && stream->Write(note.sender) && stream->Write(note.receiver) &&
           WriteValue(stream, &note.time, 4) && WriteValue(stream, &note.value, 4) &&
           stream->Write(note.text);
}

bool ReadNote(NPBinaryStream* stream, LBSNoteItem& note) {
    return ReadValue(stream, &note.id, 8) && stream->Read(note.sender) && stream->Read(note.receiver) &&
           ReadValue(stream, &note.time, 4) && ReadValue(stream, &note.value, 4) && stream->Read(note.text);
}

void SortNewestFirst(std::vector<LBSNoteItem>& notes) {
    // The sort is stable, so notes sent in the same second keep their list order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const LBSNoteItem& a, const LBSNoteItem& b) { return a.time > b.time; });
}

uint64_t NoteBytes(const LBSNoteItem& note) {
    return kMinNoteBytes + note.sender.size() + note.receiver.size() + note.text.size();
}

// Which notes go into a file of room bytes: all when they fit, else the newest that fit whole, in
// list order. The file holds far fewer long notes than the thousand kept, and a file cut inside a
// note would be refused whole at the next start.
std::vector<bool> NotesThatFit(const std::vector<LBSNoteItem>& notes, uint64_t room) {
    std::vector<bool> kept(notes.size(), true);
    uint64_t total = 0;
    for (const LBSNoteItem& note : notes) {
        total += NoteBytes(note);
    }
    if (total <= room) {
        return kept;
    }
    std::vector<size_t> newestFirst(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        newestFirst[i] = i;
    }
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&](size_t a, size_t b) { return notes[a].time > notes[b].time; });
    uint64_t used = 0;
    for (size_t i : newestFirst) {
        used += NoteBytes(notes[i]);
        // The sum keeps growing past a note that does not fit, so all older ones are dropped too,
        // even shorter ones. With room 100 and sizes 60, 50 and 30, newest first, only the 60 is
        // kept.
        kept[i] = used <= room;
    }
    return kept;
}

} // namespace

LBSNoteMananger::LBSNoteMananger() : TracedService("LBSNoteMananger") {
    Load();
}

bool LBSNoteMananger::IsNoteExist(uint64_t id) const {
    return std::any_of(mNotes.begin(), mNotes.end(), [id](const LBSNoteItem& note) { return note.id == id; });
}

void LBSNoteMananger::AddNoteRecord(const LBSNoteItem& note) {
    // A note whose id is already held is ignored and does not set the change flag.
    if (!IsNoteExist(note.id)) {
        mNotes.push_back(note);
        mChanged = true;
    }
}

void LBSNoteMananger::GetNoteRecord(const std::string& accountA, const std::string& accountB,
                                    std::vector<LBSNoteItem>& out) const {
    out.clear();
    for (const LBSNoteItem& note : mNotes) {
        if ((note.sender == accountA && note.receiver == accountB) ||
            (note.sender == accountB && note.receiver == accountA)) {
            out.push_back(note);
        }
    }
    SortNewestFirst(out);
}

void LBSNoteMananger::SaveMessages() {
    if (!mChanged) {
        return;
    }
    mChanged = false;
    ClearOldMessages();
    Save();
}

void LBSNoteMananger::ClearOldMessages() {
    if (mNotes.size() <= kMaxNotes) {
        return;
    }
    SortNewestFirst(mNotes);
    mNotes.resize(kMaxNotes);
}

bool LBSNoteMananger::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        // Four bytes are set aside for the count. The check keeps the unsigned subtraction from
        // wrapping round to a huge room.
        const std::vector<bool> kept =
            NotesThatFit(mNotes, stream->Remaining() < 4 ? 0 : stream->Remaining() - 4);
        const uint32_t count = static_cast<uint32_t>(std::count(kept.begin(), kept.end(), true));
        bool ok = WriteValue(stream, &count, 4);
        for (size_t i = 0; i < mNotes.size(); ++i) {
            ok = ok && (!kept[i] || WriteNote(stream, mNotes[i]));
        }
        return ok;
    }
    uint32_t count = 0;
    // Checked before the list is allocated: with 100 bytes left and at least 28 per note, a count
    // above 3 is refused.
    if (!ReadValue(stream, &count, 4) || count > stream->Remaining() / kMinNoteBytes) {
        return false;
    }
    std::vector<LBSNoteItem> notes(count);
    for (LBSNoteItem& note : notes) {
        if (!ReadNote(stream, note)) {
            return false;
        }
    }
    mNotes = std::move(notes);
    return true;
}

} // namespace HalvornGame
