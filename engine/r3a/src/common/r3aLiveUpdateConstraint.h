#pragma once

#include <cstddef>
#include <cstdint>

/// The update index: sorted hashes of the names listed in the update list "Upgrade.list". A
/// name is served from the update folder only when its hash is in here.
///
/// The list is text, one name per line, ending at a line feed or the end of the data. A
/// carriage return is not stripped (it stays part of the name), empty lines are skipped and
/// there is no header, comment or escape. Bytes can be fed in pieces of any size.
class r3aLiveUpdateConstraint {
public:
    static constexpr int32_t kMaxEntries = 1024;
    /// Longer lines cannot name a file the layer would open; they are skipped whole rather than
    /// cut, so that a cut name cannot match a different file.
    static constexpr uint32_t kMaxLineBytes = 255;
    static constexpr uint32_t kSeed = 0xC0DE;
    /// A full list of the longest names with their line feeds. Bytes beyond are not read, so a
    /// huge or endless file cannot hold up the start; a name cut at the limit is dropped.
    static constexpr uint32_t kMaxListBytes = kMaxEntries * (kMaxLineBytes + 1);

    r3aLiveUpdateConstraint() = default;

    /// Takes the next bytes of the list; those beyond kMaxListBytes are ignored.
    void Feed(const uint8_t* data, size_t size);
    /// Ends the last line and sorts the table; the index is usable afterwards.
    void Finish();

    /// The position of path's hash in the sorted table, or -1 when the list does not name it.
    int32_t Index(const char* path) const;

    int32_t Count() const { return mCount; }
    uint64_t Entry(int32_t position) const { return mHashes[position]; }
    /// Names beyond the first kMaxEntries; they are not in the index.
    uint32_t DroppedEntries() const { return mDropped; }
    /// Lines longer than kMaxLineBytes; they are not in the index.
    uint32_t SkippedLongLines() const { return mLongLines; }
    /// True once bytes beyond kMaxListBytes were fed; further bytes change nothing.
    bool Truncated() const { return mTruncated; }

private:
    void EndLine();

    uint64_t mHashes[kMaxEntries] = {};
    int32_t mCount = 0;
    uint32_t mDropped = 0;
    uint32_t mLongLines = 0;
    char mLine[kMaxLineBytes] = {};
    uint32_t mLineLength = 0;
    bool mLineTooLong = false;
    uint32_t mFedBytes = 0;
    bool mTruncated = false;
};
