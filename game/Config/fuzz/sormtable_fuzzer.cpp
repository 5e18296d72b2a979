// Feeds arbitrary bytes to the table integrity lists and to the table loader. The first byte
// chooses the target: the two lists (split where the next two bytes say), judged against a fixed
// table, or one table file loaded for a consumer whose record size the next byte gives, with
// every record then read whole. Nothing may be read past what the files hold.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DataEncryptor.h"
#include "FuzzBundle.h"
#include "SormBinLoader.h"

namespace {

const std::string kDigestList = "Module/BackGround/bg001.npModule.bin";
const std::string kHashList = "Sprite/Character/Chara_Test.npSprite.bin";

void MakeFolders() {
    static const bool made = [] {
        for (const char* dir : {"Module", "Module/BackGround", "Sprite", "Sprite/Character", "Config"}) {
            mkdir((fuzzsupport::Bundle() + dir).c_str(), 0755);
        }
        return true;
    }();
    (void)made;
}

// A digest list and a path-hash list that list nothing: unlisted tables ending in 0 pass.
void WriteEmptyLists() {
    static const uint8_t kEmpty[6] = {0, 0, 0, 0, 0, 0};
    fuzzsupport::WriteFile(kDigestList, kEmpty, sizeof kEmpty);
    fuzzsupport::WriteFile(kHashList, kEmpty, 0);
}

void FuzzLists(const uint8_t* data, size_t size) {
    if (size < 2) {
        return;
    }
    const size_t split = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - 2);
    fuzzsupport::WriteFile(kDigestList, data + 2, split);
    fuzzsupport::WriteFile(kHashList, data + 2 + split, size - 2 - split);
    HalvornGame::DataEncryptor checker;
    static const uint8_t kTable[] = {1, 2, 3, 0};
    checker.CompareMD5("Config/Any.bin", kTable, sizeof kTable);
    for (const HalvornGame::EncryptData& record : checker.GetRecords()) {
        if (record.hashText.size() > 32) {
            __builtin_trap();
        }
    }
}

void FuzzTable(const uint8_t* data, size_t size) {
    if (size < 1) {
        return;
    }
    WriteEmptyLists();
    HalvornGame::DataEncryptor checker;
    HalvornGame::SormBinLoader loader;
    loader.SetChecker(&checker);
    loader.SetResPath("Config/");
    fuzzsupport::WriteFile("Config/F.bin", data + 1, size - 1);
    const size_t recordSize = data[0];
    const int32_t count = loader.LoadFile("F.bin", true, recordSize);
    uint8_t sink = 0;
    for (int32_t i = -1; i <= count; ++i) {
        const auto* record = static_cast<const uint8_t*>(loader.GetUnitByIndex(i));
        if ((record == nullptr) != (i < 0 || i >= count)) {
            __builtin_trap();
        }
        for (size_t k = 0; record != nullptr && k < recordSize; ++k) {
            sink ^= record[k];
        }
    }
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeFolders();
    if (size < 1) {
        return 0;
    }
    if (data[0] & 1) {
        FuzzTable(data + 1, size - 1);
    } else {
        FuzzLists(data + 1, size - 1);
    }
    return 0;
}
