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
    ShellWindow(SDL_Window* window, int width, int height) : mWindow(window), mWidth(width), mHeight(height) {}
    // Covers the display the window is on: the window system is told of full screen, and the
    // window is also moved and sized over the display itself, since without a window manager
    // nobody else would (the picture would then be cut to the window's old size).
    void EnterFullscreen();
    SDL_Window* mWindow;
    // The size a window that leaves full screen gets back.
    int mWidth;
    int mHeight;
};

} // namespace shell
