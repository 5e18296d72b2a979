/*
 * Owns decoded sounds in numbered elements and gets them by decoding, either on demand or ahead of
 * time. Load first asks a queue shared by the whole process and decodes only when the queue has no
 * answer for the path; Store then picks a number and lets Replace write path and number into the
 * entry. Numbers and elements are separate state, so removing a sound completely takes both
 * Discard and FreeNumber.
 */
#include "NPAudioEntryTable.h"

#include "NPAudioLoader.h"
#include "NPPreparedAhead.h"
#include "r3aFile.h"

#include <optional>

namespace {

using LoadedQueue = NPPreparedAhead<NPAudioEntry>;

// The sounds loaded ahead, by path.
LoadedQueue& LoadedAhead() {
    // Built on the first call and shared by all tables, which is why the loading functions can be
    // static.
    static LoadedQueue ahead("sounds", R3A_UPDATE_FOLDER, NPAudioEntryTable::kMaxLoadedAheadBytes);
    return ahead;
}

std::unique_ptr<NPAudioEntry> Decode(const std::string& path, uint32_t maxSampleBytes) {
    if (NPAudioLoader::sInstance == nullptr) {
        return nullptr;
    }
    auto entry = std::make_unique<NPAudioEntry>();
    _r3aSoundInfo& info = entry->info;
    if (!NPAudioLoader::sInstance->Read(path, info.offset, info.size, info.frequency, info.format,
                                        info.byteRate, info.channels, info.codec, info.bits, entry->samples,
                                        true, maxSampleBytes)) {
        return nullptr;
    }
    // A plain pointer into the array that samples owns; moving the entry's unique_ptr leaves it
    // valid.
    info.data = entry->samples.get();
    return entry;
}

// A listed sound is loaded ahead only when it is no longer than an effect and fits the budget: its
// description, read first, tells how much its samples take. A sound whose description cannot be
// read is one no load reads either.
LoadedQueue::Made LoadAheadOne(const std::string& path, size_t budgetLeft) {
    // Deferred, not an empty result: Load would hand an empty one on as a failed decode.
    if (NPAudioLoader::sInstance == nullptr) {
        return LoadedQueue::Made::Deferred();
    }
    _r3aSoundInfo info{};
    std::unique_ptr<char[]> none;
    // Uses the default, larger bound, so a long music file gets past this read and is deferred
    // below rather than recorded as unreadable.
    if (!NPAudioLoader::sInstance->Read(path, info.offset, info.size, info.frequency, info.format,
                                        info.byteRate, info.channels, info.codec, info.bits, none, false)) {
        return {};
    }
    // The effect bound is 5,760,000 bytes. A sound of 3,000,000 is within it, but is still
    // deferred when budgetLeft is 2,000,000.
    if (info.size > NPAudioReader::kMaxEffectSampleBytes || info.size > budgetLeft) {
        return LoadedQueue::Made::Deferred();
    }
    LoadedQueue::Made made;
    made.thing = Decode(path, NPAudioReader::kMaxEffectSampleBytes);
    // Counted from the decode, since an Ogg stream that ends early yields less than its
    // description promised.
    made.bytes = made.thing ? made.thing->info.size : 0;
    return made;
}

} // namespace

NPAudioEntryTable::NPAudioEntryTable() : mNumbers(kSize) {
    // Takes number 0, which FreeNumber refuses to give back, so Store can treat 0 and below as
    // failure.
    mNumbers.AllocID();
}

bool NPAudioEntryTable::IsTaken(int32_t number) const {
    return number > 0 && number < kSize && mNumbers.IsTaken(number);
}

NPAudioEntry* NPAudioEntryTable::Get(int32_t number) const {
    return number > 0 && number < kSize ? mEntries[static_cast<size_t>(number)].get() : nullptr;
}

int32_t NPAudioEntryTable::FindByName(const std::string& path) const {
    for (int32_t i = 1; i < kSize; ++i) {
        // An entry whose number was freed still matches until it is discarded or replaced; among
        // duplicates the lowest number wins.
        if (mEntries[static_cast<size_t>(i)] && mEntries[static_cast<size_t>(i)]->name == path) {
            return i;
        }
    }
    return -1;
}

std::unique_ptr<NPAudioEntry> NPAudioEntryTable::Load(const std::string& path, uint32_t maxSampleBytes) {
    // What was loaded ahead is no longer than an effect, and a failure there was one of any bound.
    if (std::optional<LoadedQueue::Taken> taken = LoadedAhead().Take(path)) {
        // May be null: the decode was already tried and failed, so it is not repeated.
        return std::move(taken->thing);
    }
    return Decode(path, maxSampleBytes);
}

bool NPAudioEntryTable::LoadAhead(std::vector<std::string> paths) {
    return LoadedAhead().Start(std::move(paths), LoadAheadOne);
}

size_t NPAudioEntryTable::LoadedAheadBytes() {
    return LoadedAhead().PreparedBytes();
}

size_t NPAudioEntryTable::FinishLoadingAhead() {
    return LoadedAhead().Finish();
}

size_t NPAudioEntryTable::DropLoadedAhead() {
    return LoadedAhead().Drop();
}

int32_t NPAudioEntryTable::Store(std::unique_ptr<NPAudioEntry> entry, const std::string& path) {
    const int32_t number = mNumbers.AllocID();
    if (number <= 0) {
        return -1;
    }
    Replace(number, std::move(entry), path);
    return number;
}

void NPAudioEntryTable::Replace(int32_t number, std::unique_ptr<NPAudioEntry> entry,
                                const std::string& path) {
    if (number <= 0 || number >= kSize) {
        return;
    }
    // The entry must not be null, so a failed Load has to be caught before this. The name is set
    // before c_str() is taken, as assigning may move the text.
    entry->name = path;
    entry->info.name = entry->name.c_str();
    entry->info.entry = number;
    entry->info.streamed = 0;
    mEntries[static_cast<size_t>(number)] = std::move(entry);
}

void NPAudioEntryTable::Discard(int32_t number) {
    if (number > 0 && number < kSize) {
        mEntries[static_cast<size_t>(number)].reset();
    }
}

void NPAudioEntryTable::FreeNumber(int32_t number) {
    if (number > 0 && number < kSize) {
        mNumbers.FreeID(number);
    }
}
