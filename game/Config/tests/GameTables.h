#pragma once

// Table files for the configuration model tests: tables in the loader's format with their
// integrity lists, so that they load as shipped tables do.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataEncryptor.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "SormTableTestSupport.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace gametables {

inline void PutU32(std::string& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4, '\0');
    }
    HalvornGame::SormTable::PutLE32(reinterpret_cast<uint8_t*>(&bytes[at]), value);
}

// A language table of the given rows ("Key,Number,English,Chinese" lines) written into bundle and
// installed as the game's, with the player's language column; both undone when it goes.
class ScopedLanguage {
public:
    ScopedLanguage(const testsupport::TempDir& bundle, const std::string& rows, uint16_t column)
        : mSavedColumn(NPConfig::mGlobalLang) {
        bundle.Write("Language.csv", "Key,Number,English,Chinese\n" + rows);
        NPConfig::mGlobalLang = column;
        NPGUILanguage::sInstance = new NPGUILanguage("Language.csv");
    }
    ~ScopedLanguage() {
        NPGUILanguage::ShutDown();
        NPConfig::mGlobalLang = mSavedColumn;
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    void SetColumn(uint16_t column) const { NPConfig::mGlobalLang = column; }

private:
    uint16_t mSavedColumn;
};

// A field of width bytes at offset: text, then zeros (text longer than width is cut, so the field
// is unterminated).
inline void PutText(std::string& bytes, size_t at, const std::string& text, size_t width) {
    if (bytes.size() < at + width) {
        bytes.resize(at + width, '\0');
    }
    bytes.replace(at, width, text.substr(0, width) + std::string(width - std::min(width, text.size()), '\0'));
}

// A table of the records, each padded (or cut) to recordSize bytes.
inline std::string Table(const std::vector<std::string>& records, size_t recordSize) {
    std::string data;
    for (std::string record : records) {
        record.resize(recordSize, '\0');
        data += record;
    }
    return HalvornGame::SormTable::BuildTable(data, static_cast<uint32_t>(records.size()),
                                              static_cast<uint32_t>(recordSize));
}

inline std::string Tip(int32_t id, const std::string& text, uint32_t kind) {
    std::string r(208, '\0');
    PutU32(r, 0, static_cast<uint32_t>(id));
    PutText(r, 4, text, 200);
    PutU32(r, 204, kind);
    return r;
}

inline std::string Text(const std::string& key, const std::string& text, size_t size = 640) {
    std::string r(size, '\0');
    PutText(r, 0, key, 128);
    PutText(r, 128, text, size - 128);
    return r;
}

// A bundle with a "Config/" table folder and the table loader over it, for one test. Every table
// written is listed in the bundle's integrity lists, and the loader judges tables by a checker
// built from them, unless the test asks for the configuration center's.
class TableSandbox {
public:
    TableSandbox() {
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
    }
    ~TableSandbox() { HalvornGame::SormBinLoader::Release(); }

    void Write(const std::string& name, const std::string& bytes) {
        mFiles.Bundle().Write("Config/" + name, bytes);
        mTables["Config/" + name] = bytes;
        sormtest::WriteLists(mFiles, sormtest::TableFiles(mTables.begin(), mTables.end()));
        if (!mCenterChecks) {
            UseOwnChecker();
        }
    }
    // Lays a table over the shipped one through the update folder, with updated integrity lists
    // that name the updated tables only.
    void Update(const std::string& name, const std::string& bytes) {
        const std::string folder = "Library/Caches/Upgrade/";
        mFiles.Home().Write(folder + "Config/" + name, bytes);
        mUpdated["Config/" + name] = bytes;
        sormtest::WriteLists(mFiles, sormtest::TableFiles(mUpdated.begin(), mUpdated.end()), folder);
        std::string list = "Module/BackGround/bg001.npModule.bin\nSprite/Character/Chara_Test.npSprite.bin\n";
        for (const auto& table : mUpdated) {
            list += table.first + "\n";
        }
        mFiles.Home().Write(folder + "Upgrade.list", list);
        r3aFileReloadUpdateList();
        if (!mCenterChecks) {
            UseOwnChecker();
        }
    }
    // Tables are judged by the configuration center's checker from now on.
    void UseCenterChecker() {
        mCenterChecks = true;
        HalvornGame::SormBinLoader::self->SetChecker(nullptr);
    }
    const testsupport::FileSandbox& Files() const { return mFiles; }

private:
    void UseOwnChecker() {
        mChecker = std::make_unique<HalvornGame::DataEncryptor>();
        HalvornGame::SormBinLoader::self->SetChecker(mChecker.get());
    }

    testsupport::FileSandbox mFiles;
    std::map<std::string, std::string> mTables;
    std::map<std::string, std::string> mUpdated;
    std::unique_ptr<HalvornGame::DataEncryptor> mChecker;
    bool mCenterChecks = false;
};

} // namespace gametables
