/*
 * Turns a share request into texts, a picture and a call to the messaging platform or the game
 * server. Each share looks up its record by kind first and does nothing without one; the record
 * supplies the text keys, image path, links and media tag. Invites and friend or zone shares go
 * out at once through the bridge, while a server share is kept in members until the player answers
 * a message box. Waking the game from another account or app is handled apart, by comparing the
 * wake-up data with the stored login.
 */
#include "ShareUtils.h"

#include "ConfigCenter.h"
#include "DataContainer.h"
#include "EntityEvent.h"
#include "NetworkOpManager.h"
#include "NuboPlatformDef.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "ShareModel.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Null means the platform's own bridge is used. The pointer is borrowed, so whoever installs a
// bridge must keep it alive until it is replaced or reset.
ShareBridge* gShareBridge = nullptr;

// The picture length a bridge call takes; a container that holds nothing gives 0.
uint32_t SharePhotoLength(const DataContainer& photo) {
    return photo.GetData() != nullptr && photo.GetLength() > 0 ? static_cast<uint32_t>(photo.GetLength())
                                                               : 0u;
}

// Tests the sign before the cast: a size of -1 would otherwise reach the bridge as 4294967295
// bytes.
uint32_t ShareImageLength(const ShareImgSrcData& image) {
    return image.data != nullptr && image.size > 0 ? static_cast<uint32_t>(image.size) : 0u;
}

// Replaces every placeholder in text, going on after each inserted value so that a value holding
// a placeholder is never expanded again.
void ShareReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    // The placeholder must not be empty: find would then match at each position it is given and
    // the loop would not end.
    size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        at = text.find(placeholder, at + value.size());
    }
}

} // namespace

void ShareBridge::InviteFriendWith(const std::string& title, const std::string& desc, const std::string& url,
                                   const std::string& mediaTag, const uint8_t* imgData, uint32_t imgDataLen) {
    TPlatformUtil::GetIns()->InviteFriendWith(title, desc, url, mediaTag, imgData, imgDataLen);
}

void ShareBridge::SendMsg2Zimo(int32_t scene, const std::string& title, const std::string& desc,
                               const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                               uint32_t imgDataLen) {
    TPlatformUtil::GetIns()->SendMsg2Zimo(scene, title, desc, url, mediaTag, imgData, imgDataLen);
}

void ShareBridge::SendPhoto2Ostrell(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                    uint32_t imgDataLen) {
    TPlatformUtil::GetIns()->SendPhoto2Ostrell(scene, mediaTag, imgData, imgDataLen);
}

void ShareBridge::SendPhoto2Zimo(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                 uint32_t imgDataLen) {
    TPlatformUtil::GetIns()->SendPhoto2Zimo(scene, mediaTag, imgData, imgDataLen);
}

int32_t ShareBridge::GetPlatformRecord(LoginRet& loginRet) {
    return TPlatformUtil::GetIns()->GetPlatformRecord(loginRet);
}

void ShareUtils::SetBridge(ShareBridge* bridge) {
    gShareBridge = bridge;
}

// Replaces only the calls ShareBridge declares. The login platform and photo support are still
// asked of TPlatformUtil directly, so an installed bridge does not change which branch a share
// takes.
ShareBridge& ShareUtils::Bridge() {
    static ShareBridge platform;
    return gShareBridge != nullptr ? *gShareBridge : platform;
}

// Null covers three cases alike: no ConfigCenter yet, no share model in it, or no record of that
// kind. The log line is the only sign of it, since the callers just return.
const ShareInfo* ShareUtils::GetShareRecord(int32_t shareKind) {
    const ShareModel* shares = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShareModel() : nullptr;
    const ShareInfo* record =
        shares != nullptr ? shares->GetShareInfo(static_cast<uint32_t>(shareKind)) : nullptr;
    if (record == nullptr) {
        r3aLog("Share: no share record of kind %d\n", shareKind);
    }
    return record;
}

// The division drops the remainder: 99999 stays "99999", 100000 gives "10" and 129999 gives "12",
// each of the last two followed by the localized unit.
std::string ShareUtils::ScoreText(int32_t score) {
    if (score > 99999) {
        return std::to_string(score / 10000) + StrUtils::GetLocalizetionString("TEXT_Wan");
    }
    return std::to_string(score);
}

