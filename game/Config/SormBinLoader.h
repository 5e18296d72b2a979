#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Singleton.h"
#include "SormReadBuf.h"

namespace HalvornGame {

class DataEncryptor;

// Loads one binary table at a time from its resource folder (an updated copy wins), has the
// configuration center's integrity checker accept it, and hands out its records by index.
// Consumers copy what they need before the next table is loaded.
class SormBinLoader : public Zudad::Singleton<SormBinLoader> {
public:
    SormBinLoader();
    ~SormBinLoader();

    static void Init();
    static SormBinLoader* GetInstance() { return self; }
    static void Release();

    void SetResPath(const std::string& path) { mResPath = path; }
    const std::string& GetResPath() const { return mResPath; }

    // Loads resource path + name for a consumer whose records are recordSize bytes; returns the
    // record count, or -1 when nothing usable was loaded (empty resource path, missing file,
    // rejected by the integrity check, or a layout that does not fit the file or the consumer).
    // Asking again for the table already loaded keeps it and returns its count. The flag has no
    // effect.
    int32_t LoadFile(const std::string& name, bool flag, size_t recordSize);
    template <class Record> int32_t LoadTable(const std::string& name) {
        return LoadFile(name, true, sizeof(Record));
    }
    // For a table whose consumer refused what LoadFile gave: loads the shipped copy instead, judged
    // by the shipped integrity lists. -1 when there is no other shipped copy or it is not usable.
    int32_t LoadShippedFile(const std::string& name, size_t recordSize);

    // Record index, or null outside [0, count). Valid until another table is loaded.
    const void* GetUnitByIndex(int32_t index) const;
    int32_t GetRecordCount() const { return mRecordCount; }
    int32_t GetRecordSize() const { return mRecordSize; }
    const std::string& GetCurrentFile() const { return mCurrentFile; }

    // A fixed-width text field of a record: up to its first NUL, never past width bytes, since a
    // table's texts need not be terminated.
    static std::string FieldText(const char* field, size_t width);

    // The checker tables are judged by; the configuration center's unless one is set (tests).
    void SetChecker(DataEncryptor* checker) { mChecker = checker; }

private:
    // The header as the table tool writes it; only the count and the data offset are read.
    struct Header {
        int32_t words[3];
        int32_t count;
        uint8_t reserved1[36];
        uint8_t reserved2[4];
        uint8_t reserved3[8];
        uint8_t reserved4[32];
        uint8_t reserved5[36];
    };

    // tellPlayer: a table its integrity list refuses shows the player the damaged-data message
    // (not for a downloaded copy, which the shipped one replaces).
    int32_t loadFileDirectly(const std::string& path, size_t recordSize, bool tellPlayer);
    // Takes bytes read from path as the table when checker accepts them and their layout fits.
    int32_t loadBytes(const std::string& path, std::vector<uint8_t> bytes, size_t recordSize,
                      DataEncryptor& checker, bool tellPlayer = true);
    // Reads the header and the data offset, leaving the reader at the first record.
    static bool loadHeader(vorl2_sorm::SormReadBuf& reader, Header& header, int32_t& dataOffset);
    void releaseBuf();

    std::string mResPath;
    std::string mCurrentFile;
    std::vector<uint8_t> mData;
    vorl2_sorm::SormReadBuf mReader; // over mData without the trailing byte
    int32_t mRecordSize = 0;
    int32_t mRecordCount = 0;
    DataEncryptor* mChecker = nullptr; // not owned
};

} // namespace HalvornGame
