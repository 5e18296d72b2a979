#include "SormBinLoader.h"

#include <cstring>

#include "ConfigCenter.h"
#include "ConfigFile.h"
#include "DataEncryptor.h"
#include "ServiceTrace.h"
#include "SormTableFormat.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

SormBinLoader::SormBinLoader() {
    ServiceTrace::Note("+SormBinLoader");
}

SormBinLoader::~SormBinLoader() {
    ServiceTrace::Note("-SormBinLoader");
}

void SormBinLoader::Init() {
    Create();
    ServiceTrace::Note("SormBinLoader::Init");
}

void SormBinLoader::Release() {
    DestroyInstance();
}

int32_t SormBinLoader::LoadFile(const std::string& name, bool /*flag*/, size_t recordSize) {
    if (mResPath.empty()) {
        return -1;
    }
    if (!mCurrentFile.empty() && name == mCurrentFile) {
        // The table is still held: a second consumer of it gets it, provided its records agree.
        if (mRecordCount > 0 && static_cast<size_t>(mRecordSize) != recordSize) {
            r3aLog("SormBinLoader: %s has %d-byte records, not %zu", name.c_str(), mRecordSize, recordSize);
            return -1;
        }
        return mRecordCount;
    }
    releaseBuf();
    const std::string path = mResPath + name;
    // A downloaded table that is damaged gives way to the shipped one, judged by the shipped
    // integrity lists (asking the player to reinstall would not clear the update folder), for the
    // rest of the run. Like every shipped replacement it is never held as current.
    if (r3a::IsUpdateCopyRefused(path.c_str())) {
        return LoadShippedFile(name, recordSize);
    }
    const bool updated = r3a::HasUpdateCopy(path.c_str());
    const int32_t result = loadFileDirectly(path, recordSize, !updated);
    if (result < 0 && updated && r3a::RefuseUpdateCopy(path, "not a table its integrity list vouches for")) {
        return LoadShippedFile(name, recordSize);
    }
    // A failed name does not stay current, so that asking for it again tries again.
    mCurrentFile = result >= 0 ? name : std::string();
    return result;
}

int32_t SormBinLoader::LoadShippedFile(const std::string& name, size_t recordSize) {
    if (mResPath.empty()) {
        return -1;
    }
    const std::string path = mResPath + name;
    std::vector<uint8_t> refused;
    if (name == mCurrentFile) {
        refused = std::move(mData);
    }
    releaseBuf();
    // Never current: asking for the name again reads through the update overlay as always.
    mCurrentFile.clear();
    std::vector<uint8_t> shipped;
    if (!ReadShippedReplacement(path, refused, shipped)) {
        return -1;
    }
    // Updated lists name the updated tables; the shipped copy is judged by the lists shipped with it.
    DataEncryptor shippedLists(ConfigSource::Shipped);
    return loadBytes(path, std::move(shipped), recordSize, shippedLists);
}

int32_t SormBinLoader::loadFileDirectly(const std::string& path, size_t recordSize, bool tellPlayer) {
    std::vector<uint8_t> bytes;
    if (ReadConfigFile(path, bytes) != ConfigFileResult::Read) {
        return -1;
    }
    DataEncryptor* checker = mChecker;
    if (checker == nullptr && ConfigCenter::self != nullptr) {
        checker = ConfigCenter::self->GetDataEncryptor();
    }
    if (checker == nullptr) {
        r3aLog("SormBinLoader: no integrity checker; %s not used", path.c_str());
        return -1;
    }
    return loadBytes(path, std::move(bytes), recordSize, *checker, tellPlayer);
}

int32_t SormBinLoader::loadBytes(const std::string& path, std::vector<uint8_t> bytes, size_t recordSize,
                                 DataEncryptor& checker, bool tellPlayer) {
    const size_t size = bytes.size();
    // Header and trailing byte at least, before anything is read from it.
    if (size < SormTable::kHeaderSize + 1) {
        r3aLog("SormBinLoader: %s is %zu bytes, shorter than a table header", path.c_str(), size);
        return -1;
    }
    if (tellPlayer ? !checker.Decrypt(path, bytes.data(), size) : !checker.CompareMD5(path, bytes.data(), size)) {
        if (!tellPlayer) {
            r3aLog("SormBinLoader: table %s rejected by its integrity list", path.c_str());
        }
        return -1;
    }
    const size_t length = size - 1; // the trailing marker byte is not table data
    vorl2_sorm::SormReadBuf reader(bytes.data(), static_cast<uint32_t>(length));
    Header header{};
    int32_t dataOffset = 0;
    const bool read = loadHeader(reader, header, dataOffset);
    const int32_t count = header.count;
    if (!read || count < 0 || dataOffset < static_cast<int32_t>(SormTable::kHeaderSize) ||
        static_cast<size_t>(dataOffset) > length) {
        r3aLog("SormBinLoader: %s has count %d and data offset %d in %zu bytes", path.c_str(), count,
               dataOffset, size);
        return -1;
    }
    int32_t record = 0;
    if (count > 0) {
        // Over the data without the trailing byte, so that a one-record table is not one byte
        // longer than its consumer's record.
        const size_t derived = (length - static_cast<size_t>(dataOffset)) / static_cast<size_t>(count);
        if (derived != recordSize || recordSize == 0) {
            r3aLog("SormBinLoader: %s holds %d records of %zu bytes, expected %zu-byte records", path.c_str(),
                   count, derived, recordSize);
            return -1;
        }
        record = static_cast<int32_t>(derived);
    }
    // The vector's bytes do not move with it, so the reader stays valid.
    mData = std::move(bytes);
    mReader = reader;
    mRecordCount = count;
    mRecordSize = record;
    return count;
}

bool SormBinLoader::loadHeader(vorl2_sorm::SormReadBuf& reader, Header& header, int32_t& dataOffset) {
    static_assert(sizeof(Header) + sizeof(int32_t) == SormTable::kHeaderSize, "header layout");
    // Raw copies: the header is little-endian like the records, in the device's byte order.
    return reader.readBytes(&header, sizeof header) == vorl2_sorm::kSormOk &&
           reader.readBytes(&dataOffset, sizeof dataOffset) == vorl2_sorm::kSormOk;
}

const void* SormBinLoader::GetUnitByIndex(int32_t index) const {
    if (index < 0 || index >= mRecordCount || mReader.getData() == nullptr) {
        return nullptr;
    }
    // The reader stands at the first record once the header is read.
    return mReader.getData() + mReader.getPosition() +
           static_cast<size_t>(index) * static_cast<size_t>(mRecordSize);
}

std::string SormBinLoader::FieldText(const char* field, size_t width) {
    if (field == nullptr) {
        return std::string();
    }
    return std::string(field, strnlen(field, width));
}

void SormBinLoader::releaseBuf() {
    mReader.set(nullptr, 0);
    mData.clear();
    mData.shrink_to_fit();
    mRecordCount = 0;
    mRecordSize = 0;
}

} // namespace HalvornGame
