#pragma once

// The game's entry points, called by the application shell on the main thread.
extern "C" {
void r3aFrameWorkStart(void);
void r3aFrameWorkInit(int width, int height);
void r3aFrameWorkUpdate(void);
void r3aFrameWorkRender(void);
void r3aFrameWorkPause(void);
void r3aFrameWorkResume(void);
void r3aFrameWorkDone(void);
bool CanRedrawFramework(void);
}
