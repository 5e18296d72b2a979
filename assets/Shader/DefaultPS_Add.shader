// Texture mode 2: colour channels texture plus vertex colour, alpha texture times vertex alpha.
precision mediump float;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 texcoord0;
#else
varying mediump vec2 texcoord0;
#endif
varying lowp vec4 color;
uniform sampler2D texture0;

void main() {
    lowp vec4 texColor = texture2D(texture0, texcoord0);
    lowp vec4 temp;
    temp.r = texColor.r + color.r;
    temp.g = texColor.g + color.g;
    temp.b = texColor.b + color.b;
    temp.a = texColor.a * color.a;
    gl_FragColor = temp;
}
