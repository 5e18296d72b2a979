#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A real OpenGL ES 2 context for rendering tests: an SDL window on the offscreen video driver
// (Mesa's llvmpipe), made current on the calling thread. One per test process, kept until exit.
class GLTestContext {
public:
    // The context, created on first use and made current, with a test area of width x height
    // pixels (at most 2048 x 1536) at the bottom left of the window's framebuffer: the viewport
    // covers it and ReadPixel and ReadAll read it. Fails the calling test (and returns null) when
    // no context can be made.
    static GLTestContext* Get(int width = 960, int height = 640);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // The window's own framebuffer, as bound right after creation.
    uint32_t WindowFramebuffer() const { return mWindowFramebuffer; }

    struct Pixel {
        uint8_t r, g, b, a;
        bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };
    // Reads one pixel of the bound framebuffer, x and y with the origin at the top left.
    Pixel ReadPixel(int x, int y) const;
    // The whole bound framebuffer, rows top to bottom, RGBA.
    std::vector<uint8_t> ReadAll() const;

private:
    GLTestContext() = default;
    void* mWindow = nullptr;  // SDL_Window*
    void* mContext = nullptr; // SDL_GLContext
    int mWidth = 0;
    int mHeight = 0;
    uint32_t mWindowFramebuffer = 0;
};

} // namespace testsupport
