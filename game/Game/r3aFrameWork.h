#pragma once

#include <cstdint>

// The game's entry points, called by the application shell on the main thread.
extern "C" {
void r3aFrameWorkStart(void);
void r3aFrameWorkInit(int width, int height);
void r3aFrameWorkUpdate(void);
void r3aFrameWorkRender(void);
// Draws the game as it stands once more, whatever the frame limiter says, into the bound
// framebuffer: for a shell that left the last frame's pixels undrawn and is then asked for a
// picture of it. Nothing advances: no capture is served and no frame is counted. False before the
// game runs.
bool r3aFrameWorkRedraw(void);
void r3aFrameWorkPause(void);
void r3aFrameWorkResume(void);
void r3aFrameWorkDone(void);
bool CanRedrawFramework(void);
}

// Seeds the C random generator with this value instead of the clock at the next
// r3aFrameWorkInit (--seed). r3aFrameWorkDone forgets it.
void r3aFrameWorkSetSeed(uint32_t seed);
// The --seed value in *seed, when one was given (false otherwise).
bool r3aFrameWorkGetSeed(uint32_t* seed);

namespace HalvornGame {
class FrameLimiter;
}

// The frame limiter's clocks and last decision, for diagnostics.
const HalvornGame::FrameLimiter& r3aFrameWorkGetLimiter();
// True between the end of r3aFrameWorkInit and r3aFrameWorkDone.
bool r3aFrameWorkIsInitialized();
// True while the application is in the background (between pause and resume).
bool r3aFrameWorkIsInterrupted();
// Work for the time the loop would wait, a piece a call: draws ahead in one batch the draw states the
// first frame draws (the content's Shader/StartDrawStates.txt), building the programs they use, so
// that the GL driver prepares their code before a frame needs it (the start-up does it itself once
// the frame clocks are set, so the driver's thread works on it while the platform starts; this is for
// a start-up that could not). Until the first frame, it then makes the system font's first glyph
// page, backs the heap the first frame takes, and starts the threads that would otherwise start with
// their first work (the streaming workers, the music thread), one a call. (The documents and images
// the start reads, Config/StartDocuments.txt and Texture/StartImages.txt, are made on a helper from
// start-up on, and their loads take them instead of making them.) The window's framebuffer must be
// bound and nothing queued in the batch. False when there was nothing to do: all is made, the first
// frame is drawn, or the game is not running.
bool r3aFrameWorkWarmNextStartState();
// Milliseconds until the frame limiter lets the next frame fall due (0: due at the next update);
// negative before start-up, after shutdown and in the background.
int32_t r3aFrameWorkMsUntilFrameDue();
// The same in microseconds: the limiter counts whole milliseconds of the engine's clock, so the frame
// falls due as that clock enters the due millisecond.
int64_t r3aFrameWorkMicrosUntilFrameDue();
