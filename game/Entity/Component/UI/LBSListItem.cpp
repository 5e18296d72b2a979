/*
 * Fills one row of the nearby ranking from a RankData entry. OnLoadChildren looks the row's
 * controls up by name, and UpdateDisplay then writes place, name, score, picture, distance,
 * gender, level and role into them. The player's own row differs from the others in background,
 * text variant and score colour, and hides its distance. The picture arrives later: UpdateDisplay
 * stores the account id as the row's user text and asks UserImageMgr for the image, whose callback
 * in LBSRankGUIImpl finds the row again by that text.
 */
#include "LBSListItem.h"

#include <cmath>
#include <string>

#include "GUIUtils.h"
#include "GameStrDef.h"
#include "LBSRankGUIImpl.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "StrUtils.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// Places 1 to 3 show a medal with their number.
constexpr int32_t kNearbyMedalPlaces = 3;
// The text key of the unit after a nearby player's distance ("m away").
constexpr const char* kDistanceUnitKey = "TEXT_Distance_Range";
// Indices of the text variant in the name and no-score labels. The background picture counts the
// other way round: 0 for the own row and 1 for the others.
constexpr uint32_t kNearbyRowOther = 0;
constexpr uint32_t kNearbyRowOwn = 1;

// The result is null when the layout has no such child or the child is of another type, so the
// callers below test before they use it.
template <class T> T* NearbyRowFind(const NPGUIControl* under, const char* name) {
    return NPDynamicCast<T>(under->RecChildByName(name));
}

// Figures are shown whole, drawn smaller when a long one is wider than its column.
void NearbyRowText(NPGUILabel* label, const std::string& text) {
    GUIUtils::SetFittedLabel(label, text);
}

void NearbyRowVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

void NearbyRowIndex(NPGUIPictureCondition* picture, uint32_t index) {
    if (picture != nullptr) {
        picture->SetIndex(index);
    }
}

// The score label takes the row's colour as its normal and stroke colours, its shadow kept.
void NearbyRowScoreColour(NPGUILabel* label, const NPColor& colour) {
    if (label == nullptr) {
        return;
    }
    // Works on a copy of the label's current settings, so whatever is not overwritten here, the
    // shadow included, goes back unchanged. Equal colours return early and save the redraw.
    NPFontDraw draw = label->GetTextBackDraw();
    if (draw.mNormalColor == colour && draw.mStrokeColor == colour) {
        return;
    }
    draw.mNormalColor = colour;
    draw.mStrokeColor = colour;
    label->SetTextBackDraw(draw);
    label->Redraw();
}

} // namespace

const NPColor LBSListItem::SELF_SCORE_COLOR(1.0f, 246.0f / 255.0f, 199.0f / 255.0f, 1.0f);
const NPColor LBSListItem::NORMAL_SCORE_COLOR(40.0f / 255.0f, 130.0f / 255.0f, 239.0f / 255.0f, 1.0f);

NP_IMPLEMENT_RTTI(LBSListItem, NPGUIListBoxAdvItem)

LBSListItem::~LBSListItem() = default;

NPGUIListBoxAdvItem* LBSListItem::Create() {
    return new LBSListItem();
}

void LBSListItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    // Children loaded anew make the remembered pointers stale, so the flag is cleared to force a
    // fresh lookup.
    mBound = false;
    BindChildren();
}

void LBSListItem::BindChildren() {
    if (mBound) {
        return;
    }
    mAvatar = NearbyRowFind<NPGUIRemotePicture>(this, "RemPic_Avatar");
    mGender = NearbyRowFind<NPGUIPictureCondition>(this, "PicCon_Gender");
    mBackground = NearbyRowFind<NPGUIPictureCondition>(this, "PicCon_BG");
    mPicRank = NearbyRowFind<NPGUIPictureCondition>(this, "Pic_Rank");
    mDistance = NearbyRowFind<NPGUILabel>(this, "LB_Distance");
    mIsFriend = NearbyRowFind<NPGUILabel>(this, "LB_IsFriend");
    mName = NearbyRowFind<NPGUILabelCondition>(this, "lab_Name");
    mScoreOther = NearbyRowFind<NPGUILabel>(this, "lab_ScoreOther");
    mScoreSelf = NearbyRowFind<NPGUILabel>(this, "lab_ScoreSelf");
    mRank = NearbyRowFind<NPGUILabel>(this, "LB_Rank");
    mNoScore = NearbyRowFind<NPGUILabelCondition>(this, "LBC_no_score");
    mRankTop = NearbyRowFind<NPGUILabel>(this, "LB_RankingTop");
    mCharacter = NearbyRowFind<NPGUIPictureCondition>(this, "Character_PictureCondition");
    mLevel = NearbyRowFind<NPGUILabel>(this, "lab_level");
    // The lookup counts as done once the name or the avatar is found. If both are missing, the
    // next UpdateDisplay searches again.
    mBound = mName != nullptr || mAvatar != nullptr;
}

uint32_t LBSListItem::DistanceBetween(const RankData& a, const RankData& b) {
    // Positions are signed; their differences are taken in single precision.
    const float dx = static_cast<float>(static_cast<int32_t>(a.detail3a)) -
                     static_cast<float>(static_cast<int32_t>(b.detail3a));
    const float dy = static_cast<float>(static_cast<int32_t>(a.detail3b)) -
                     static_cast<float>(static_cast<int32_t>(b.detail3b));
    // The conversion cuts the fraction off: differences of 300 and 400 give 500, while 1 and 1
    // give 1.41 and so 1.
    return static_cast<uint32_t>(std::sqrt(dx * dx + dy * dy));
}

