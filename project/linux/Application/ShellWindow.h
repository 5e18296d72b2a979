#pragma once

#include "DeviceType.h"

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace shell {

// The application's one window: an SDL window with an OpenGL ES 2 capable surface (RGBA8 colour,
// 24-bit depth: 16-bit depth ties neighbouring sprites). Created hidden; Show makes it visible. The
// player may resize it: the picture is scaled to fit (EAGLView).
class ShellWindow {
public:
    // Null, with the reason logged, when the video system cannot give such a window.
    static std::unique_ptr<ShellWindow> Create(int width, int height, bool fullscreen);
    ~ShellWindow();
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    void Show();
    // Between the desktop's full screen and a window, as the F11 key asks.
    void ToggleFullscreen();
    SDL_Window* Raw() const { return mWindow; }
    uint32_t Id() const;
    // In window coordinates, which touch and mouse events use.
    DeviceSize Size() const;
    // In pixels of the GL surface.
    DeviceSize DrawableSize() const;

private:
    explicit ShellWindow(SDL_Window* window) : mWindow(window) {}
    SDL_Window* mWindow;
};

} // namespace shell
