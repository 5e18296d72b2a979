// Pixel shader of an off-screen pass: the render texture as it was drawn. Pairs with
// DefaultVS.shader, whose texture coordinate it reads.
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 texcoord0;
#else
varying mediump vec2 texcoord0;
#endif
uniform sampler2D texture0;

void main() {
    gl_FragColor = texture2D(texture0, texcoord0);
}
