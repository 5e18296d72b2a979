#pragma once

namespace shell {

// Chooses the surface the game draws into: OpenGL ES 2, 8-bit RGBA, a 24-bit depth buffer,
// double-buffered. Must run before the window is made, which picks its visual from them.
void ChooseGLSurfaceAttributes();

} // namespace shell
