#include "ViewController.h"

#include "TabletFrame.h"

#include "App.h"
#include "AppDelegate.h"
#include "DeviceType.h"
#include "GLESContext.h"
#include "ShellApplication.h"
#include "Singleton.h"
#include "r3aFrameWork.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include <GLES3/gl3.h>

#include <cstdio>

ViewController::ViewController() = default;

ViewController::~ViewController() {
    stopAnimation();
    // The view lets go of its share first, so the context goes while its window still exists.
    mView.reset();
    context.reset();
}

void ViewController::loadView(shell::ShellWindow& window) {
    mWindow = &window;
    mView = std::make_unique<EAGLView>();
    viewDidLoad();
}

void ViewController::viewDidLoad() {
    std::shared_ptr<shell::GLESContext> created;
    if (mWindow != nullptr) {
        created = shell::GLESContext::Create(*mWindow);
    }
    if (!created) {
        r3aLog("Failed to create ES context");
    }
    context = created;
    if (mView) {
        mView->setContext(context);
        mView->setFramebuffer();
    }
    mAnimating = false;
    mAnimationFrameInterval = 1;
    mDisplayLink.reset();
    setupGL();
}

void ViewController::viewWillAppear() {
    startAnimation();
}

void ViewController::viewWillDisappear() {
    stopAnimation();
}

void ViewController::viewDidUnload() {
    tearDownGL();
    if (context && context->IsCurrent()) {
        shell::GLESContext::ClearCurrent();
    }
    context.reset();
}

void ViewController::setAnimationFrameInterval(int interval) {
    if (interval < 1) {
        return;
    }
    mAnimationFrameInterval = interval;
    if (mAnimating) {
        stopAnimation();
        startAnimation();
    }
}

void ViewController::startAnimation() {
    // Without a context there is nothing to clear; GL calls would go nowhere.
    if (context && context->MakeCurrent()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!mAnimating) {
        mDisplayLink = std::make_unique<shell::DisplayLink>([this] { ImpLoop(); });
        mDisplayLink->setFrameInterval(mAnimationFrameInterval);
        mAnimating = true;
    }
    if (mView) {
        mView->setFramebuffer();
    }
}

void ViewController::stopAnimation() {
    if (mAnimating) {
        mDisplayLink.reset();
        mAnimating = false;
    }
}

void ViewController::ImpLoop() {
    ++mFrameSteps;
    r3aFrameWorkUpdate();
    AppDelegate* overlays = nullptr;
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        overlays = application->delegate();
    }
    // The overlays' timers run in every step, drawn or not, as the phone's run-loop timers do.
    if (overlays != nullptr) {
        overlays->OverlayFrameStep(r3aTimerGetUST());
    }
    if (CanRedrawFramework() && mView) {
        shell::ShellApplication* application = shell::ShellApplication::Shared();
        const bool pixels = application == nullptr || application->WantsFramePixels() || !canSkipPixels();
        drawFrame(pixels, [] { r3aFrameWorkRender(); });
        presentFrame();
    }
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        if (AppDelegate* delegate = application->delegate()) {
            delegate->ShowFrame();
        }
    }
}

void ViewController::drawFrame(bool pixels, const std::function<void()>& drawGame) {
    mView->setFramebuffer();
    // Without pixels every call still reaches the driver (the game's drawing code, its counters and
    // uploads all run as they would), and the rasteriser, the one costly part on a software GL,
    // fills nothing. Clears are discarded too.
    if (!pixels) {
        glEnable(GL_RASTERIZER_DISCARD);
    }
    drawGame();
    AppDelegate* overlays = nullptr;
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        overlays = application->delegate();
    }
    // The tablet frame image lies on top of the game view once it has been laid.
    if (overlays != nullptr && overlays->backImage() != nullptr) {
        DeviceRect rect = GetRenderRectInPixels();
        DrawTabletFrame(*overlays->mutableBackImage(), static_cast<int>(rect.width), static_cast<int>(rect.height));
    }
    // The overlays' views were added to the root view after the frame image, so they lie above it.
    if (overlays != nullptr) {
        overlays->DrawOverlays(r3aTimerGetUST());
    }
    if (!pixels) {
        glDisable(GL_RASTERIZER_DISCARD);
    }
    frameRendered(pixels);
}

bool ViewController::redrawForPicture() {
    if (!mView || !canSkipPixels()) {
        return false;
    }
    bool drawn = false;
    drawFrame(true, [&drawn] { drawn = r3aFrameWorkRedraw(); });
    return drawn;
}

bool ViewController::canSkipPixels() {
    if (!mRasterizerDiscard) {
        // Switching the rasteriser off takes OpenGL ES 3; an ES 2 context draws every frame.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0;
        mRasterizerDiscard = version != nullptr && sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
    }
    return *mRasterizerDiscard;
}

void ViewController::frameRendered(bool pixels) {
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        if (mView) {
            application->FrameRendered(*mView, pixels);
        }
    }
}

void ViewController::presentFrame() {
    if (!mView || !mView->presentFramebuffer()) {
        return;
    }
    ++mFramesPresented;
    if (mFramesPresented == 1) {
        if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
            application->FirstFramePresented();
        }
    }
}

void ViewController::touchedProcess(const TouchSample* touches, size_t count) {
    if (!mUserInteractionEnabled) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const TouchSample& touch = touches[i];
        std::optional<TouchInput> input = MakeTouchInput(touch);
        if (!input) {
            continue;
        }
        if (mInputSink) {
            mInputSink(*input);
        } else if (Zudad::App* app = Zudad::Singleton<Zudad::App>::self) {
            app->ProcessInput(input->type, input->id, input->x, input->y, input->previousX, input->previousY);
        }
    }
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::LandscapeLeft ||
           orientation == InterfaceOrientation::LandscapeRight;
}

void ViewController::setupGL() {
    if (context) {
        context->MakeCurrent();
    }
}

void ViewController::tearDownGL() {
    if (context) {
        context->MakeCurrent();
    }
}
