/*
 * Turns a list of names, fed in pieces, into a sorted table of 64-bit hashes and finds names in it
 * by binary search. Feed gathers a line in mLine across calls, EndLine hashes each finished line
 * into mHashes, and Finish closes the last line and sorts. Index relies on that order, so it needs
 * Finish to have run. The names themselves are not kept: a match means equal hashes.
 */
#include "r3aLiveUpdateConstraint.h"

#include "r3aHash.h"

#include <algorithm>
#include <cstring>

void r3aLiveUpdateConstraint::Feed(const uint8_t* data, size_t size) {
    // mFedBytes never exceeds kMaxListBytes, so the subtraction cannot wrap. With 4 bytes left, a
    // piece of 10 is cut to 4.
    if (size > kMaxListBytes - mFedBytes) {
        size = kMaxListBytes - mFedBytes;
        mTruncated = true;
    }
    mFedBytes += static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; ++i) {
        uint8_t byte = data[i];
        if (byte == '\n') {
            EndLine();
        } else if (mLineLength < kMaxLineBytes) {
            mLine[mLineLength++] = static_cast<char>(byte);
        } else {
            mLineTooLong = true;
        }
    }
}

void r3aLiveUpdateConstraint::EndLine() {
    if (mLineTooLong) {
        ++mLongLines;
    } else if (mLineLength > 0) {
        if (mCount < kMaxEntries) {
            mHashes[mCount++] = r3aMurmurHash64(mLine, static_cast<int32_t>(mLineLength), kSeed);
        } else {
            ++mDropped;
        }
    }
    mLineLength = 0;
    mLineTooLong = false;
}

void r3aLiveUpdateConstraint::Finish() {
    if (mTruncated) {
        // The last line was cut at the limit: it may name a different file than was meant.
        mLineLength = 0;
        mLineTooLong = false;
    }
    EndLine();
    // Equal names keep an entry each; Index may return the position of either.
    std::sort(mHashes, mHashes + mCount);
}

int32_t r3aLiveUpdateConstraint::Index(const char* path) const {
    if (path == nullptr) {
        return -1;
    }
    size_t length = strlen(path);
    if (length > static_cast<size_t>(INT32_MAX)) {
        return -1;
    }
    uint64_t hash = r3aMurmurHash64(path, static_cast<int32_t>(length), kSeed);
    int32_t low = 0;
    int32_t high = mCount - 1;
    while (low <= high) {
        int32_t middle = low + (high - low) / 2;
        if (mHashes[middle] == hash) {
            return middle;
        }
        if (mHashes[middle] < hash) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}
