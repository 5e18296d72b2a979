#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "IdRecordMap.h"

namespace HalvornGame {

/// One tutorial step, kept as the table's 328 bytes: its id (the first 32-bit value), the
/// language-table keys of its title and of its text, and its action (the last 32-bit value).
struct TutorialInfo {
    static constexpr size_t kTitleKeyOffset = 4;
    static constexpr size_t kTitleKeySize = 64;
    static constexpr size_t kTextKeyOffset = 68;
    static constexpr size_t kTextKeySize = 256;
    static constexpr size_t kActionOffset = 324;

    /// What the lesson waits for.
    enum Action : uint32_t {
        ACTION_JUMP = 0,    // the jump guide
        ACTION_SLIDE = 1,   // the slide guide
        ACTION_READING = 2, // read for a while, or tap
        ACTION_TAP = 3,     // tap to go on
    };

    uint8_t bytes[328];

    uint32_t GetId() const { return U32At(0); }
    uint32_t GetAction() const { return U32At(kActionOffset); }
    std::string GetTitleKey() const { return TextAt(kTitleKeyOffset, kTitleKeySize); }
    std::string GetTextKey() const { return TextAt(kTextKeyOffset, kTextKeySize); }

private:
    uint32_t U32At(size_t offset) const;
    std::string TextAt(size_t offset, size_t size) const;
};

/// The tutorial steps by id; loads its table when created.
class TutorialModel {
public:
    static const char* const BINFILENAME_TUTORIALINFO;

    TutorialModel() { Init(); }
    virtual ~TutorialModel() { Finalize(); }

    void Init() { m_Steps.Load(BINFILENAME_TUTORIALINFO); }
    void Finalize() { m_Steps.Clear(); }
    /// The step with id, or null.
    const TutorialInfo* GetTutorialInfo(uint32_t id) const { return m_Steps.Get(id); }

private:
    IdRecordMap<TutorialInfo> m_Steps;
};

} // namespace HalvornGame
