#pragma once

#include "DisplayLink.h"
#include "EAGLView.h"
#include "TouchInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shell {
class GLESContext;
class ShellWindow;
} // namespace shell

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The root view controller: owns the GL view, runs the frame step from the display link and
// forwards touches to the framework application.
class ViewController {
public:
    // Where forwarded touches go; unset, they go to Zudad::App::ProcessInput.
    using InputSink = std::function<void(const TouchInput&)>;

    ViewController();
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Builds the view for the window and runs viewDidLoad. The window must outlive the controller.
    void loadView(shell::ShellWindow& window);
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void viewDidUnload();
    void didReceiveMemoryWarning() {}

    int animationFrameInterval() const { return mAnimationFrameInterval; }
    // Values below 1 are ignored; a new value while animating restarts the display link.
    void setAnimationFrameInterval(int interval);
    bool animating() const { return mAnimating; }
    void startAnimation();
    void stopAnimation();
    // Null while not animating. The main loop refreshes it once per loop step.
    shell::DisplayLink* displayLink() const { return mDisplayLink.get(); }

    // One frame step: update the game, draw and present only a frame that is due, then let the
    // application delegate lay its frame image.
    void ImpLoop();
    // The game drew a frame and it is still in the back buffer: the application may read it back
    // when pixels were drawn.
    void frameRendered(bool pixels = true);
    // Draws the game as it stands, with its pixels, without presenting it: for a picture asked of a
    // frame whose pixels were left undrawn. False when nothing could be drawn.
    bool redrawForPicture();

    // One touch each: a platform report of one finger needs no list of its own.
    void touchesBegan(const TouchSample& touch) { touchedProcess(&touch, 1); }
    void touchesMoved(const TouchSample& touch) { touchedProcess(&touch, 1); }
    void touchesEnded(const TouchSample& touch) { touchedProcess(&touch, 1); }
    void touchesBegan(const std::vector<TouchSample>& touches) { touchedProcess(touches); }
    void touchesMoved(const std::vector<TouchSample>& touches) { touchedProcess(touches); }
    void touchesEnded(const std::vector<TouchSample>& touches) { touchedProcess(touches); }
    void touchesCancelled(const std::vector<TouchSample>& touches) { touchedProcess(touches); }
    void touchedProcess(const std::vector<TouchSample>& touches) {
        touchedProcess(touches.data(), touches.size());
    }
    void touchedProcess(const TouchSample* touches, size_t count);
    void setInputSink(InputSink sink) { mInputSink = std::move(sink); }
    // While false (the loading cover is shown) touches are held back from the game.
    void setUserInteractionEnabled(bool enabled) { mUserInteractionEnabled = enabled; }
    bool userInteractionEnabled() const { return mUserInteractionEnabled; }

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

    void setupGL();
    void tearDownGL();

    EAGLView* view() const { return mView.get(); }
    std::shared_ptr<shell::GLESContext> context;

    // Shows what the game drew last; counted when the view could present it.
    void presentFrame();

    uint64_t frameSteps() const { return mFrameSteps; }
    uint64_t framesPresented() const { return mFramesPresented; }

private:
    std::unique_ptr<EAGLView> mView;
    shell::ShellWindow* mWindow = nullptr; // not owned
    bool mAnimating = false;
    int mAnimationFrameInterval = 1;
    std::unique_ptr<shell::DisplayLink> mDisplayLink;
    InputSink mInputSink;
    bool mUserInteractionEnabled = true;
    uint64_t mFrameSteps = 0;
    uint64_t mFramesPresented = 0;
    // Whether the context can switch its rasteriser off; unknown until first asked.
    std::optional<bool> mRasterizerDiscard;

    // The game's frame (drawGame), the tablet frame and the overlays into the view's framebuffer;
    // without pixels, only the calls are made.
    void drawFrame(bool pixels, const std::function<void()>& drawGame);
    bool canSkipPixels();
};
