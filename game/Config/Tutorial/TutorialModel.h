#pragma once

#include <cstdint>

#include "IdRecordMap.h"

namespace HalvornGame {

/// One tutorial step, kept as the table's 328 bytes; its id is the first 32-bit value.
struct TutorialInfo {
    uint8_t bytes[328];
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
