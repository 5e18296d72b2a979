#include "HallGUIImpl.h"

// TODO(hall page): the behaviour of the page; for now it only loads its layout.
NPGUIWindow* HallGUIDesign::CreateInstance() {
    return HalvornGame::GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* HallGUIDesign::Create() {
    return new HalvornGame::HallGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(HallGUIImpl, ::HallGUIDesign)

HallGUIImpl::HallGUIImpl() = default;

HallGUIImpl::~HallGUIImpl() {
    ClearOwner();
}

void HallGUIImpl::TryStartGame() {}
void HallGUIImpl::ReqToPurchase() {}
void HallGUIImpl::GoToPurchaseDirectly() {}
void HallGUIImpl::GotoPurchase() {}
void HallGUIImpl::SubGUIQuit() {}
void HallGUIImpl::ResetState(bool follows) {(void)follows;}
void HallGUIImpl::RefreshRankList(int32_t rankType) {(void)rankType;}
void HallGUIImpl::RefreshShowNextPages(int32_t rankType) {(void)rankType;}
void HallGUIImpl::UpdateScrollPos(int32_t rankType) {(void)rankType;}
void HallGUIImpl::UpdateItemDisplay(const std::string& accountId) {(void)accountId;}
void HallGUIImpl::SetNewMailCount(uint32_t count) {(void)count;}
void HallGUIImpl::RefreshLbsMessageCount(uint32_t count) {(void)count;}
void HallGUIImpl::RefreshCharacterInfo() {}
void HallGUIImpl::RefreshMountInfo() {}
void HallGUIImpl::RefreshPetInfo() {}
void HallGUIImpl::UpdateActiveProgress() {}
void HallGUIImpl::SetLuckyCharm(uint32_t count) {(void)count;}
void HallGUIImpl::UpdatePvpNewFlag() {}
void HallGUIImpl::RefreshPetRedPoint() {}
void HallGUIImpl::RefreshUnLockStatus() {}
void HallGUIImpl::ShowLBSFailWarning() {}
void HallGUIImpl::ResetLBSBtn() {}
void HallGUIImpl::ReqLBS() {}
void HallGUIImpl::UserImage_CallBack(const std::string& accountId) {(void)accountId;}
void HallGUIImpl::SetImageContent(const std::string& accountId) {(void)accountId;}
std::string HallGUIImpl::GetRankResetTimeDesc(int64_t t, int64_t now) {(void)t;(void)now; return {}; }

} // namespace HalvornGame