std::string ShareUtils::BuildShareText(int32_t shareKind, int32_t rankType, int32_t score,
                                       const std::string& name) {
    const ShareInfo* record = GetShareRecord(shareKind);
    if (record == nullptr) {
        return std::string();
    }
    std::string text = StrUtils::GetLocalizetionString(record->GetContentKey());
    ShareReplaceAll(text, "$score$", ScoreText(score));
    ShareReplaceAll(text, "$name$", name);
    // Only 0 picks the classic name; any other rank type, negative ones included, reads as
    // advance.
    ShareReplaceAll(
        text, "$RankType$",
        StrUtils::GetLocalizetionString(rankType != 0 ? "TEXT_RankType_Advance" : "TEXT_RankType_Classic"));
    return text;
}

void ShareUtils::InviteFriends() {
    const ShareInfo* record = GetShareRecord(kShareInvite);
    if (record == nullptr) {
        return;
    }
    // Decides only which of the record's two links is sent: any login other than Ostrell, none
    // included, gets the Zimo link.
    const bool ostrell = TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    ShareImgSrcData image;
    ShareModel::LoadImgSrcData(record->GetImagePath(), image);
    Bridge().InviteFriendWith(StrUtils::GetLocalizetionString(record->GetTitleKey()),
                              StrUtils::GetLocalizetionString(record->GetContentKey()),
                              ostrell ? record->GetOstrellLink() : record->GetZimoLink(),
                              record->GetMediaTag(), image.data.get(), ShareImageLength(image));
}

// Tries three routes in order and takes the first that fits: an Ostrell photo, a Zimo photo, then
// a Zimo news message. The rank type, score and name matter only to the last, because a photo
// message carries no text.
void ShareUtils::ShareToFriends(int32_t shareKind, const DataContainer& photo, int32_t rankType,
                                int32_t score, const std::string& name) {
    const ShareInfo* record = GetShareRecord(shareKind);
    if (record == nullptr) {
        return;
    }
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    if (platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell) {
        Bridge().SendPhoto2Ostrell(kSceneFriends, record->GetMediaTag(), photo.GetData(),
                                   SharePhotoLength(photo));
        return;
    }
    if (platform->SupportPhotoMsg()) {
        Bridge().SendPhoto2Zimo(kSceneZimoFriends, record->GetMediaTag(), photo.GetData(),
                                SharePhotoLength(photo));
        return;
    }
    // Without a messaging login there is no photo message: the record's own news goes out.
    ShareImgSrcData image;
    // The bridge gets a raw pointer into image, so this local has to stay alive until the call
    // returns.
    ShareModel::LoadImgSrcData(record->GetImagePath(), image);
    Bridge().SendMsg2Zimo(kSceneZimoFriends, StrUtils::GetLocalizetionString(record->GetTitleKey()),
                          BuildShareText(shareKind, rankType, score, name), record->GetZimoLink(),
                          record->GetMediaTag(), image.data.get(), ShareImageLength(image));
}

// Unlike ShareToFriends there is no news message to fall back on: with neither an Ostrell login
// nor photo support, nothing is sent.
void ShareUtils::ShareToZone(int32_t shareKind, const DataContainer& photo) {
    const ShareInfo* record = GetShareRecord(shareKind);
    if (record == nullptr) {
        return;
    }
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    if (platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell) {
        Bridge().SendPhoto2Ostrell(kSceneZone, record->GetMediaTag(), photo.GetData(),
                                   SharePhotoLength(photo));
    } else if (platform->SupportPhotoMsg()) {
        Bridge().SendPhoto2Zimo(kSceneZone, record->GetMediaTag(), photo.GetData(), SharePhotoLength(photo));
    }
}

