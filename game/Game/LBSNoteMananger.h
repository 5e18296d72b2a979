#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LBSNoteItem.h"
#include "LocalSaveBase.h"
#include "TracedService.h"

namespace HalvornGame {

// The notes exchanged with nearby players, kept on the device in "LBSNoteInfo.dat" so that a
// conversation can be shown again.
class LBSNoteMananger : public Zudad::Singleton<LBSNoteMananger>,
                        public LocalSaveBase,
                        private TracedService {
public:
    static constexpr const char* kFileName = "LBSNoteInfo.dat";
    static constexpr uint32_t kDataVersion = 3;
    static constexpr uint32_t kBufferSize = 180000;
    // Saving keeps the newest notes only.
    static constexpr size_t kMaxNotes = 1000;

    // Reads the saved notes.
    LBSNoteMananger();

    bool IsNoteExist(uint64_t id) const;
    // Keeps a copy unless a note with the same id is held already.
    void AddNoteRecord(const LBSNoteItem& note);
    // Every note between the two accounts, in either direction, newest first.
    void GetNoteRecord(const std::string& accountA, const std::string& accountB,
                       std::vector<LBSNoteItem>& out) const;
    // Writes the notes when they changed since the last save, the newest kMaxNotes only.
    void SaveMessages();
    const std::vector<LBSNoteItem>& GetNotes() const { return mNotes; }

    uint32_t GetBufferSize() const override { return kBufferSize; }
    std::string GetSavedPathName() const override { return kFileName; }
    uint32_t GetDataVersion() const override { return kDataVersion; }
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    void ClearOldMessages();

    std::vector<LBSNoteItem> mNotes;
    bool mChanged = false;
};

} // namespace HalvornGame
