// Texture mode 0: the texture colour.
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 texcoord0;
#else
varying mediump vec2 texcoord0;
#endif
varying lowp vec4 color;
uniform sampler2D texture0;

void main() {
    gl_FragColor = texture2D(texture0, texcoord0);
}
