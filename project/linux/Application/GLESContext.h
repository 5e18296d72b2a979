#pragma once

#include <cstdint>
#include <memory>

namespace shell {

class ShellWindow;

// An OpenGL ES 2 context drawing into a window. The window's own framebuffer is the one bound
// right after creation (0 with the window systems we run on); it is remembered then, because
// later code may leave its own framebuffer objects bound.
class GLESContext {
public:
    // Null, with the reason logged, when no ES 2 context can be made for the window.
    // The window must outlive the context.
    static std::unique_ptr<GLESContext> Create(ShellWindow& window);
    ~GLESContext();
    GLESContext(const GLESContext&) = delete;
    GLESContext& operator=(const GLESContext&) = delete;

    bool MakeCurrent();
    bool IsCurrent() const;
    // Leaves the thread without a current context.
    static void ClearCurrent();

    uint32_t WindowFramebuffer() const { return mWindowFramebuffer; }
    ShellWindow& Window() const { return mWindow; }
    // Presents the back buffer; with WaitForEachFrame, returns once the frame is drawn.
    void Swap();
    // An off-screen surface has no display to hold presents back, so the driver would queue
    // frames (and the memory they hold) without limit: each present then waits for its frame.
    void WaitForEachFrame(bool wait) { mWaitForFrame = wait; }
    // Asks for presents to wait for the display's refresh; false when the driver cannot.
    bool EnableVSync();

private:
    GLESContext(ShellWindow& window, void* context) : mWindow(window), mContext(context) {}

    ShellWindow& mWindow;
    void* mContext; // SDL_GLContext
    uint32_t mWindowFramebuffer = 0;
    bool mWaitForFrame = false;
};

} // namespace shell
