// The least a program does on this machine to put a first frame on the screen the way the game
// does: the game's start heap, SDL's video, a hidden 960 x 640 window with the game's surface
// attributes, an OpenGL ES 2 context, one cleared frame presented and waited for, off screen. The start-up
// bench times it beside the game's start: no start of the game can come in under it. It writes the line the
// bench waits for when its frame is presented, and nothing else.

#include "GLSurfaceAttributes.h"
#include "HostStartHeap.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int /*argc*/, char** /*argv*/) {
    // The GL driver's start allocates as much as the game's own start does: on the heap the game
    // prepares it faults in far fewer pages.
    host::PrepareStartHeap();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "start_floor: no video system: %s\n", SDL_GetError());
        return 1;
    }
    shell::ChooseGLSurfaceAttributes();
    SDL_Window* window = SDL_CreateWindow("start_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                          640, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        fprintf(stderr, "start_floor: no OpenGL ES 2 context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    fprintf(stderr, "Shell: first frame presented by start_floor\n");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
