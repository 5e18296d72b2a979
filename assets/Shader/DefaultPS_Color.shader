// Texture mode 3: a flat vertex colour through the texture's alpha (outlines, glyphs).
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
    temp.r = color.r;
    temp.g = color.g;
    temp.b = color.b;
    temp.a = texColor.a * color.a;
    gl_FragColor = temp;
}
