/*
 * Fills one row of the notes list from the data of one sender. The child controls are looked up by
 * name once and kept until the children load again; each UpdateDisplay then overwrites the texts,
 * the gender icon and the account id, and requests the avatar through UserImageMgr.
 */
#include "NoteListItem.h"

#include <algorithm>

#include "GUIUtils.h"
#include "GameUtils.h"
#include "LBSRankGUIImpl.h"
#include "NPCSSocketService.h"
#include "NPGUILabel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "StrUtils.h"
#include "TextFormat.h"
#include "TextModel.h"
#include "UserImageMgr.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(NoteListItem, NPGUIListBoxAdvItem)

NoteListItem::~NoteListItem() = default;

NPGUIListBoxAdvItem* NoteListItem::Create() {
    return new NoteListItem();
}

void NoteListItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    // Newly loaded children make the kept pointers stale, so the lookup must run again.
    mBound = false;
    BindChildren();
}

void NoteListItem::BindChildren() {
    if (mBound) {
        return;
    }
    mGender = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_Gender"));
    mName = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Name"));
    mTime = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Time"));
    mContent = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Content"));
    mAvatar = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("RemPic_Avatar"));
    // Without a name or content label the row stays unbound, and the next UpdateDisplay repeats
    // the lookup.
    mBound = mName != nullptr || mContent != nullptr;
}

uint32_t NoteListItem::LocalTime(uint32_t serverTime, int64_t localMinusServer) {
    // The sum is signed 64-bit, so a negative offset cannot wrap: server time 100 with offset -200
    // gives -100, returned as 0. Sums above UINT32_MAX are capped there.
    const int64_t local = static_cast<int64_t>(serverTime) + localMinusServer;
    return local < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(local, UINT32_MAX));
}

void NoteListItem::UpdateDisplay(const LbsMessageData& row) {
    BindChildren();
    if (mGender != nullptr) {
        const bool known = row.gender == 1 || row.gender == 2;
        mGender->SetVisible(known);
        if (known) {
            // Genders 1 and 2 select pictures 0 and 1; for other values the icon is hidden and its
            // index left alone.
            mGender->SetIndex(static_cast<uint32_t>(row.gender - 1));
        }
    }
    GUIUtils::SetTrimLabelWithDot(mName, row.name);
    const int64_t offset =
        NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff() : 0;
    if (mTime != nullptr) {
        mTime->SetTextA(GetTimeDesc(LocalTime(row.time, offset)));
    }
    if (mContent != nullptr) {
        mContent->SetTextA(TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_LBS_Message_Title"),
                                              TextModel::kMaxFormattedBytes, row.count));
    }
    SetUserText(row.accountId);
    // The old texture goes before the new picture is requested, so a refilled row does not keep
    // showing the previous sender's face.
    if (mAvatar != nullptr) {
        mAvatar->DeleteTexture();
        mAvatar->Redraw();
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetContent(&LBSRankGUIImpl::UserImage_CallBack_Msg, row.accountId,
                                       row.pictureUrl);
    }
}

} // namespace HalvornGame
