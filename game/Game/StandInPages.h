#pragma once

#include "DirectlyPopupGUIInterface.h"
#include "GameGUIWinInterface.h"
#include "NPGUIWindow.h"
#include "ParticleGUIInterface.h"

// Pages whose behaviour is still to come. Each carries its finished classes' names, base and
// layout, so that its owner attaches, shows and hides it as it will the finished page; a page that
// gets its behaviour replaces its line here by its own classes.
//
// PAGE(design, behaviour, base, layout): the design class in the global namespace on the base,
// the behaviour class in HalvornGame on the design class.
// BARE(behaviour, base, layout): an attachable page without a design class.
// Every page has its behaviour today; the list stays for pages still to come.
#define HALVORN_STAND_IN_PAGES(PAGE, BARE)

// A design class is only ever built as its behaviour class.
#define HALVORN_DECLARE_STAND_IN_DESIGN(Design, Impl, Base, Layout)                                          \
    class Design : public HalvornGame::Base {                                                                \
    public:                                                                                                  \
        NP_DECLARE_RTTI                                                                                      \
        static constexpr const char* kLayoutFile = Layout;                                                   \
        static NPGUIWindow* CreateInstance();                                                                \
        static NPGUIWindow* Create();                                                                        \
                                                                                                             \
    protected:                                                                                               \
        Design() = default;                                                                                  \
    };                                                                                                       \
    namespace HalvornGame {                                                                                  \
    class Impl : public ::Design {                                                                           \
    public:                                                                                                  \
        NP_DECLARE_RTTI                                                                                      \
        ~Impl() override;                                                                                    \
    };                                                                                                       \
    }

#define HALVORN_DECLARE_STAND_IN_BARE(Impl, Base, Layout)                                                    \
    namespace HalvornGame {                                                                                  \
    class Impl : public Base {                                                                               \
    public:                                                                                                  \
        NP_DECLARE_RTTI                                                                                      \
        static constexpr const char* kLayoutFile = Layout;                                                   \
        static NPGUIWindow* CreateInstance();                                                                \
        static NPGUIWindow* Create();                                                                        \
        ~Impl() override;                                                                                    \
    };                                                                                                       \
    }

HALVORN_STAND_IN_PAGES(HALVORN_DECLARE_STAND_IN_DESIGN, HALVORN_DECLARE_STAND_IN_BARE)