uint32_t LBSListItem::ShownDistance(uint32_t metres) {
    // Integer division rounds up to full hundreds: 100 gives 99 / 100 + 1 = 1 and shows 100, 101
    // gives 2 and shows 200, 250 shows 300. Zero is handled apart because metres - 1 would wrap
    // around in unsigned arithmetic.
    return metres < 1 ? 100 : 100 * ((metres - 1) / 100 + 1);
}

// Sets every control that depends on the entry, including the ones to hide, because a row may have
// shown another player before. The index counts from 0, so index 0 is drawn as place 1 with a
// medal and index 3 as a plain 4.
void LBSListItem::UpdateDisplay(int32_t index, const RankData& entry, int32_t rankType) {
    BindChildren();
    const bool top = index < kNearbyMedalPlaces;
    NearbyRowVisible(mRankTop, top);
    NearbyRowVisible(mPicRank, top);
    NearbyRowVisible(mRank, !top);
    if (top) {
        NearbyRowText(mRankTop, std::to_string(index + 1));
        NearbyRowIndex(mPicRank, static_cast<uint32_t>(index));
    } else {
        NearbyRowText(mRank, std::to_string(index + 1));
    }
    NearbyRowVisible(mIsFriend, entry.detail3Flag);
    ProfileManager* profile = ProfileManager::self;
    const std::string own = profile != nullptr ? profile->GetAccountId() : std::string();
    const bool isOwn = entry.openId == own;
    const uint32_t side = isOwn ? kNearbyRowOwn : kNearbyRowOther;
    GUIUtils::SetConditionText(mName, side, entry.nickname, true);

    // A rank type outside the score arrays reads as 0 and ends up in the no-score branch instead
    // of indexing past the end.
    const uint32_t best = rankType >= 0 && rankType < RANK_TYPE_COUNT ? entry.score[rankType] : 0;
    const uint32_t last = rankType >= 0 && rankType < RANK_TYPE_COUNT ? entry.lastScore[rankType] : 0;
    if (best == 0) {
        NearbyRowVisible(mNoScore, true);
        // Without a current score the row falls back to the last one, for example the
        // TEXT_LastScore text followed by 1200. If that is 0 too, it says there is no score.
        GUIUtils::SetConditionText(mNoScore, side,
                                   last == 0 ? StrUtils::GetLocalizetionString("TEXT_No_Score")
                                             : StrUtils::GetLocalizetionString("TEXT_LastScore") +
                                                   std::to_string(last),
                                   false);
        NearbyRowVisible(mScoreOther, false);
        NearbyRowVisible(mScoreSelf, false);
    } else {
        NearbyRowVisible(mNoScore, false);
        // The own row shows the score in the "other" label, in the own row's colour.
        NearbyRowVisible(mScoreOther, isOwn);
        NearbyRowVisible(mScoreSelf, !isOwn);
        NearbyRowText(mScoreOther, std::to_string(best));
        NearbyRowText(mScoreSelf, std::to_string(best));
    }

    // The user text has to be set before the picture is requested, since the callback finds this
    // row by the account id. A click on the row reads the same text to open the player's card.
    SetUserText(entry.openId);
    if (mAvatar != nullptr) {
        // Drops the former picture so that the row does not show another player's face while the
        // new one loads.
        mAvatar->DeleteTexture();
        mAvatar->Redraw();
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetContent(&LBSRankGUIImpl::UserImage_CallBack, entry.openId,
                                       entry.GetLogoUrl(false));
    }

    if (!isOwn) {
        // The distance needs the player's own position, which is taken from the own entry in the
        // nearby model. Without that entry the label is hidden.
        const RankData* self = profile != nullptr ? profile->GetLBSModel().GetLBSRankInfoData(own) : nullptr;
        if (self != nullptr) {
            NearbyRowText(mDistance, std::to_string(ShownDistance(DistanceBetween(*self, entry))) +
                                         StrUtils::GetLocalizetionString(kDistanceUnitKey));
            NearbyRowVisible(mDistance, true);
        } else {
            NearbyRowVisible(mDistance, false);
        }
        NearbyRowIndex(mBackground, 1);
        NearbyRowScoreColour(mScoreOther, NORMAL_SCORE_COLOR);
    } else {
        NearbyRowIndex(mBackground, 0);
        NearbyRowScoreColour(mScoreOther, SELF_SCORE_COLOR);
        NearbyRowVisible(mDistance, false);
    }
    if (mNoScore != nullptr) {
        mNoScore->SetIndex(side);
    }
    // Gender and role count from 1 and the pictures from 0, so gender 1 selects picture 0. The
    // role picture below is shifted the same way.
    NearbyRowIndex(mGender, entry.gender - 1);
    NearbyRowText(mLevel, "LV." + std::to_string(entry.attributes[RankData::kAttrRoleLevel]));
    NearbyRowIndex(mCharacter, entry.attributes[RankData::kAttrRoleType] - 1);
}

} // namespace HalvornGame
