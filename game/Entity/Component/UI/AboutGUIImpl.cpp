/*
 * Fills the about page from the player's own rank data at every show and sorts its clicks into web
 * pages, story and close. Refresh reads ProfileManager, and the controls it fills were bound by
 * the design class when the children loaded, so each may be null.
 */
#include "AboutGUIImpl.h"

#include <string>

#include "EntityEvent.h"
#include "Game.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "WebPageButtons.h"
#include "WorldLoader.h"

NPGUIWindow* AboutGUIDesign::Create() {
    return new HalvornGame::AboutGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(AboutGUIImpl, ::AboutGUIDesign)

AboutGUIImpl::~AboutGUIImpl() {
    ClearOwner();
}

void AboutGUIImpl::OnShow(NPGUIEventArgs& args) {
    AboutGUIDesign::OnShow(args);
    Refresh();
}

void AboutGUIImpl::Refresh() {
    // Before the first rank list arrives the laid-out texts stay.
    if (const RankData* own = ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(0) : nullptr) {
        if (mLabName != nullptr) {
            mLabName->SetTextA(own->nickname);
        }
        if (mLabScore != nullptr) {
            mLabScore->SetTextA(std::to_string(own->score[RANK_TYPE_CLASSIC]));
        }
    }
    WebPageButtons::Setup(mBtnWeb, URLTypeWeb);
    WebPageButtons::Setup(mBtnAgreement, URLTypeAgreement);
}

void AboutGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    AboutGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnWeb || sender == mBtnAgreement) {
        WebPageButtons::Open(sender);
    } else if (sender == mBtnStory) {
        if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
            Game::self->GetWorldLoader()->Load(LOAD_COMIC, true);
        }
    } else {
        // Reached by every sender that is none of the three buttons. The payload is a local, so
        // its address is good only until this handler returns.
        MenuDirectShowData data{MENU_DIRECT_ABOUT, nullptr};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
    }
}

} // namespace HalvornGame
