// Vertex shader of the sprite batcher, shared by its five programs. Colour bytes arrive
// unnormalised (0..255) and are scaled here.
attribute vec4 POSITION;
attribute vec2 TEXCOORD0;
attribute vec4 COLOR;
uniform mat4 matrixMVP;
varying highp vec2 texcoord0;
varying lowp vec4 color;

void main() {
    gl_Position = matrixMVP * POSITION;
    texcoord0 = TEXCOORD0;
    color = COLOR / 255.0;
}
