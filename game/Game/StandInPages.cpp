/*
 * Generates the member definitions of placeholder pages from the list in the header, one macro for
 * pages with a design class and one for pages without. A page's CreateInstance hands its layout
 * file and its Create function to LoadOrBarePage, and Create builds the behaviour class. The list
 * has no entries now, so no class comes out of it.
 */
#include "StandInPages.h"

// Create belongs to the design class but builds the behaviour class, because the design's
// constructor is protected. An entry (FooDesign, Foo, SomeBase, "foo") makes FooDesign::Create
// return a new HalvornGame::Foo. The macro opens the namespace itself, so it must be expanded at
// global scope. Layout is not used here, since kLayoutFile is set in the class declaration.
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

// Without a design class the behaviour class has both factory functions itself and sits directly
// on the base, all inside the namespace. ClearOwner runs in its destructor, before the base's own
// destructor.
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

// Must come after both macros, which are expanded here. The header passes its declaring macros to
// the same list, so an entry's parameters have to suit both.
HALVORN_STAND_IN_PAGES(HALVORN_DEFINE_STAND_IN_DESIGN, HALVORN_DEFINE_STAND_IN_BARE)
