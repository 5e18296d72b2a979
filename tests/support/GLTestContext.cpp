/*
 * Sets up one hidden SDL window with a GL context for the whole process and lends it to each test
 * with an area of the size it asks for. The first successful Get creates everything; later calls
 * only set the area, framebuffer and viewport again. ReadPixel and ReadAll take their size from
 * the latest Get but read whatever framebuffer is bound at that moment.
 */
#include "GLTestContext.h"

#include "GLSurfaceAttributes.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
constexpr int kWindowWidth = 2048;
constexpr int kWindowHeight = 1536;
} // namespace

GLTestContext* GLTestContext::Get(int width, int height) {
    static GLTestContext* instance = nullptr;
    if (instance == nullptr) {
        // The 0 keeps a driver already named in the environment. SDL_Init reads the variable, so
        // it must be set before.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
            return nullptr;
        }
        shell::ChooseGLSurfaceAttributes();
        // The tests' context has an 8-bit stencil buffer besides.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // One window as large as the largest screen class, never resized: the offscreen driver
        // loses its drawable when a window changes size. A test's area is its bottom-left corner.
        SDL_Window* window =
            SDL_CreateWindow("test", 0, 0, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
            return nullptr;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
            return nullptr;
        }
        // Made only once window and context exist, so after a failure the next Get tries again.
        instance = new GLTestContext();
        instance->mWindow = window;
        instance->mContext = context;
        SDL_GL_MakeCurrent(window, context);
        // Asked of GL rather than taken to be 0, so that Get can return to it after a test has
        // bound another.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        instance->mWindowFramebuffer = static_cast<uint32_t>(bound);
    }
    if (width > kWindowWidth || height > kWindowHeight) {
        ADD_FAILURE() << "a test area of " << width << " x " << height << " is larger than the test window";
        return nullptr;
    }
    instance->mWidth = width;
    instance->mHeight = height;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(instance->mWindow), instance->mContext);
    glBindFramebuffer(GL_FRAMEBUFFER, instance->mWindowFramebuffer);
    glViewport(0, 0, instance->mWidth, instance->mHeight);
    return instance;
}

GLTestContext::Pixel GLTestContext::ReadPixel(int x, int y) const {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a height of 640, y = 0 reads GL row 639 and y = 639 reads row 0.
    glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<uint8_t> GLTestContext::ReadAll() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(mWidth) * mHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top.
    const size_t row = static_cast<size_t>(mWidth) * 4;
    // An odd height leaves the middle row alone: of 5 rows, 0 and 4, then 1 and 3 change places.
    for (int y = 0; y < mHeight / 2; ++y) {
        std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                         pixels.begin() + (mHeight - 1 - y) * row);
    }
    return pixels;
}

} // namespace testsupport
