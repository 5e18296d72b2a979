#pragma once

#include <string>
#include <vector>

#include "TableListCodec.h"
#include "TestSupport.h"
#include "r3aHash.h"

namespace sormtest {

using TableFiles = std::vector<std::pair<std::string, std::string>>; // (loader path, file bytes)

// The digest list and the path-hash list for the tables.
inline std::pair<std::string, std::string> BuildLists(const TableFiles& tables) {
    std::vector<HalvornGame::TableListCodec::ListEntry> entries;
    for (const auto& [path, bytes] : tables) {
        HalvornGame::TableListCodec::ListEntry entry{};
        entry.pathHash = r3aMurmurHash64(path.data(), static_cast<int32_t>(path.size()),
                                         HalvornGame::TableListCodec::kPathHashSeed);
        r3aMD5(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
               entry.digest.data());
        entries.push_back(entry);
    }
    std::string digestList;
    std::string hashList;
    HalvornGame::TableListCodec::BuildLists(entries, digestList, hashList);
    return {digestList, hashList};
}

// The lists for the tables, written into the sandbox's bundle, or with a folder below its home.
inline void WriteLists(const testsupport::FileSandbox& sandbox, const TableFiles& tables,
                       const std::string& homeFolder = "") {
    const auto [digestList, hashList] = BuildLists(tables);
    const testsupport::TempDir& root = homeFolder.empty() ? sandbox.Bundle() : sandbox.Home();
    root.Write(homeFolder + "Module/BackGround/bg001.npModule.bin", digestList);
    root.Write(homeFolder + "Sprite/Character/Chara_Test.npSprite.bin", hashList);
}

} // namespace sormtest
