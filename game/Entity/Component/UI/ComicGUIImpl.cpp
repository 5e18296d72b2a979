/*
 * Runs the comic as a chain of animation events: loading hides the panel, showing the page starts
 * the panel's show animation, and the stop of an animation on that panel loads the main menu
 * world. Each step is skipped when the layout has no such panel, and the last also without a world
 * loader.
 */
#include "ComicGUIImpl.h"

#include "Game.h"
#include "NPGUIEvent.h"
#include "NPGUIPanel.h"
#include "WorldLoader.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(ComicGUIImpl, ::ComicGUIDesign)

ComicGUIImpl::~ComicGUIImpl() {
    ClearOwner();
}

void ComicGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    ComicGUIDesign::OnLoadChildren(args);
    if (mPanComic != nullptr) {
        mPanComic->Hide(true);
    }
}

void ComicGUIImpl::OnShow(NPGUIEventArgs& args) {
    ComicGUIDesign::OnShow(args);
    if (mPanComic != nullptr) {
        mPanComic->SetShowAnimPlay();
    }
}

void ComicGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    ComicGUIDesign::OnEventAnimStop(args);
    if (mPanComic == nullptr || args.sender != mPanComic) {
        return;
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_MAIN_MENU, true);
    }
}

} // namespace HalvornGame

NPGUIWindow* ComicGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "ComicGUIImpl");
}

NPGUIWindow* ComicGUIDesign::Create() {
    return new HalvornGame::ComicGUIImpl();
}
