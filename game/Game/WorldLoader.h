#pragma once

#include <cstdint>

namespace HalvornGame {

// The world a load builds. Every value but 10 creates a root entity from a named template.
enum LoadType : int32_t {
    LOAD_NONE = 0,
    LOAD_LOGO = 1,             // logo, then login
    LOAD_LOGIN = 2,            // login, after a logout or a kick-off
    LOAD_MAIN_MENU = 3,        // main menu on its default page
    LOAD_MENU_COINS = 4,       // main menu, then the exchange page on its coins tab
    LOAD_MENU_ONLY = 5,        // main menu
    LOAD_MENU_WINGS = 6,       // main menu, then the exchange page on its wings tab
    LOAD_MENU_PREPARE = 7,     // main menu, then the hall moves on to the pre-run preparation page
    LOAD_GAME = 8,             // a run
    LOAD_COMIC = 9,            // the opening comic
    LOAD_EMPTY = 10,           // nothing is created
    LOAD_MENU_FRIEND_PVP = 11, // main menu, then the friend match page
    LOAD_MENU_WORLD_PVP = 12,  // main menu, then the world match page
};

// The load types that open the main menu (3 to 7, 11 and 12).
constexpr bool IsMainMenuWorld(int32_t type) {
    return (type >= LOAD_MAIN_MENU && type <= LOAD_MENU_PREPARE) || type == LOAD_MENU_FRIEND_PVP ||
           type == LOAD_MENU_WORLD_PVP;
}

// Switches worlds. A request only records the wanted world; the switch happens on a later frame,
// at once or behind the full-screen loading view. Owned by the game object, which calls Update
// near the end of every frame that is not paused.
class WorldLoader {
public:
    // Main menu states the loader opens.
    static constexpr int32_t kMenuStateHall = 1;
    static constexpr int32_t kMenuStateTutorialStart = 6;
    static constexpr int32_t kMenuStateDebugStart = 10;
    // The art fonts whose image files a run's load brings in before the run starts.
    static constexpr unsigned long kRunArtFonts[] = {5, 6, 7, 11, 12};

    WorldLoader() = default;
    WorldLoader(const WorldLoader&) = delete;
    WorldLoader& operator=(const WorldLoader&) = delete;

    // Records the request; a second one before the next Update replaces the first.
    void Load(LoadType type, bool showLoading);
    // Performs a pending request, or advances the switch behind the loading view.
    void Update(float dt);
    // Asks a run in progress to pause and show its pause window.
    void PopUpPauseWnd();
    // Warms the glyph cache for the world (10: the logo page's own texts).
    void ReqLoadFontRes(LoadType type);
    // Loads the image file of the configured art font at index; an index outside the list does
    // nothing.
    void PreLoadArtFont(unsigned long index);

    LoadType GetCurrentType() const { return mCurType; }
    LoadType GetRequestedType() const { return mReqType; }
    // A request waits, or a switch behind the loading view has not sent its world-loaded event.
    bool IsBusy() const { return mReqType != LOAD_NONE || mShowLoading || mLoaded; }

    // The main menu's first state: the debug start page for a login without the game server
    // (game version below 3), else the hall once the tutorial counts as done, else the tutorial
    // start page.
    static int32_t MainMenuStateFor(int32_t gameVersion, bool tutorialDone);

private:
    // Builds the world of the current type.
    void OnEventLoad();
    void CheckLoading();

    LoadType mReqType = LOAD_NONE;
    LoadType mCurType = LOAD_NONE;
    bool mShowLoading = false;
    bool mLoaded = false;
    bool mResetDone = false;
};

} // namespace HalvornGame
