#include "GLESContext.h"

#include "DriverThreadRequest.h"
#include "ShellWindow.h"
#include "r3aLog.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

namespace shell {

namespace {
const char* GLText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "?";
}
} // namespace

std::unique_ptr<GLESContext> GLESContext::Create(ShellWindow& window) {
    SDL_GLContext context = SDL_GL_CreateContext(window.Raw());
    if (context == nullptr) {
        r3aLog("No OpenGL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<GLESContext> result(new GLESContext(window, context));
    if (!result->MakeCurrent()) {
        return nullptr;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    result->mWindowFramebuffer = static_cast<uint32_t>(bound);
    r3aLog("OpenGL ES: %s, %s", GLText(GL_VERSION), GLText(GL_RENDERER));
    // The window system may hand out the context through EGL or not; say which, for bug reports.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        const char* version = eglQueryString(display, EGL_VERSION);
        r3aLog("EGL: %s", version != nullptr ? version : "?");
    }
    r3aLog(DriverThreadId() != 0 ? "GL: the driver carries out the calls on its own thread"
                                 : "GL: the calls are carried out on the main thread");
    return result;
}

GLESContext::~GLESContext() {
    if (IsCurrent()) {
        ClearCurrent();
    }
    SDL_GL_DeleteContext(mContext);
}

bool GLESContext::MakeCurrent() {
    if (SDL_GL_MakeCurrent(mWindow.Raw(), mContext) != 0) {
        r3aLog("Failed to make the OpenGL ES context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool GLESContext::IsCurrent() const {
    return SDL_GL_GetCurrentContext() == mContext;
}

void GLESContext::ClearCurrent() {
    SDL_GL_MakeCurrent(nullptr, nullptr);
}

void GLESContext::Swap() {
    // Hands the frame's queued calls to the driver's GL thread, where it has one: the present
    // then waits for that thread rather than carrying out the frame's draws itself.
    glFlush();
    SDL_GL_SwapWindow(mWindow.Raw());
    if (mWaitForFrame) {
        glFinish();
    }
}

bool GLESContext::EnableVSync() {
    return SDL_GL_SetSwapInterval(1) == 0;
}

} // namespace shell
