#include "StandInPages.h"

#include "NPGUIDesktop.h"

#define HALVORN_DEFINE_STAND_IN_DESIGN(Design, Impl, Base, Layout)                                           \
    NP_IMPLEMENT_RTTI(Design, HalvornGame::Base)                                                             \
    NPGUIWindow* Design::CreateInstance() {                                                                  \
        return HalvornGame::GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);                       \
    }                                                                                                        \
    NPGUIWindow* Design::Create() {                                                                          \
        return new HalvornGame::Impl();                                                                      \
    }                                                                                                        \
    namespace HalvornGame {                                                                                  \
    NP_IMPLEMENT_RTTI(Impl, ::Design)                                                                        \
    Impl::~Impl() {                                                                                          \
        ClearOwner();                                                                                        \
    }                                                                                                        \
    }

#define HALVORN_DEFINE_STAND_IN_BARE(Impl, Base, Layout)                                                     \
    namespace HalvornGame {                                                                                  \
    NP_IMPLEMENT_RTTI(Impl, Base)                                                                            \
    NPGUIWindow* Impl::CreateInstance() {                                                                    \
        return GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);                                    \
    }                                                                                                        \
    NPGUIWindow* Impl::Create() {                                                                            \
        return new Impl();                                                                                   \
    }                                                                                                        \
    Impl::~Impl() {                                                                                          \
        ClearOwner();                                                                                        \
    }                                                                                                        \
    }

HALVORN_STAND_IN_PAGES(HALVORN_DEFINE_STAND_IN_DESIGN, HALVORN_DEFINE_STAND_IN_BARE)

NP_IMPLEMENT_RTTI(CommonUIDesign, NPGUIWindow)

NPGUIWindow* CommonUIDesign::CreateInstance() {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return nullptr;
    }
    NPGUIWindow* page = Create();
    // Without its layout the page stays an empty window; the failed read is logged where it happens.
    page->LoadXmlFile(kLayoutFile);
    desktop->AddChild(page, true);
    return page;
}

NPGUIWindow* CommonUIDesign::Create() {
    return new HalvornGame::CommonUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CommonUIImpl, ::CommonUIDesign)

} // namespace HalvornGame
