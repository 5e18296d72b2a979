#include "NPAudioEntryTable.h"

#include "NPAudioLoader.h"
#include "NPPreparedAhead.h"

namespace {

// The sounds loaded ahead, by path.
NPPreparedAhead<NPAudioEntry>& LoadedAhead() {
    static NPPreparedAhead<NPAudioEntry> ahead;
    return ahead;
}

std::unique_ptr<NPAudioEntry> Decode(const std::string& path) {
    if (NPAudioLoader::sInstance == nullptr) {
        return nullptr;
    }
    auto entry = std::make_unique<NPAudioEntry>();
    _r3aSoundInfo& info = entry->info;
    if (!NPAudioLoader::sInstance->Read(path, info.offset, info.size, info.frequency, info.format,
                                        info.byteRate, info.channels, info.codec, info.bits, entry->samples,
                                        true)) {
        return nullptr;
    }
    info.data = entry->samples.get();
    return entry;
}

} // namespace

NPAudioEntryTable::NPAudioEntryTable() : mNumbers(kSize) {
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
        if (mEntries[static_cast<size_t>(i)] && mEntries[static_cast<size_t>(i)]->name == path) {
            return i;
        }
    }
    return -1;
}

std::unique_ptr<NPAudioEntry> NPAudioEntryTable::Load(const std::string& path) {
    if (std::unique_ptr<NPAudioEntry> entry = LoadedAhead().Take(path)) {
        return entry;
    }
    return Decode(path);
}

bool NPAudioEntryTable::LoadAhead(std::vector<std::string> paths) {
    return LoadedAhead().Start(std::move(paths), Decode);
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
