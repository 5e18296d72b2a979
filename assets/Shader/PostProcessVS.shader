// Vertex shader of a full-screen post-processing pass: the quad is given in clip coordinates,
// so it ignores the camera. Pairs with DefaultPS.shader.
attribute vec4 POSITION;
attribute vec2 TEXCOORD0;
varying highp vec2 texcoord0;

void main() {
    gl_Position = POSITION;
    texcoord0 = TEXCOORD0;
}