// Sends nothing itself: it builds the text, opens the box and leaves the text, target and kind in
// members for DoShareToServer. There is room for one pending share, so a second call overwrites
// the first.
void ShareUtils::ShareToServer(int32_t shareKind, int32_t rankType, int32_t score, const std::string& name,
                               const std::string& targetAccount) {
    const ShareInfo* record = GetShareRecord(shareKind);
    if (record == nullptr) {
        return;
    }
    const std::string title = StrUtils::GetLocalizetionString(record->GetTitleKey());
    const char* boxTitleKey = "TEXT_Share_To_Vistra_Title";
    // The Ostrell login is tested first, so it decides the box title even for a passing share
    // (kind 4). With another login, kind 4 gets the Zimo title and the other kinds the Vistra one.
    if (TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell) {
        boxTitleKey = "TEXT_Share_To_Ostrell_Title";
    } else if (shareKind == kShareSurpass) {
        boxTitleKey = "TEXT_Share_To_Zimo_Title";
    }
    const std::string boxTitle = StrUtils::GetLocalizetionString(boxTitleKey);
    // Kept as a member because the box's answer needs the very text the player was shown.
    mShareContent = BuildShareText(shareKind, rankType, score, name);

    MessageInfo box;
    box.type = kMessageShare;
    MessageElement titleRun(boxTitle);
    titleRun.font.mNormalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    box.title.push_back(titleRun);
    box.firstButton = kButtonConfirm;
    box.secondButton = kButtonCancel;
    box.params["msgTitle"] = boxTitle;
    box.params["title"] = title;
    box.params["content"] = mShareContent;
    box.params["localSrc"] = record->GetImagePath();
    // Captures nothing and looks the service up again when the box is answered, as the service may
    // have been deleted in the meantime.
    box.slot = [](int32_t code, int64_t userData) {
        (void)userData;
        if (ShareUtils::self != nullptr) {
            ShareUtils::self->OnConfirmShare(code, nullptr);
        }
    };
    PopupGUI::ShowMessage(box);

    mTargetAccount = targetAccount;
    mShareKind = shareKind;
}

// Button code 0 goes ahead; any other code drops out without sending or posting. The event follows
// DoShareToServer whether or not that sent a message, and carries a pointer to the member, not a
// copy of the kind.
void ShareUtils::OnConfirmShare(int32_t button, void* userData) {
    (void)userData;
    if (button != 0) {
        return;
    }
    DoShareToServer();
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_SERVER_SHARE_CONFIRMED, &mShareKind);
}

void ShareUtils::DoShareToServer() {
    if (NetworkOpManager::self == nullptr) {
        return;
    }
    if (mShareKind != kShareSurpass) {
        NetworkOpManager::self->ShareNormalMsg(mShareKind, mShareContent);
        return;
    }
    // A passing share also needs the target's nickname, which only the player's profile data
    // supplies; an account not found there stops the share with a log line.
    const RankData* target =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerInfo(mTargetAccount) : nullptr;
    if (target == nullptr) {
        r3aLog("Share: %s is not a known player, the passing share is not sent\n", mTargetAccount.c_str());
        return;
    }
    NetworkOpManager::self->ShareSuprassMsg(mTargetAccount, target->nickname, mShareContent);
}

// The argument must point to a WakeupRet or be null, since the cast cannot check it. Without a
// login there is no account to compare, so nothing is shown.
void ShareUtils::OnAppWakeUp(void* wakeupRet) {
    const auto* wakeup = static_cast<const WakeupRet*>(wakeupRet);
    if (wakeup == nullptr || TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformNone) {
        return;
    }
    LoginRet stored;
    const int32_t storedPlatform = Bridge().GetPlatformRecord(stored);
    const bool samePlatform = wakeup->platform == storedPlatform;
    // On the same platform only the account ids can differ, and an empty id on either side proves
    // nothing, so no warning is given. Different platforms warn even when the ids are empty.
    if (samePlatform && (wakeup->open_id.empty() || stored.open_id.empty())) {
        return;
    }
    // Stays null when platform and account both match, which means no message.
    const char* key = nullptr;
    if (!samePlatform) {
        key = wakeup->platform == TPlatformUtil::kPlatformOstrell ? "TEXT_WakeUp_Zimo_FromOstrell"
                                                                  : "TEXT_WakeUp_Ostrell_FromZimo";
    } else if (wakeup->open_id != stored.open_id) {
        key = storedPlatform == TPlatformUtil::kPlatformOstrell ? "TEXT_WakeUp_DiffOstrell"
                                                                : "TEXT_WakeUp_DiffZimo";
    }
    if (key != nullptr) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString(key));
    }
}

} // namespace HalvornGame
