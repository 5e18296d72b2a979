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

#include <GLES2/gl2.h>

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
        mView->setFramebuffer();
        r3aFrameWorkRender();
        // The tablet frame image lies on top of the game view once it has been laid.
        if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
            AppDelegate* delegate = application->delegate();
            if (delegate != nullptr && delegate->backImage() != nullptr) {
                DeviceRect rect = GetRenderRectInPixels();
                DrawTabletFrame(*delegate->mutableBackImage(), static_cast<int>(rect.width),
                                static_cast<int>(rect.height));
            }
        }
        // The overlays' views were added to the root view after the frame image, so they lie above it.
        if (overlays != nullptr) {
            overlays->DrawOverlays(r3aTimerGetUST());
        }
        frameRendered();
        presentFrame();
    }
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        if (AppDelegate* delegate = application->delegate()) {
            delegate->ShowFrame();
        }
    }
}

void ViewController::frameRendered() {
    if (shell::ShellApplication* application = shell::ShellApplication::Shared()) {
        if (mView) {
            application->FrameRendered(*mView);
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
