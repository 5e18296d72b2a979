#include "ShellWindow.h"

#include "GLSurfaceAttributes.h"
#include "r3aLog.h"

#include <SDL.h>

namespace shell {

std::unique_ptr<ShellWindow> ShellWindow::Create(int width, int height, bool fullscreen) {
    ChooseGLSurfaceAttributes();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    SDL_Window* window =
        SDL_CreateWindow("Halvorn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        r3aLog("Failed to create the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<ShellWindow>(new ShellWindow(window));
}

ShellWindow::~ShellWindow() {
    SDL_DestroyWindow(mWindow);
}

void ShellWindow::Show() {
    SDL_ShowWindow(mWindow);
}

void ShellWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(mWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        r3aLog("Shell: cannot switch full screen: %s", SDL_GetError());
    }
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
