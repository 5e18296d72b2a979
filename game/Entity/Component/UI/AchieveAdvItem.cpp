/*
 * Shows one achievement as an icon and a value text. InitAchieveItem looks up the description,
 * binds the row's children if that has not worked yet, picks the text and then sets the icon frame
 * for the item's level.
 */
#include "AchieveAdvItem.h"

#include <cstdio>
#include <memory>

#include "ActorAssistant.h"
#include "GameStrDef.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(AchieveAdvItem, NPGUIListBoxAdvItem)

AchieveAdvItem::~AchieveAdvItem() = default;

NPGUIListBoxAdvItem* AchieveAdvItem::Create() {
    return new AchieveAdvItem();
}

void AchieveAdvItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mBound = false;
    BindChildren();
}

void AchieveAdvItem::BindChildren() {
    if (mBound) {
        return;
    }
    mIcon = NPDynamicCast<NPGUIPicture>(RecChildByName("picc_AchieIcon"));
    mValue = NPDynamicCast<NPGUILabel>(RecChildByName("lab_AchieName"));
    // One control found is enough to count as bound; with neither found, the next InitAchieveItem
    // looks again.
    mBound = mIcon != nullptr || mValue != nullptr;
}

std::string AchieveAdvItem::ValueProcess(uint32_t value) {
    // 10000 gives exactly 1.0 and stays a plain number, while 12345 gives 1.2345 and shows as 1.23
    // with the word. The largest value, 4294967295, needs nine characters and the terminator,
    // which just fills the buffer below.
    const float tenThousands = static_cast<float>(value) / 10000.0f;
    if (tenThousands <= 1.0f) {
        return std::to_string(value);
    }
    char number[10];
    std::snprintf(number, sizeof(number), "%.2f", static_cast<double>(tenThousands));
    return number + StrUtils::GetLocalizetionString("TEXT_Ten_Thousand");
}

void AchieveAdvItem::InitAchieveItem(const AchievementItem& item, bool ownCard) {
    const AchieveItemDesc* desc =
        ProfileManager::self != nullptr
            ? ProfileManager::self->GetAchievementModel().GetAchieveItemDesc(item.id)
            : nullptr;
    if (desc == nullptr) {
        // An id without a description leaves the row as it was.
        return;
    }
    BindChildren();
    mAchieveId = item.id;
    mValueShown = item.hidden && !ownCard ? StrUtils::GetLocalizetionString("TEXT_SelfInfo_Hide")
                                          : ValueProcess(item.value);
    if (mValue != nullptr) {
        mValue->SetTextA(mValueShown);
    }
    std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::ACHIEVE_FRAME_FILEPATH, GameStrDef::ACHIEVE_FRAME_FILENAME,
        AchievementModel::GetIconName(*desc, item.level)));
    if (mIcon != nullptr && frame != nullptr && frame->GetFrame() != nullptr) {
        mIcon->SetBackFrame(*frame);
    }
}

} // namespace HalvornGame
