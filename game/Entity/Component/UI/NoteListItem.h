#pragma once

#include <cstdint>
#include <string>

#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

// One row of the notes panel: the notes of one sender, shown by the newest.
struct LbsMessageData {
    uint32_t time = 0; // server seconds of the newest note
    std::string name;
    std::string pictureUrl;
    int32_t gender = 0; // 1 male, 2 female
    std::string text;
    std::string accountId;
    int32_t count = 0;
};

// One row of the nearby page's notes list.
class NoteListItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    NoteListItem() = default;
    ~NoteListItem() override;

    // The list's row factory.
    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void UpdateDisplay(const LbsMessageData& row);
    // The note time as the player's clock reads it: never before the epoch.
    static uint32_t LocalTime(uint32_t serverTime, int64_t localMinusServer);

private:
    void BindChildren();

    bool mBound = false;
    NPGUIPictureCondition* mGender = nullptr;
    NPGUILabel* mName = nullptr;
    NPGUILabel* mTime = nullptr;
    NPGUILabel* mContent = nullptr;
    NPGUIRemotePicture* mAvatar = nullptr;
};

} // namespace HalvornGame
