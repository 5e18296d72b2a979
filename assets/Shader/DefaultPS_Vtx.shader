// Texture mode 4: the vertex colour alone; no texture is read.
precision mediump float;
varying lowp vec4 color;

void main() {
    gl_FragColor = color;
}
