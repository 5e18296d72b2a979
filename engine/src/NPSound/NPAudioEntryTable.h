#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPAudioReader.h"
#include "NPIDAllocator.h"
#include "r3aSound.h"

/// One registered sound: its description, with the path and the decoded samples it points at.
struct NPAudioEntry {
    _r3aSoundInfo info{};
    std::string name;
    std::unique_ptr<char[]> samples;

    /// Frees the samples once they live in a channel's buffer.
    void FreeSamples() {
        samples.reset();
        info.data = nullptr;
    }
};

/// The numbered entries of a music or effect manager: numbers 1 to 255 handed out lowest first
/// (number 0 is taken for good at construction), each element empty or owning one entry.
class NPAudioEntryTable {
public:
    static constexpr int32_t kSize = 256;

    NPAudioEntryTable();

    /// True for a number in 1..255 that is handed out.
    bool IsTaken(int32_t number) const;
    /// The entry stored at number, whether the number is handed out or not; null when empty.
    NPAudioEntry* Get(int32_t number) const;
    /// The number of the stored entry with this path (exact comparison), -1 when none.
    int32_t FindByName(const std::string& path) const;
    /// Decodes path whole through the audio loader; null when it cannot be read or its samples
    /// would take more than maxSampleBytes (NPAudioReader::kMaxEffectSampleBytes for an effect). A
    /// sound loaded ahead (LoadAhead) is taken instead of decoded again.
    static std::unique_ptr<NPAudioEntry> Load(const std::string& path,
                                              uint32_t maxSampleBytes = NPAudioReader::kMaxSampleBytes);
    /// Decodes the files on the process's shared start helper (NPStartHelper) while the game
    /// starts, for the next Load of each: the start loads its first page's sounds so. A second
    /// call before the drop appends its files, less those listed or loaded. Only sounds no longer
    /// than an effect are loaded, while they hold less than kMaxLoadedAheadBytes; the rest are
    /// decoded by their loads.
    static bool LoadAhead(std::vector<std::string> paths);
    static constexpr size_t kMaxLoadedAheadBytes = 8u << 20;
    /// The bytes of samples the sounds loaded ahead hold.
    static size_t LoadedAheadBytes();
    /// Returns once nothing of the list is left to load, loading on the caller what the helper has
    /// not reached; the count the helper loaded.
    static size_t FinishLoadingAhead();
    /// Frees what no Load took and clears the list, waiting only for a file the helper is loading;
    /// their count. Before the audio loader is shut down.
    static size_t DropLoadedAhead();
    /// Takes the lowest free number and stores entry there (replacing what was stored), giving it
    /// path and number. -1 when every number is taken.
    int32_t Store(std::unique_ptr<NPAudioEntry> entry, const std::string& path);
    /// Stores entry at a number already handed out (replacing what was stored), giving it path and
    /// number.
    void Replace(int32_t number, std::unique_ptr<NPAudioEntry> entry, const std::string& path);
    /// Empties the element; the number stays as it is.
    void Discard(int32_t number);
    /// Gives the number back; the stored entry stays until a later Store replaces it.
    void FreeNumber(int32_t number);

private:
    NPIDAllocator mNumbers;
    std::array<std::unique_ptr<NPAudioEntry>, kSize> mEntries;
};
