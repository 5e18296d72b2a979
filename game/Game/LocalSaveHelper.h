#pragma once

#include <cstdint>

#include "ServiceTrace.h"
#include "Singleton.h"

namespace HalvornGame {

/// The local options and flags. For now only the loading-tip index, kept in memory until the
/// options file arrives.
class LocalSaveHelper : public Zudad::Singleton<LocalSaveHelper> {
public:
    LocalSaveHelper() { ServiceTrace::Note("+LocalSaveHelper"); }
    virtual ~LocalSaveHelper() { ServiceTrace::Note("-LocalSaveHelper"); }

    /// The index GetTipsText uses next.
    int32_t GetCurTipsTextIndex() const { return m_TipsIndex; }
    /// Stores i + 1 when i < n - 1, else 0.
    void SetNextTipsTextIndex(int32_t i, int32_t n);
    /// Advances index by count shown tips, stepping over hidden tips as the text model does,
    /// modulo the number of tips; stores and returns the new index. Without a text model or tips
    /// the index is stored unchanged.
    int32_t SetCurTipsTextIndex(int32_t index, int32_t count);
    /// Stores the index as it is (tests and the options loader).
    void SetTipsIndexRaw(int32_t index) { m_TipsIndex = index; }

    /// Settled runs on this device.
    uint32_t GetPlayCount() const { return m_PlayCount; }
    void AddPlayCount() { ++m_PlayCount; }
    /// Whether the tutorial was started, skipped or left: a fresh player is offered it first.
    bool GetTutorialDone() const { return m_TutorialDone; }
    void SetTutorialDone(bool done) { m_TutorialDone = done; }
    /// Whether the player is asked to invite friends when the run ends.
    void SetReqInviteWhenGameEnd(bool ask) { m_ReqInviteWhenGameEnd = ask; }
    bool IsReqInviteWhenGameEnd() const { return m_ReqInviteWhenGameEnd; }
    /// Writes the local options file.
    /// TODO(LocalSaveHelper): the options file; until then the values stay in memory.
    void SaveLocalInfo() { ++m_SaveCount; }
    uint32_t GetSaveCount() const { return m_SaveCount; }

private:
    int32_t m_TipsIndex = 0;
    uint32_t m_PlayCount = 0;
    bool m_ReqInviteWhenGameEnd = false;
    bool m_TutorialDone = false;
    uint32_t m_SaveCount = 0;
};

} // namespace HalvornGame
