/*
 * Wraps one SDL window for the shell: creation, showing, switching between full screen and
 * windowed, and the two sizes that touch mapping and drawing need. Create picks the GL attributes,
 * makes a hidden window and hands it to an owning object, whose destructor destroys it. Create and
 * ToggleFullscreen share EnterFullscreen, so both ways into full screen behave alike.
 */
#include "ShellWindow.h"

#include "GLSurfaceAttributes.h"
#include "r3aLog.h"

#include <SDL.h>

namespace shell {

std::unique_ptr<ShellWindow> ShellWindow::Create(int width, int height, bool fullscreen) {
    // SDL reads the GL attributes while it creates a window, so they must be chosen first.
    ChooseGLSurfaceAttributes();

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow("Halvorn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        r3aLog("Failed to create the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<ShellWindow> made(new ShellWindow(window, width, height));
    if (fullscreen) {
        made->EnterFullscreen();
    }
    return made;
}

void ShellWindow::EnterFullscreen() {
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(mWindow);
    // A failed display lookup (negative index) falls back to display 0. Without usable bounds the
    // window keeps its place and size, and full screen is still requested.
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        r3aLog("Shell: cannot switch full screen: %s", SDL_GetError());
    }
}

ShellWindow::~ShellWindow() {
    SDL_DestroyWindow(mWindow);
}

void ShellWindow::Show() {
    SDL_ShowWindow(mWindow);
}

void ShellWindow::ToggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test recognises the mode
    // EnterFullscreen sets.
    if ((SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) == 0) {
        EnterFullscreen();
        return;
    }
    if (SDL_SetWindowFullscreen(mWindow, 0) != 0) {
        r3aLog("Shell: cannot leave full screen: %s", SDL_GetError());
        return;
    }
    // EnterFullscreen may have stretched the window over the display, so the creation size is put
    // back once full screen is left.
    SDL_SetWindowSize(mWindow, mWidth, mHeight);
    SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

uint32_t ShellWindow::Id() const {
    return SDL_GetWindowID(mWindow);
}

DeviceSize ShellWindow::Size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

DeviceSize ShellWindow::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

} // namespace shell
