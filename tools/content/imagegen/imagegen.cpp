// imagegen: draws the demo test images described in a CSV file and writes each in the image
// format its line names, one per reader of the engine.
//
//   imagegen DESCRIPTION.csv OUTDIR
//   imagegen --pages PAGES.csv OUTDIR DESCRIPTION.csv...
//
// The second form draws texture pages: pictures of the descriptions placed side by side in one
// texture, so that sprites drawn one after the other share a texture and the batcher draws them
// together. One placement per line after the header:
//   page,width,height,picture,x,y
// page        output path below OUTDIR of a page ("Texture/Pages/Run.png"), written as PNG RGBA
//             and as its ".pzd" twin beside it
// width, height
//             the page's size: powers of two up to 4096, the same on every line of a page
// picture     the name of a PNG line in one of the descriptions ("Texture/Runner/Runner.png")
// x, y        where the picture's top left pixel lands in the page
// Every picture keeps a border of kPagePadding pixels of its own around it, filled with its edge
// pixels, so that linear filtering at a picture's edge never blends in a neighbour; borders must
// lie inside the page and never overlap.
//
// One image per line after the header:
//   name,format,width,height,shape,foreground,background,description
// name        output path below OUTDIR ("Texture/Test/disc.png"); folders are created
// format      png-rgb, png-rgba, png-palette, png-palette-alpha, png-grey, png-grey-alpha, jpg,
//             jpg-grey, gif, bmp24, bmp32, xzd-l8, xzd-rgba5551, xzd-rgb888, xzd-rgba8888, pzd,
//             pvr-rgba8888 (with a full mipmap chain), pvr-pvrtc4
// shape       disc, ring, stripes, checker or gradient (foreground at the top to background),
//             frame, bezel (a thin frame), check or cross (a thick mark on a plate), runner, runner-rim (the
//             runner with a cream rim), coin (a disc with a darker rim) or gem (a cut stone with darker lower
//             facets), one of the backdrop shapes (see DrawBackdropShape), or glyphs:<characters>, an
//             art-font sheet of equal cells side by side, one per character (digits and "+", "*", ".", "M";
//             see GlyphStrip), or an interface badge: seal:<caption>, plate:<caption>,
//             ribbon:<caption>, star5 or arrow (see DrawBadgeShape), or a treasure chest: chest,
//             chest-open or glow (see DrawChestShape), or a figure: face[:N], beast:<kind>, pack:<N>,
//             hearts:<N>, gift, envelope, spike, springboard, bolt or prop:<kind>
//             (see DrawFigureShape), or streaks (speed streaks fading to the left, see StreakPixel),
//             or an object: heart, heart-outline, crate, pipe or burst (see DrawObjectShape)
// foreground, background
//             #RRGGBB or #RRGGBBAA
// description free text for the reader of the CSV; not used
// Lines starting with '#' and empty lines are skipped.
//
// The output is deterministic: shapes have hard edges (so palettes stay small), no encoder
// writes a time stamp, and the PVRTC encoder is a fixed search.

#include "../common/ContentTool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

using content::Fail;

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator<(const Rgba& o) const { return std::tie(r, g, b, a) < std::tie(o.r, o.g, o.b, o.a); }
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgba> pixels;
    Rgba& At(uint32_t x, uint32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Entry {
    std::string name;
    std::string format;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string shape;
    Rgba foreground;
    Rgba background;
};

// The shape "glyphs:<characters>": an art-font sheet with one cell per character (GlyphStrip),
// drawn from these characters.
constexpr const char* kGlyphPrefix = "glyphs:";
constexpr const char* kGlyphCharacters = "0123456789+*.M";

// Interface badges with captions (DrawBadgeShape): the caption's prefix, and whether the font
// draws every character of a caption.
const char* BadgeCaptionPrefix(const std::string& shape);
bool BadgeCaptionDrawable(const std::string& caption);

Rgba ParseColour(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) {
        Fail("bad colour " + text);
    }
    if (text[0] != '#') {
        Fail("bad colour " + text);
    }
    const unsigned long v = strtoul(text.c_str() + 1, nullptr, 16);
    Rgba c;
    if (text.size() == 7) {
        c = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
    } else {
        c = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
             static_cast<uint8_t>(v)};
    }
    return c;
}

std::vector<Entry> ReadDescription(const std::string& path) {
    std::vector<Entry> entries;
    for (const content::CsvRow& row : content::ReadCsvRows(path)) {
        const std::string& line = row.line;
        const std::vector<std::string>& f = row.fields;
        if (f.size() < 7) {
            Fail("short line: " + line);
        }
        Entry e;
        e.name = f[0];
        e.format = f[1];
        e.width = static_cast<uint32_t>(std::stoul(f[2]));
        e.height = static_cast<uint32_t>(std::stoul(f[3]));
        e.shape = f[4];
        e.foreground = ParseColour(f[5]);
        e.background = ParseColour(f[6]);
        if (e.width == 0 || e.height == 0 || e.width > 4096 || e.height > 4096) {
            Fail("bad size for " + e.name);
        }
        if (e.shape.rfind(kGlyphPrefix, 0) == 0) {
            const std::string characters = e.shape.substr(std::strlen(kGlyphPrefix));
            if (characters.empty() || characters.find_first_not_of(kGlyphCharacters) != std::string::npos) {
                Fail("no glyphs for " + e.shape);
            }
        }
        if (const char* prefix = BadgeCaptionPrefix(e.shape)) {
            if (!BadgeCaptionDrawable(e.shape.substr(std::strlen(prefix)))) {
                Fail("no glyphs for " + e.shape);
            }
        }
        entries.push_back(e);
    }
    return entries;
}

Rgba Mix(const Rgba& a, const Rgba& b, uint32_t t, uint32_t range) {
    auto mix = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * (range - t) + y * t) / range); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// Whether (px, py) lies within half of the segment from (x0, y0) to (x1, y1): a stroke with round
// ends.
bool NearSegment(float px, float py, float x0, float y0, float x1, float y1, float half) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x0 + t * dx - px;
    const float ey = y0 + t * dy - py;
    return ex * ex + ey * ey <= half * half;
}

// Equal cells side by side, cell i showing characters[i]: whether (x, y) is lit. Digits are drawn
// in seven segments; "+", "*", "." and "M" from bars and strokes of the segments' thickness, so
// that an art font's signs match its digits.
bool GlyphStrip(const std::string& characters, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left),
    // g (middle), one bit each from bit 0.
    static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const uint32_t count = static_cast<uint32_t>(characters.size());
    const uint32_t cell = std::max<uint32_t>(1, width / count);
    const char c = characters[std::min<uint32_t>(count - 1, x / cell)];
    const int64_t cx = x % cell;
    const int64_t cy = y;
    const int64_t margin = std::max<int64_t>(1, cell / 8);
    const int64_t thick = std::max<int64_t>(1, cell / 6);
    const int64_t left = margin;
    const int64_t right = static_cast<int64_t>(cell) - margin - 1;
    const int64_t top = margin;
    const int64_t bottom = static_cast<int64_t>(height) - margin - 1;
    const int64_t middle = (top + bottom) / 2;
    auto across = [&](int64_t row) { return cx >= left && cx <= right && cy >= row && cy < row + thick; };
    auto down = [&](int64_t column, int64_t from, int64_t to) {
        return cx >= column && cx < column + thick && cy >= from && cy <= to;
    };
    if (c >= '0' && c <= '9') {
        const bool lit[7] = {
            across(top),
            down(right - thick + 1, top, middle),
            down(right - thick + 1, middle, bottom),
            across(bottom - thick + 1),
            down(left, middle, bottom),
            down(left, top, middle),
            across(middle - thick / 2),
        };
        for (int s = 0; s < 7; ++s) {
            if ((kSegments[c - '0'] & (1u << s)) != 0 && lit[s]) {
                return true;
            }
        }
        return false;
    }
    // The column of an upright bar centred in the cell, the top row of the middle bar (segment g)
    // and that bar's length.
    const int64_t centre = (static_cast<int64_t>(cell) - thick) / 2;
    const int64_t bar = middle - thick / 2;
    const int64_t span = right - left + 1;
    const float px = static_cast<float>(cx) + 0.5f;
    const float py = static_cast<float>(cy) + 0.5f;
    const float half = static_cast<float>(thick) * 0.5f;
    switch (c) {
        case '+': {
            // The middle bar crossed by an upright one as long.
            const int64_t reach = (span - thick) / 2;
            return across(bar) || down(centre, bar - reach, bar + thick - 1 + reach);
        }
        case '.':
            return down(centre, bottom - thick + 1, bottom);
        case '*': {
            // Six arms round the middle: an upright stroke and two at 30 degrees to the bar.
            const float mx = static_cast<float>(cell) * 0.5f;
            const float my = static_cast<float>(middle) + 0.5f;
            const float r = static_cast<float>(span) * 0.5f;
            const float ax = r * 0.866f;
            const float ay = r * 0.5f;
            const float thin = half * 0.8f;
            return NearSegment(px, py, mx, my - r, mx, my + r, thin) ||
                   NearSegment(px, py, mx - ax, my - ay, mx + ax, my + ay, thin) ||
                   NearSegment(px, py, mx - ax, my + ay, mx + ax, my - ay, thin);
        }
        case 'M': {
            // Two uprights and a V from their tops down to the middle.
            const float mx = static_cast<float>(cell) * 0.5f;
            const float my = static_cast<float>(middle) + 0.5f;
            const float inLeft = static_cast<float>(left) + half;
            const float inRight = static_cast<float>(right + 1) - half;
            const float inTop = static_cast<float>(top) + half;
            return down(left, top, bottom) || down(right - thick + 1, top, bottom) ||
                   NearSegment(px, py, inLeft, inTop, mx, my, half) ||
                   NearSegment(px, py, inRight, inTop, mx, my, half);
        }
        default:
            return false;
    }
}

// A running figure filling the box: a round head, a leaning body, two arms and two legs in
// mid-stride, drawn as thick strokes so that it reads at small sizes.
// grow widens every part by that many pixels: the figure's rim.
// Whether (x, y) lies within half a stroke of a segment of the mark: a tick for "check", the two
// diagonals for "cross"; both centred, three quarters of the shorter side wide, stroked an eighth.
// "male" and "female" are the gender signs in the same stroke: a ring with an arrow out to the top
// right, a ring with a cross below.
bool MarkStroke(const std::string& shape, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const float side = static_cast<float>(std::min(width, height));
    const float r = side * 0.375f;
    const float half = side / 16.0f;
    const float px = static_cast<float>(x) + 0.5f - static_cast<float>(width) / 2.0f;
    const float py = static_cast<float>(y) + 0.5f - static_cast<float>(height) / 2.0f;
    auto near = [&](float ax, float ay, float bx, float by) {
        const float vx = bx - ax;
        const float vy = by - ay;
        const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        const float dx = px - (ax + t * vx);
        const float dy = py - (ay + t * vy);
        return dx * dx + dy * dy <= half * half;
    };
    if (shape == "check") {
        return near(-r, 0.0f, -r * 0.3f, r * 0.6f) || near(-r * 0.3f, r * 0.6f, r, -r * 0.6f);
    }
    if (shape == "male" || shape == "female") {
        const bool male = shape == "male";
        // The ring sits off centre, away from its arrow or cross, so that the sign fills the box.
        const float ringR = r * 0.55f;
        const float ox = male ? -r * 0.3f : 0.0f;
        const float oy = male ? r * 0.3f : -r * 0.35f;
        const float d = std::sqrt((px - ox) * (px - ox) + (py - oy) * (py - oy));
        if (std::fabs(d - ringR) <= half) {
            return true;
        }
        if (male) {
            const float sx = ox + ringR * 0.7071f;
            const float sy = oy - ringR * 0.7071f;
            const float tip = r * 1.0f;
            return near(sx, sy, tip, -tip) || near(tip - r * 0.5f, -tip, tip, -tip) ||
                   near(tip, -tip, tip, -tip + r * 0.5f);
        }
        const float top = oy + ringR;
        return near(0.0f, top, 0.0f, r * 1.0f) || near(-r * 0.35f, top + (r - top) * 0.5f, r * 0.35f,
                                                        top + (r - top) * 0.5f);
    }
    return near(-r, -r, r, r) || near(-r, r, r, -r);
}

bool RunnerFigure(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float grow = 0.0f) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    const float headX = w * 0.58f;
    const float headY = h * 0.13f;
    const float headR = std::min(w, h) * 0.17f + grow;
    if ((px - headX) * (px - headX) + (py - headY) * (py - headY) <= headR * headR) {
        return true;
    }
    struct Stroke {
        float x0, y0, x1, y1;
    };
    const Stroke strokes[] = {
        {w * 0.55f, h * 0.26f, w * 0.45f, h * 0.58f}, // body
        {w * 0.53f, h * 0.33f, w * 0.88f, h * 0.42f}, // front arm
        {w * 0.53f, h * 0.33f, w * 0.15f, h * 0.45f}, // back arm
        {w * 0.45f, h * 0.58f, w * 0.80f, h * 0.78f}, // front thigh
        {w * 0.80f, h * 0.78f, w * 0.72f, h * 0.98f}, // front shin
        {w * 0.45f, h * 0.58f, w * 0.30f, h * 0.80f}, // back thigh
        {w * 0.30f, h * 0.80f, w * 0.08f, h * 0.90f}, // back shin
    };
    const float half = std::max(1.5f, w * 0.07f) + grow;
    for (const Stroke& s : strokes) {
        if (NearSegment(px, py, s.x0, s.y0, s.x1, s.y1, half)) {
            return true;
        }
    }
    return false;
}

// ---- Backdrop shapes: scenery strips that repeat seamlessly left to right ----
//
// hills    a rolling silhouette (foreground below the skyline, background above)
// trees    round trees on a strip of ground
// town     houses and towers with a church spire, windows left open
// clouds   a band of puffy clouds along the bottom
// stars    a starry sky: background with foreground specks
// rocks    scattered tumbling rocks
// birds    a flock of gulls in flight
// balloon  a balloon in the foreground colour with a basket in the background colour
// moon     a crescent
// rainbow  half rings in the demo palette's coral, sun, grass, sky and night
// planet   a striped planet in the foreground colour with a ring in the background colour
// Every shape but "stars" leaves the rest transparent. Strip shapes use whole periods of the
// width, so the right edge meets the left one.

constexpr float kTwoPi = 6.28318530718f;
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRimCream{0xF7, 0xF4, 0xEA, 255};

// A fixed pseudo-random value in [0, 1) for an integer pair: no generator state, so the images
// do not depend on drawing order.
float Hash01(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

bool InDisc(float px, float py, float cx, float cy, float r) {
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// The horizontal distance from px to cx on a strip that wraps at width w.
float WrapDx(float px, float cx, float w) {
    float d = std::fabs(px - cx);
    return std::min(d, w - d);
}

bool InWrappedDisc(float px, float py, float cx, float cy, float r, float w) {
    const float dx = WrapDx(px, cx, w);
    return dx * dx + (py - cy) * (py - cy) <= r * r;
}

bool Hills(float px, float py, float w, float h) {
    const float t = kTwoPi * px / w;
    const float skyline =
        h * (0.42f - 0.20f * std::sin(2.0f * t + 0.6f) - 0.10f * std::sin(3.0f * t + 1.3f) -
             0.03f * std::sin(7.0f * t + 0.4f));
    return py >= skyline;
}

bool Trees(float px, float py, float w, float h) {
    if (py >= h * 0.88f) {
        return true;
    }
    const int count = std::max(1, static_cast<int>(w / 128.0f));
    const float spacing = w / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float cx = (static_cast<float>(i) + 0.5f) * spacing + (Hash01(i, 1) - 0.5f) * spacing * 0.5f;
        const float crown = h * (0.09f + 0.07f * Hash01(i, 2));
        const float top = h * (0.20f + 0.35f * Hash01(i, 3));
        const float trunk = std::max(3.0f, crown * 0.22f);
        if (WrapDx(px, cx, w) <= trunk * 0.5f && py >= top + crown && py < h * 0.9f) {
            return true;
        }
        if (InWrappedDisc(px, py, cx, top + crown, crown, w) ||
            InWrappedDisc(px, py, cx - crown * 0.6f, top + crown * 1.4f, crown * 0.7f, w) ||
            InWrappedDisc(px, py, cx + crown * 0.6f, top + crown * 1.4f, crown * 0.7f, w)) {
            return true;
        }
    }
    return false;
}

bool Town(float px, float py, float w, float h) {
    if (py >= h * 0.92f) {
        return true;
    }
    const int count = std::max(1, static_cast<int>(w / 64.0f));
    const float cell = w / static_cast<float>(count);
    const int i = std::min(count - 1, static_cast<int>(px / cell));
    const float left = static_cast<float>(i) * cell + cell * 0.06f;
    const float right = static_cast<float>(i + 1) * cell - cell * 0.06f;
    const bool church = i % 5 == 2;
    const float top = church ? h * 0.30f : h * (0.40f + 0.40f * Hash01(i, 7));
    if (px < left || px > right) {
        return false;
    }
    if (church) {
        // A spire over the tower: a triangle up to the top of the image's upper fifth.
        const float mid = (left + right) * 0.5f;
        const float spireTop = h * 0.05f;
        if (py < top) {
            const float half = (right - left) * 0.5f * (py - spireTop) / (top - spireTop);
            return py >= spireTop && std::fabs(px - mid) <= half;
        }
    } else if (py < top) {
        // A pitched roof on the houses.
        const float mid = (left + right) * 0.5f;
        const float roof = (right - left) * 0.35f;
        return py >= top - roof && std::fabs(px - mid) <= (py - (top - roof)) / roof * (right - left) * 0.5f;
    }
    // Windows: two columns of openings, every other row.
    const float wx = (px - left) / (right - left);
    const float row = (py - top) / 18.0f;
    const bool windowColumn = (wx > 0.18f && wx < 0.40f) || (wx > 0.60f && wx < 0.82f);
    const bool windowRow = row - std::floor(row) > 0.35f && row - std::floor(row) < 0.75f && py < h * 0.86f;
    return !(windowColumn && windowRow && py > top + 10.0f);
}

bool Clouds(float px, float py, float w, float h) {
    if (py >= h * 0.78f) {
        return true;
    }
    const int count = std::max(1, static_cast<int>(w / 80.0f));
    const float spacing = w / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float cx = (static_cast<float>(i) + 0.5f) * spacing;
        const float r = h * (0.22f + 0.18f * Hash01(i, 11));
        if (InWrappedDisc(px, py, cx, h * 0.78f, r, w) ||
            InWrappedDisc(px, py, cx + spacing * 0.5f, h * 0.85f, r * 0.7f, w)) {
            return true;
        }
    }
    return false;
}

bool Rocks(float px, float py, float w, float h) {
    const int count = std::max(1, static_cast<int>(w / 90.0f));
    const float spacing = w / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float cx = (static_cast<float>(i) + Hash01(i, 21)) * spacing;
        const float cy = h * (0.15f + 0.7f * Hash01(i, 22));
        const float r = 8.0f + 18.0f * Hash01(i, 23);
        // Lumpy: a main disc with a smaller one stuck to it.
        if (InWrappedDisc(px, py, cx, cy, r, w) ||
            InWrappedDisc(px, py, cx + r * 0.7f, cy - r * 0.4f, r * 0.6f, w)) {
            return true;
        }
    }
    return false;
}

bool Birds(float px, float py, float w, float h) {
    // Five gulls, each two wings meeting at a point, drawn as thick strokes.
    const float spots[5][2] = {{0.15f, 0.55f}, {0.35f, 0.30f}, {0.55f, 0.50f}, {0.75f, 0.25f}, {0.88f, 0.60f}};
    const float span = w * 0.09f;
    const float half = std::max(1.5f, h * 0.035f);
    for (const auto& spot : spots) {
        const float cx = spot[0] * w;
        const float cy = spot[1] * h;
        for (float side : {-1.0f, 1.0f}) {
            if (NearSegment(px, py, cx, cy, cx + side * span, cy - span * 0.45f, half)) {
                return true;
            }
        }
    }
    return false;
}

// The backdrop shapes; false when the shape is none of them.
bool DrawBackdropShape(const Entry& e, uint32_t x, uint32_t y, Rgba& out) {
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    const std::string& s = e.shape;
    bool fore = false;
    if (s == "hills") {
        fore = Hills(px, py, w, h);
    } else if (s == "trees") {
        fore = Trees(px, py, w, h);
    } else if (s == "town") {
        fore = Town(px, py, w, h);
    } else if (s == "clouds") {
        fore = Clouds(px, py, w, h);
    } else if (s == "rocks") {
        fore = Rocks(px, py, w, h);
    } else if (s == "birds") {
        fore = Birds(px, py, w, h);
    } else if (s == "stars") {
        const float r = Hash01(x, y);
        out = r < 0.004f ? e.foreground : (r < 0.006f ? Mix(e.foreground, e.background, 1, 2) : e.background);
        return true;
    } else if (s == "moon") {
        const float r = std::min(w, h) * 0.42f;
        fore = InDisc(px, py, w * 0.5f, h * 0.5f, r) && !InDisc(px, py, w * 0.68f, h * 0.38f, r * 0.85f);
    } else if (s == "balloon") {
        const float r = std::min(w, h * 0.7f) * 0.45f;
        const float cx = w * 0.5f;
        const float cy = r + 2.0f;
        // The envelope narrows to its mouth; ropes lead down to the basket.
        const float neck = cy + r * 1.35f;
        const bool envelope =
            InDisc(px, py, cx, cy, r) ||
            (py >= cy && py <= neck &&
             std::fabs(px - cx) <= r * (0.85f - 0.70f * (py - cy) / (neck - cy)));
        const float basketTop = h * 0.84f;
        const bool basket = py >= basketTop && py < h - 1.0f && std::fabs(px - cx) <= r * 0.28f;
        const bool rope = py > neck && py < basketTop && (std::fabs(px - (cx - r * 0.22f)) < 1.0f ||
                                                            std::fabs(px - (cx + r * 0.22f)) < 1.0f);
        out = envelope ? e.foreground : (basket || rope ? e.background : kClear);
        return true;
    } else if (s == "rainbow") {
        static const Rgba kBands[5] = {
            {0xE5, 0x59, 0x34, 255}, {0xFD, 0xE7, 0x4C, 255}, {0x9B, 0xC5, 0x3D, 255},
            {0x5B, 0xC0, 0xEB, 255}, {0x2E, 0x29, 0x4E, 255},
        };
        const float outer = std::min(w * 0.5f, h);
        const float band = outer * 0.07f;
        const float d = std::sqrt((px - w * 0.5f) * (px - w * 0.5f) + (py - h) * (py - h));
        const int k = static_cast<int>((outer - d) / band);
        out = d <= outer && k >= 0 && k < 5 ? kBands[k] : kClear;
        return true;
    } else if (s == "planet") {
        const float cx = w * 0.5f;
        const float cy = h * 0.5f;
        const float r = std::min(w, h) * 0.30f;
        // The ring: a flat ellipse around the planet, hidden behind it in its upper half.
        const float ex = (px - cx) / (r * 1.65f);
        const float ey = (py - cy) / (r * 0.45f);
        const float e2 = ex * ex + ey * ey;
        const bool ring = e2 <= 1.0f && e2 >= 0.62f;
        const bool body = InDisc(px, py, cx, cy, r);
        if (ring && (!body || py > cy)) {
            out = e.background;
        } else if (body) {
            const bool stripe = static_cast<int>((py - (cy - r)) / (r * 0.28f)) % 2 == 1;
            out = stripe ? Mix(e.foreground, Rgba{0x2E, 0x29, 0x4E, 255}, 1, 3) : e.foreground;
        } else {
            out = kClear;
        }
        return true;
    } else {
        return false;
    }
    out = fore ? e.foreground : e.background;
    return true;
}

// ---- Interface badges: stamps, plates, ribbons, stars and arrows ----
//
// seal:<caption>    a round stamp: a disc with a darker rim, an inner ring and the caption
// plate:<caption>   a plate with rounded corners and a darker rim, the caption (may be empty) centred
// ribbon:<caption>  a banner with swallow-tailed ends and a darker rim, the caption between them
// star5             a five-pointed star with a darker rim
// arrow             an upward arrow with a darker rim
// Captions are block capitals, digits, spaces and "!", "%", "+" from a 5 x 7 cell font, drawn at the
// largest whole scale that fits; "/" starts a new line. Ring and caption are cream on a dark body
// and night on a light one, with a rim-coloured shadow so that they read on either. Outside the
// shape: the background colour.

constexpr const char* kSealPrefix = "seal:";
constexpr const char* kPlatePrefix = "plate:";
constexpr const char* kRibbonPrefix = "ribbon:";
constexpr Rgba kBadgeNight{0x2E, 0x29, 0x4E, 255};

uint8_t Grey(const Rgba& c);

struct BadgeGlyph {
    char c;
    uint8_t rows[7]; // bit 4 is the leftmost column
};

constexpr BadgeGlyph kBadgeFont[] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

const BadgeGlyph* FindBadgeGlyph(char c) {
    for (const BadgeGlyph& g : kBadgeFont) {
        if (g.c == c) {
            return &g;
        }
    }
    return nullptr;
}

// The caption of a badge shape, or nullptr when the shape is no captioned badge.
const char* BadgeCaptionPrefix(const std::string& shape) {
    for (const char* prefix : {kSealPrefix, kPlatePrefix, kRibbonPrefix}) {
        if (shape.rfind(prefix, 0) == 0) {
            return prefix;
        }
    }
    return nullptr;
}

bool IsBadgeShape(const std::string& shape) {
    return BadgeCaptionPrefix(shape) != nullptr || shape == "star5" || shape == "arrow";
}

// Whether every character of a caption has a glyph ("/" breaks the line).
bool BadgeCaptionDrawable(const std::string& caption) {
    for (char c : caption) {
        if (c != '/' && FindBadgeGlyph(c) == nullptr) {
            return false;
        }
    }
    return true;
}

struct BadgePoint {
    float x, y;
};

// Whether (px, py) lies in the polygon and at least `inset` from each of its edges.
bool InBadgePolygon(const std::vector<BadgePoint>& poly, float px, float py, float inset) {
    bool inside = false;
    float nearest = 1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const BadgePoint& a = poly[i];
        const BadgePoint& b = poly[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
        const float vx = b.x - a.x;
        const float vy = b.y - a.y;
        const float len2 = vx * vx + vy * vy;
        const float t = len2 > 0.0f ? std::clamp(((px - a.x) * vx + (py - a.y) * vy) / len2, 0.0f, 1.0f) : 0.0f;
        const float dx = px - (a.x + t * vx);
        const float dy = py - (a.y + t * vy);
        nearest = std::min(nearest, dx * dx + dy * dy);
    }
    return inside && nearest >= inset * inset;
}

// A badge's outline and the box its caption may fill.
struct BadgeOutline {
    std::string kind;
    float w = 0, h = 0;
    float radius = 0;              // seal: the disc; plate: the corners
    std::vector<BadgePoint> poly;  // ribbon, star5, arrow
    float captionW = 0, captionH = 0;

    bool Inside(float px, float py, float inset) const {
        if (kind == "seal") {
            return InDisc(px, py, w * 0.5f, h * 0.5f, radius - inset);
        }
        if (kind == "plate") {
            // A rounded box: the distance to the box shrunk by the corner radius, less that radius.
            const float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - radius);
            const float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - radius);
            const float ox = std::max(qx, 0.0f);
            const float oy = std::max(qy, 0.0f);
            const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            return d <= -inset;
        }
        return InBadgePolygon(poly, px, py, inset);
    }
};

BadgeOutline MakeBadgeOutline(const std::string& kind, float w, float h) {
    BadgeOutline o;
    o.kind = kind;
    o.w = w;
    o.h = h;
    if (kind == "seal") {
        o.radius = std::min(w, h) * 0.5f - 1.0f;
        o.captionW = o.captionH = o.radius * 1.05f;
    } else if (kind == "plate") {
        o.radius = std::min(w, h) * 0.2f;
        o.captionW = w * 0.88f;
        o.captionH = h * 0.7f;
    } else if (kind == "ribbon") {
        const float top = h * 0.1f;
        const float bottom = h * 0.9f;
        const float notch = (bottom - top) * 0.35f;
        o.poly = {{0, top}, {w, top}, {w - notch, h * 0.5f}, {w, bottom}, {0, bottom}, {notch, h * 0.5f}};
        o.captionW = w - notch * 2.6f;
        o.captionH = (bottom - top) * 0.72f;
    } else if (kind == "star5") {
        const float outer = std::min(w, h) * 0.48f;
        const float inner = outer * 0.46f;
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 == 0 ? outer : inner;
            const float a = -kTwoPi / 4.0f + kTwoPi * static_cast<float>(i) / 10.0f;
            o.poly.push_back({w * 0.5f + r * std::cos(a), h * 0.53f + r * std::sin(a)});
        }
    } else {
        o.poly = {{w * 0.5f, h * 0.06f}, {w * 0.92f, h * 0.5f}, {w * 0.68f, h * 0.5f}, {w * 0.68f, h * 0.94f},
                  {w * 0.32f, h * 0.94f}, {w * 0.32f, h * 0.5f}, {w * 0.08f, h * 0.5f}};
    }
    return o;
}

// Whether the caption lights (x, y): its lines centred in the image at the largest whole scale
// that fits the box, or scale 1 when nothing larger does.
class BadgeCaption {
public:
    BadgeCaption(const std::string& caption, float boxW, float boxH, uint32_t width, uint32_t height) {
        std::stringstream in(caption);
        std::string line;
        while (std::getline(in, line, '/')) {
            mLines.push_back(line);
        }
        size_t longest = 0;
        for (const std::string& l : mLines) {
            longest = std::max(longest, l.size());
        }
        if (longest == 0) {
            return;
        }
        const int64_t cols = static_cast<int64_t>(longest) * 6 - 1;
        const int64_t rows = static_cast<int64_t>(mLines.size()) * 9 - 2;
        mScale = std::max<int64_t>(1, std::min(static_cast<int64_t>(boxW) / cols, static_cast<int64_t>(boxH) / rows));
        mTop = (static_cast<int64_t>(height) - rows * mScale) / 2;
        mWidth = width;
    }

    int64_t Scale() const { return mScale; }

    bool Lit(int64_t x, int64_t y) const {
        size_t line = 0;
        int64_t glyphRow = 0;
        if (!InCell(y, mTop, 9, 7, mLines.size(), line, glyphRow)) {
            return false;
        }
        const std::string& text = mLines[line];
        const int64_t lineCols = static_cast<int64_t>(text.size()) * 6 - 1;
        const int64_t left = (static_cast<int64_t>(mWidth) - lineCols * mScale) / 2;
        size_t index = 0;
        int64_t glyphCol = 0;
        if (!InCell(x, left, 6, 5, text.size(), index, glyphCol)) {
            return false;
        }
        const BadgeGlyph* g = FindBadgeGlyph(text[index]);
        return g != nullptr && (g->rows[glyphRow] & (0x10 >> glyphCol)) != 0;
    }

private:
    // Along one axis from start, cells of pitch font units of which the first drawn ones are the
    // glyph's: which of count cells pos falls in and where in its glyph, false between glyphs or
    // outside them.
    bool InCell(int64_t pos, int64_t start, int64_t pitch, int64_t drawn, size_t count, size_t& cell,
                int64_t& within) const {
        if (pos < start) {
            return false;
        }
        const int64_t unit = (pos - start) / mScale;
        cell = static_cast<size_t>(unit / pitch);
        within = unit % pitch;
        return cell < count && within < drawn;
    }

    std::vector<std::string> mLines;
    int64_t mScale = 1;
    int64_t mTop = 0;
    uint32_t mWidth = 0;
};

// Draws a badge shape into the image; false when the shape is none of them.
bool DrawBadgeShape(const Entry& e, Image& image) {
    if (!IsBadgeShape(e.shape)) {
        return false;
    }
    const char* prefix = BadgeCaptionPrefix(e.shape);
    std::string kind = e.shape;
    std::string caption;
    if (prefix != nullptr) {
        kind = std::string(prefix, std::strlen(prefix) - 1);
        caption = e.shape.substr(std::strlen(prefix));
    }
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const BadgeOutline outline = MakeBadgeOutline(kind, w, h);
    const BadgeCaption text(caption, outline.captionW, outline.captionH, e.width, e.height);
    const float rim = std::max(2.0f, std::min(w, h) / 24.0f);
    const Rgba dark = Mix(e.foreground, kBadgeNight, 1, 3);
    const bool light = Grey(e.foreground) > 160;
    const Rgba ink = light ? kBadgeNight : kRimCream;
    const int64_t shadow = std::max<int64_t>(1, text.Scale() / 2);
    for (uint32_t y = 0; y < e.height; ++y) {
        for (uint32_t x = 0; x < e.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            Rgba& out = image.At(x, y);
            if (!outline.Inside(px, py, 0.0f)) {
                out = e.background;
                continue;
            }
            if (!outline.Inside(px, py, rim)) {
                out = dark;
                continue;
            }
            out = e.foreground;
            if (kind == "seal") {
                // The stamp's inner ring, a rim's width just inside the caption's reach.
                const float ring = outline.radius * 0.8f;
                if (outline.Inside(px, py, outline.radius - ring) &&
                    !outline.Inside(px, py, outline.radius - ring + rim * 0.75f)) {
                    out = ink;
                }
            }
            if (text.Lit(x, y)) {
                out = ink;
            } else if (text.Lit(static_cast<int64_t>(x) - shadow, static_cast<int64_t>(y) - shadow)) {
                out = dark;
            }
        }
    }
    return true;
}

// Whether (px, py) lies in the box with rounded corners, at least `inset` inside its outline.
bool InChestBox(float px, float py, float x0, float y0, float x1, float y1, float radius, float inset) {
    const float qx = std::fabs(px - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - radius);
    const float qy = std::fabs(py - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - radius);
    const float d = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f)) +
                    std::min(std::max(qx, qy), 0.0f) - radius;
    return d <= -inset;
}

// The treasure box of the reward pages: "chest" closed (the foreground is the wood, sun-gold
// bands and lock), "chest-open" with its lid thrown back over a heap of coins and rays of light,
// and "glow", a burst of rays in the foreground colour behind an opened prize. Outlines in the
// night colour keep the box readable on the light panel; false when the shape is none of them.
bool DrawChestShape(const Entry& e, Image& image) {
    const bool closed = e.shape == "chest";
    const bool open = e.shape == "chest-open";
    if (!closed && !open && e.shape != "glow") {
        return false;
    }
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const Rgba sun{0xFD, 0xE7, 0x4C, 255};
    const Rgba dark = Mix(e.foreground, kBadgeNight, 1, 2);
    const Rgba lidWood = Mix(e.foreground, kRimCream, 1, 4);
    const Rgba ray{0xF7, 0xF4, 0xEA, 170};
    const float rim = std::max(2.0f, w / 32.0f);
    const float corner = std::min(w, h) * 0.06f;
    const float cx = w * 0.5f;
    for (uint32_t y = 0; y < e.height; ++y) {
        for (uint32_t x = 0; x < e.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            Rgba& out = image.At(x, y);
            out = e.background;
            if (!closed && !open) {
                // Sixteen wedges around a pale core, alternate ones lit.
                const float dx = px - cx;
                const float dy = py - h * 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float reach = std::min(w, h) * 0.48f;
                const float turn = (std::atan2(dy, dx) + kTwoPi * 0.5f) / kTwoPi;
                if (d <= reach * 0.3f) {
                    out = Mix(e.foreground, kRimCream, 1, 2);
                } else if (d <= reach && static_cast<int>(turn * 16.0f) % 2 == 0) {
                    out = e.foreground;
                }
                continue;
            }
            const float bodyTop = h * (closed ? 0.44f : 0.50f);
            const float bodyBottom = h * 0.90f;
            const float left = w * 0.08f;
            const float right = w * 0.92f;
            const bool inBody = InChestBox(px, py, left, bodyTop, right, bodyBottom, corner, 0.0f);
            const bool inBodyCore = InChestBox(px, py, left, bodyTop, right, bodyBottom, corner, rim);
            const bool band = (px >= w * 0.20f && px < w * 0.28f) || (px >= w * 0.72f && px < w * 0.80f);
            if (closed) {
                const bool inLid = InChestBox(px, py, left, h * 0.16f, right, bodyTop + rim, corner * 2.5f, 0.0f);
                const bool inLidCore = InChestBox(px, py, left, h * 0.16f, right, bodyTop, corner * 2.5f, rim);
                const bool inLock = InChestBox(px, py, w * 0.42f, h * 0.36f, w * 0.58f, h * 0.56f, corner, 0.0f);
                const bool inLockCore = InChestBox(px, py, w * 0.42f, h * 0.36f, w * 0.58f, h * 0.56f, corner, rim);
                const float kx = px - cx;
                const float ky = py - h * 0.445f;
                const bool keyhole = kx * kx + ky * ky <= (w * 0.025f) * (w * 0.025f) ||
                                     (std::fabs(kx) <= w * 0.012f && ky >= 0.0f && ky <= h * 0.06f);
                if (inLock) {
                    out = inLockCore && !keyhole ? sun : dark;
                } else if (inLidCore) {
                    out = band ? sun : lidWood;
                } else if (inBodyCore) {
                    out = band ? sun : e.foreground;
                } else if (inLid || inBody) {
                    out = dark;
                }
                continue;
            }
            // Open: the lid's underside stands behind the body, coins heap up in the mouth and
            // light rises from them.
            const bool inLid = InChestBox(px, py, w * 0.10f, h * 0.16f, w * 0.90f, bodyTop + rim, corner * 2.0f, 0.0f);
            const bool inLidCore = InChestBox(px, py, w * 0.10f, h * 0.16f, w * 0.90f, bodyTop, corner * 2.0f, rim);
            bool coin = false;
            bool coinRim = false;
            const float coins[][2] = {{0.30f, 0.47f}, {0.44f, 0.44f}, {0.58f, 0.45f}, {0.70f, 0.48f}, {0.37f, 0.51f},
                                      {0.51f, 0.50f}, {0.64f, 0.52f}};
            const float coinRadius = w * 0.075f;
            for (const auto& c : coins) {
                const float dx = px - w * c[0];
                const float dy = py - h * c[1];
                const float d2 = dx * dx + dy * dy;
                if (d2 <= coinRadius * coinRadius) {
                    coin = true;
                    coinRim = d2 >= (coinRadius - rim) * (coinRadius - rim);
                }
            }
            const float rx = px - cx;
            const float ry = h * 0.50f - py;
            const bool inRay = ry > 0.0f && std::fabs(rx) < ry * 1.4f &&
                               static_cast<int>((std::atan2(rx, ry) + kTwoPi * 0.25f) / (kTwoPi / 28.0f)) % 2 == 0;
            if (coin && py < bodyTop + rim) {
                out = coinRim ? dark : sun;
            } else if (inBodyCore) {
                out = band ? sun : e.foreground;
            } else if (inBody) {
                out = dark;
            } else if (inLidCore) {
                out = inRay ? sun : Mix(e.foreground, kBadgeNight, 1, 1);
            } else if (inLid) {
                out = dark;
            } else if (inRay) {
                out = ray;
            }
        }
    }
    return true;
}

// ---- Figures: the players' pictures and the mounts, built from a few filled parts ----
//
// face[:N]          a player's head and shoulders on the background colour: a shirt in the
//                   foreground colour, hair of tone N (1 night, 2 chestnut, 3 sun, 4 coral)
// beast:<kind>      a mount seen from the side, running right, in the foreground colour: pony,
//                   wolf, boar, lion, leopard or bear; comet (a bright head with a tail) and bike
//                   (a rocket bike) are mounts too
// pack:<N>          a shop pack: N (1 to 5) heaps of coins with stars, fuller as N grows
// hearts:<N>        a pack of hearts: N (1 to 5) heaps of hearts
// gift              a parcel in the foreground colour tied with a sun ribbon and bow
// prop:<kind>       a power-up's mark in the foreground colour on the background: star
//                   (invincible), magnet, wing (fly), wings (big fly), ladder, coin (change
//                   gold) or shield (shell)
// Parts are drawn in order over the background; each outlined part first lays a darker rim
// around itself, so the figure's outline stays readable on a light or a dark panel.

constexpr const char* kFacePrefix = "face";
constexpr const char* kBeastPrefix = "beast:";
constexpr const char* kPackPrefix = "pack:";
constexpr const char* kHeartsPrefix = "hearts:";

enum class PartKind { Ellipse, Stroke, Polygon };

struct FigurePart {
    PartKind kind;
    Rgba colour;
    bool outlined;
    std::vector<float> v; // ellipse: cx, cy, rx, ry; stroke: x0, y0, x1, y1, half; polygon: x, y pairs
};

// Whether design point (px, py) lies in the part grown by grow design units.
bool InFigurePart(const FigurePart& part, float px, float py, float grow) {
    const std::vector<float>& v = part.v;
    if (part.kind == PartKind::Ellipse) {
        const float dx = (px - v[0]) / (v[2] + grow);
        const float dy = (py - v[1]) / (v[3] + grow);
        return dx * dx + dy * dy <= 1.0f;
    }
    if (part.kind == PartKind::Stroke) {
        return NearSegment(px, py, v[0], v[1], v[2], v[3], v[4] + grow);
    }
    std::vector<BadgePoint> poly;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        poly.push_back({v[i], v[i + 1]});
    }
    bool inside = false;
    float nearest = 1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const BadgePoint& a = poly[i];
        const BadgePoint& b = poly[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
        const float vx = b.x - a.x;
        const float vy = b.y - a.y;
        const float len2 = vx * vx + vy * vy;
        const float t = len2 > 0.0f ? std::clamp(((px - a.x) * vx + (py - a.y) * vy) / len2, 0.0f, 1.0f) : 0.0f;
        const float ex = px - (a.x + t * vx);
        const float ey = py - (a.y + t * vy);
        nearest = std::min(nearest, ex * ex + ey * ey);
    }
    return inside || (grow > 0.0f && nearest <= grow * grow);
}

struct Figure {
    float width = 100.0f; // the design box, fitted into the image and centred
    float height = 100.0f;
    std::vector<FigurePart> parts;
    void Ellipse(Rgba c, bool rim, float cx, float cy, float rx, float ry) {
        parts.push_back({PartKind::Ellipse, c, rim, {cx, cy, rx, ry}});
    }
    void Stroke(Rgba c, bool rim, float x0, float y0, float x1, float y1, float half) {
        parts.push_back({PartKind::Stroke, c, rim, {x0, y0, x1, y1, half}});
    }
    void Polygon(Rgba c, bool rim, std::vector<float> points) {
        parts.push_back({PartKind::Polygon, c, rim, std::move(points)});
    }
};

const Rgba kFigureSun{0xFD, 0xE7, 0x4C, 255};
const Rgba kFigureCoral{0xE5, 0x59, 0x34, 255};
const Rgba kFigureSkin{0xF4, 0xC9, 0xA4, 255};

Figure FaceFigure(const Entry& e, const std::string& tone) {
    const Rgba hairTones[] = {kBadgeNight, {0x6B, 0x3E, 0x26, 255}, kFigureSun, kFigureCoral};
    const int index = tone.empty() ? 1 : std::atoi(tone.c_str());
    if (index < 1 || index > 4) {
        Fail("no hair tone for " + e.shape);
    }
    const Rgba hair = hairTones[index - 1];
    const Rgba shirt = e.foreground;
    Figure f;
    f.Ellipse(shirt, true, 50, 106, 40, 30);                 // shoulders
    f.Stroke(kFigureSkin, true, 50, 66, 50, 80, 8);           // neck
    f.Ellipse(hair, true, 50, 44, 28, 28);                    // hair behind the head
    f.Ellipse(kFigureSkin, true, 50, 50, 23, 25);             // face
    f.Ellipse(hair, false, 50, 29, 25, 10);                   // fringe
    f.Ellipse(kBadgeNight, false, 41, 51, 3.2f, 3.6f);        // eyes
    f.Ellipse(kBadgeNight, false, 59, 51, 3.2f, 3.6f);
    f.Ellipse(Mix(kFigureSkin, kFigureCoral, 1, 2), false, 36, 60, 4, 2.5f); // cheeks
    f.Ellipse(Mix(kFigureSkin, kFigureCoral, 1, 2), false, 64, 60, 4, 2.5f);
    f.Stroke(kBadgeNight, false, 43, 63, 50, 67, 1.6f);      // smile
    f.Stroke(kBadgeNight, false, 50, 67, 57, 63, 1.6f);
    f.Stroke(Mix(shirt, kRimCream, 1, 2), false, 40, 82, 50, 92, 2.5f); // collar
    f.Stroke(Mix(shirt, kRimCream, 1, 2), false, 60, 82, 50, 92, 2.5f);
    return f;
}

// A four-legged mount in a 100 x 60 box facing right, its feet on the box's floor.
Figure BeastFigure(const Entry& e, const std::string& kind) {
    const Rgba body = e.foreground;
    const Rgba dark = Mix(body, kBadgeNight, 1, 2);
    const Rgba light = Mix(body, kRimCream, 1, 2);
    Figure f;
    f.width = 100.0f;
    f.height = 60.0f;
    auto legs = [&](float top, float half, float back, float front) {
        for (float x : {back, back + 7.0f, front, front + 7.0f}) {
            f.Stroke(x == back || x == front ? dark : body, true, x, top, x - 1.0f, 57.0f - half, half);
        }
    };
    auto eye = [&](float x, float y) {
        f.Ellipse(kRimCream, false, x, y, 2.6f, 2.6f);
        f.Ellipse(kBadgeNight, false, x + 0.6f, y, 1.5f, 1.7f);
    };
    if (kind == "pony") {
        f.Stroke(light, true, 20, 24, 9, 42, 4);                    // tail
        legs(32, 3.2f, 26, 60);
        f.Ellipse(body, true, 44, 28, 27, 11);                      // body
        f.Stroke(body, true, 62, 24, 74, 10, 7);                    // neck
        f.Polygon(body, true, {72, 2, 76, 0, 77, 8});               // ear
        f.Ellipse(body, true, 80, 11, 11, 7);                       // head
        f.Ellipse(light, false, 89, 14, 5, 4);                      // muzzle
        f.Stroke(light, false, 58, 20, 71, 3, 3.5f);                // mane
        f.Ellipse(kRimCream, false, 40, 19, 9, 3);                  // cloud saddle
        eye(80, 9);
    } else if (kind == "wolf") {
        f.Stroke(body, true, 19, 26, 5, 36, 5);                     // bushy tail
        f.Ellipse(light, false, 5, 37, 4, 3);
        legs(34, 3, 26, 60);
        f.Ellipse(body, true, 44, 30, 27, 11);
        f.Ellipse(light, false, 46, 36, 18, 4);                     // belly
        f.Polygon(body, true, {68, 18, 71, 3, 77, 14});             // ears
        f.Polygon(dark, true, {75, 16, 79, 4, 83, 16});
        f.Ellipse(body, true, 76, 21, 11, 9);                       // head
        f.Polygon(body, true, {80, 17, 98, 25, 80, 29});            // snout
        f.Ellipse(kBadgeNight, false, 97, 25, 1.8f, 1.8f);          // nose
        eye(79, 19);
    } else if (kind == "boar") {
        f.Stroke(dark, true, 16, 28, 11, 24, 1.5f);                 // curly tail
        legs(42, 3.8f, 26, 58);
        f.Ellipse(body, true, 45, 33, 30, 16);
        for (float x : {30.0f, 38.0f, 46.0f, 54.0f}) {
            f.Stroke(dark, false, x, 18, x + 3.0f, 23, 1.4f);       // bristles
        }
        f.Polygon(dark, true, {70, 22, 72, 11, 79, 20});            // ear
        f.Ellipse(body, true, 78, 31, 12, 11);                      // head
        f.Ellipse(light, true, 91, 34, 6, 5);                       // snout
        f.Ellipse(dark, false, 91, 33, 1.2f, 1.6f);
        f.Ellipse(dark, false, 93.5f, 33, 1.2f, 1.6f);
        f.Stroke(kRimCream, true, 87, 40, 91, 31, 1.5f);            // tusk
        eye(80, 27);
    } else if (kind == "lion") {
        f.Stroke(body, true, 19, 30, 6, 20, 2);                     // tail
        f.Ellipse(dark, true, 6, 19, 4, 4);                         // tuft
        legs(36, 3.4f, 26, 58);
        f.Ellipse(body, true, 44, 32, 27, 12);
        f.Ellipse(dark, true, 74, 22, 15, 15);                      // mane
        f.Ellipse(body, true, 79, 23, 9, 8);                        // face
        f.Ellipse(light, false, 86, 27, 5, 4);                      // muzzle
        f.Ellipse(kBadgeNight, false, 89, 25, 1.6f, 1.4f);
        eye(80, 20);
    } else if (kind == "leopard") {
        f.Stroke(body, true, 19, 28, 8, 16, 2.2f);                  // tail
        f.Stroke(body, true, 8, 16, 12, 8, 2.2f);
        legs(34, 3, 26, 60);
        f.Ellipse(body, true, 45, 30, 28, 10);
        for (const auto& spot : {std::pair{30.0f, 26.0f}, {40.0f, 23.0f}, {50.0f, 27.0f}, {60.0f, 24.0f},
                                 {35.0f, 33.0f}, {46.0f, 34.0f}, {56.0f, 32.0f}, {24.0f, 30.0f}}) {
            f.Ellipse(dark, false, spot.first, spot.second, 2.4f, 2.0f);
        }
        f.Ellipse(body, true, 72, 14, 3.2f, 3.2f);                  // ears
        f.Ellipse(body, true, 80, 13, 3.2f, 3.2f);
        f.Ellipse(body, true, 77, 21, 10, 8);                       // head
        f.Ellipse(light, false, 85, 25, 5, 3.5f);
        f.Ellipse(kBadgeNight, false, 89, 23, 1.6f, 1.4f);
        eye(79, 19);
    } else if (kind == "bear") {
        f.Ellipse(body, true, 15, 26, 4, 4);                        // stub tail
        legs(40, 5, 24, 58);
        f.Ellipse(body, true, 44, 30, 30, 17);
        f.Ellipse(body, true, 71, 12, 4.5f, 4.5f);                  // ears
        f.Ellipse(body, true, 83, 11, 4.5f, 4.5f);
        f.Ellipse(light, false, 71, 12, 2, 2);
        f.Ellipse(light, false, 83, 11, 2, 2);
        f.Ellipse(body, true, 78, 23, 13, 12);                      // head
        f.Ellipse(light, true, 89, 27, 6, 5);                       // muzzle
        f.Ellipse(kBadgeNight, false, 93, 25, 2, 1.6f);
        eye(81, 19);
    } else if (kind == "comet") {
        // Three flames of tail, narrowing away from the head.
        for (int i = 0; i < 3; ++i) {
            const float y = 16.0f + 14.0f * i;
            const float root = 30.0f + (y - 30.0f) * 0.5f;
            f.Polygon(i == 1 ? light : body, true, {70, root - 8, 4, y, 70, root + 8});
        }
        f.Ellipse(body, true, 74, 30, 20, 20);                      // head
        f.Ellipse(light, false, 78, 26, 11, 11);                    // bright core
        f.Ellipse(kFigureSun, false, 81, 23, 4, 4);
        eye(74, 32);
        eye(84, 32);
    } else if (kind == "bike") {
        f.Polygon(kFigureSun, true, {14, 28, 0, 34, 14, 40});         // exhaust flame
        f.Polygon(kFigureCoral, false, {14, 31, 6, 34, 14, 37});
        for (float x : {22.0f, 76.0f}) {
            f.Ellipse(kBadgeNight, true, x, 47, 12, 12);            // wheels
            f.Ellipse(Mix(kRimCream, kBadgeNight, 1, 3), false, x, 47, 5, 5);
        }
        f.Polygon(body, true, {12, 26, 36, 22, 70, 24, 90, 36, 80, 42, 20, 42, 12, 36}); // body
        f.Polygon(light, false, {40, 26, 66, 27, 78, 34, 44, 34});  // side panel
        f.Polygon(dark, true, {30, 20, 52, 20, 50, 24, 32, 24});    // seat
        f.Stroke(dark, true, 72, 26, 80, 10, 2.5f);                 // handlebar
        f.Stroke(dark, true, 80, 10, 88, 9, 2.5f);
        f.Ellipse(kFigureSun, true, 90, 34, 3.5f, 3);               // lamp
    } else {
        Fail("no beast " + kind);
    }
    return f;
}

// A shop pack: N (1 to 5) heaps side by side, each a step taller than the one before, of coins
// in the foreground colour with a star over each (pack:N) or of hearts (hearts:N).
Figure PackFigure(const Entry& e, const std::string& count, bool hearts) {
    const int heaps = std::atoi(count.c_str());
    if (heaps < 1 || heaps > 5) {
        Fail("bad pack size for " + e.shape);
    }
    const Rgba body = e.foreground;
    const Rgba dark = Mix(body, kBadgeNight, 1, 2);
    const Rgba light = Mix(body, kRimCream, 1, 2);
    Figure f;
    f.height = 70.0f;
    const float spread = 90.0f / heaps;
    const float size = std::min(spread * 0.46f, 20.0f);
    for (int h = 0; h < heaps; ++h) {
        const float cx = 5.0f + spread * (h + 0.5f);
        const int layers = 1 + (h + 1) / 2 + (heaps > 3 ? 1 : 0) + (heaps == 1 ? 1 : 0);
        float top = 66.0f;
        for (int l = 0; l < layers; ++l) {
            const float y = (hearts ? 56.0f : 62.0f) - l * (hearts ? size * 1.2f : 10.0f);
            if (hearts) {
                // Two lobes over a point.
                f.Ellipse(body, true, cx - size * 0.45f, y - size * 0.3f, size * 0.55f, size * 0.55f);
                f.Ellipse(body, true, cx + size * 0.45f, y - size * 0.3f, size * 0.55f, size * 0.55f);
                f.Polygon(body, false, {cx - size * 0.98f, y - size * 0.15f, cx + size * 0.98f, y - size * 0.15f, cx,
                                        y + size * 0.95f});
                f.Ellipse(light, false, cx - size * 0.5f, y - size * 0.45f, size * 0.18f, size * 0.14f);
                top = y - size * 0.9f;
            } else {
                f.Ellipse(body, true, cx, y, size, 7);
                f.Ellipse(dark, false, cx, y + 1.5f, size * 0.7f, 2.5f);
                top = y - 10.0f;
            }
        }
        if (!hearts) {
            // A star over each heap: two crossed strokes and a core.
            f.Stroke(kFigureSun, true, cx, top - 6, cx, top + 4, 2.2f);
            f.Stroke(kFigureSun, true, cx - 5, top - 1, cx + 5, top - 1, 2.2f);
            f.Ellipse(kRimCream, false, cx, top - 1, 2.5f, 2.5f);
        }
    }
    return f;
}

Figure GiftFigure(const Entry& e) {
    const Rgba box = e.foreground;
    const Rgba lid = Mix(box, kRimCream, 1, 3);
    Figure f;
    f.Ellipse(kFigureSun, true, 38, 22, 12, 8);            // bow
    f.Ellipse(kFigureSun, true, 62, 22, 12, 8);
    f.Polygon(box, true, {16, 42, 84, 42, 84, 90, 16, 90}); // box
    f.Polygon(lid, true, {10, 30, 90, 30, 90, 44, 10, 44}); // lid
    f.Polygon(kFigureSun, false, {44, 30, 56, 30, 56, 90, 44, 90}); // ribbon
    f.Ellipse(Mix(kFigureSun, kFigureCoral, 1, 3), true, 50, 25, 6, 6); // knot
    return f;
}

// A closed envelope in the foreground colour with its lighter flap folded down and a coral heart
// sealing it: the mail of the game's own senders.
Figure EnvelopeFigure(const Entry& e) {
    const Rgba paper = e.foreground;
    const Rgba flap = Mix(paper, kRimCream, 1, 3);
    Figure f;
    f.Polygon(paper, true, {8, 24, 92, 24, 92, 80, 8, 80});               // body
    f.Stroke(flap, false, 10, 78, 42, 52, 2.5f);                          // the lower folds
    f.Stroke(flap, false, 90, 78, 58, 52, 2.5f);
    f.Polygon(flap, true, {8, 24, 92, 24, 50, 58});                       // flap
    f.Ellipse(kFigureCoral, false, 45, 53, 6, 6);                         // heart seal
    f.Ellipse(kFigureCoral, false, 55, 53, 6, 6);
    f.Polygon(kFigureCoral, false, {39.5f, 55, 60.5f, 55, 50, 66});
    return f;
}

// An ice spike standing on its base: its lit left face lighter, its shaded right face darker, a
// cream glint down the lit face.
Figure SpikeFigure(const Entry& e) {
    const Rgba ice = e.foreground;
    Figure f;
    f.width = 58.0f;
    f.height = 100.0f;
    f.Polygon(Mix(ice, kBadgeNight, 1, 4), true, {29, 4, 54, 97, 4, 97}); // the whole spike, shaded
    f.Polygon(Mix(ice, kRimCream, 1, 3), false, {29, 6, 29, 95, 6, 95});  // the lit face
    f.Stroke(kRimCream, false, 24, 30, 14, 84, 2.0f);                     // glint
    return f;
}

// A lightning bolt in the foreground colour, zigzagging down its tall box.
Figure BoltFigure(const Entry& e) {
    Figure f;
    f.width = 50.0f;
    f.height = 100.0f;
    f.Polygon(e.foreground, true, {30, 2, 8, 54, 24, 54, 14, 98, 44, 38, 28, 38, 40, 2});
    return f;
}

// A springboard: a board in the foreground colour on a coiled night spring over a base plate.
Figure SpringboardFigure(const Entry& e) {
    Figure f;
    f.width = 106.0f;
    f.height = 60.0f;
    f.Polygon(Mix(kBadgeNight, kRimCream, 1, 3), true, {14, 50, 92, 50, 92, 57, 14, 57}); // base
    for (int i = 0; i < 4; ++i) {                                                    // the coil
        const float y = 46.0f - 8.0f * static_cast<float>(i);
        f.Stroke(kBadgeNight, false, 30, y, 76, y - 4.0f, 1.6f);
        f.Stroke(kBadgeNight, false, 76, y - 4.0f, 30, y - 8.0f, 1.6f);
    }
    f.Polygon(e.foreground, true, {6, 4, 100, 4, 100, 14, 6, 14}); // board
    f.Stroke(Mix(e.foreground, kRimCream, 1, 2), false, 12, 7, 94, 7, 1.2f);
    return f;
}

Figure PropFigure(const Entry& e, const std::string& kind) {
    const Rgba body = e.foreground;
    const Rgba light = Mix(body, kRimCream, 1, 2);
    Figure f;
    auto wing = [&](float cx, float cy, float flip) {
        for (int i = 0; i < 3; ++i) {
            f.Ellipse(i == 1 ? light : body, true, cx + flip * (8.0f * i), cy - 10.0f + 9.0f * i, 22.0f - 4.0f * i,
                      7.0f);
        }
    };
    if (kind == "star") {
        std::vector<float> points;
        for (int i = 0; i < 10; ++i) {
            const float angle = kTwoPi * (static_cast<float>(i) / 10.0f) - kTwoPi / 4.0f;
            const float r = i % 2 == 0 ? 42.0f : 18.0f;
            points.push_back(50.0f + r * std::cos(angle));
            points.push_back(54.0f + r * std::sin(angle));
        }
        f.Polygon(body, true, points);
        f.Ellipse(light, false, 44, 46, 6, 5);
    } else if (kind == "magnet") {
        f.Stroke(body, true, 28, 22, 28, 56, 10);
        f.Stroke(body, true, 72, 22, 72, 56, 10);
        for (int i = 0; i <= 8; ++i) {
            const float a = kTwoPi * 0.5f * static_cast<float>(i) / 8.0f;
            f.Stroke(body, true, 50 - 22 * std::cos(a), 56 + 22 * std::sin(a), 50 - 22 * std::cos(a + 0.4f),
                     56 + 22 * std::sin(a + 0.4f), 10);
        }
        f.Polygon(kRimCream, true, {18, 12, 38, 12, 38, 26, 18, 26});
        f.Polygon(kRimCream, true, {62, 12, 82, 12, 82, 26, 62, 26});
    } else if (kind == "wing") {
        wing(46, 50, 1.0f);
    } else if (kind == "wings") {
        wing(30, 50, -1.0f);
        wing(70, 50, 1.0f);
    } else if (kind == "ladder") {
        f.Stroke(body, true, 30, 12, 30, 88, 5);
        f.Stroke(body, true, 70, 12, 70, 88, 5);
        for (float y : {24.0f, 44.0f, 64.0f, 84.0f}) {
            f.Stroke(light, true, 30, y, 70, y, 4);
        }
    } else if (kind == "coin") {
        f.Ellipse(body, true, 50, 50, 34, 34);
        f.Ellipse(Mix(body, kBadgeNight, 1, 3), false, 50, 50, 24, 24);
        f.Ellipse(body, false, 50, 50, 20, 20);
        f.Ellipse(light, false, 40, 38, 6, 5);
    } else if (kind == "shield") {
        f.Polygon(body, true, {50, 10, 84, 22, 80, 58, 50, 90, 20, 58, 16, 22});
        f.Polygon(light, false, {50, 20, 74, 29, 71, 56, 50, 79});
    } else {
        Fail("no prop " + kind);
    }
    return f;
}

// Speed streaks blowing to the left: bands of unequal length, each a foreground core in a rim of
// the background colour, fading out toward its tail; clear between them.
Rgba StreakPixel(const Entry& e, uint32_t x, uint32_t y) {
    constexpr uint32_t kBands = 7;
    // Each band's length, in eighths of the width, and how far its head stands back from the right.
    constexpr uint32_t kLength[kBands] = {5, 7, 4, 8, 6, 3, 6};
    constexpr uint32_t kBack[kBands] = {1, 0, 2, 0, 1, 3, 2};
    const float bandH = static_cast<float>(e.height) / kBands;
    const uint32_t band = std::min(kBands - 1, static_cast<uint32_t>(static_cast<float>(y) / bandH));
    const float across = (static_cast<float>(y) + 0.5f) / bandH - static_cast<float>(band) - 0.5f; // -0.5..0.5
    const float w = static_cast<float>(e.width);
    const float head = w * (1.0f - static_cast<float>(kBack[band]) / 16.0f);
    const float tail = head - w * static_cast<float>(kLength[band]) / 8.0f;
    const float px = static_cast<float>(x) + 0.5f;
    if (px > head || px < std::max(0.0f, tail)) {
        return kClear;
    }
    // Thickest at the head, tapering to a point at the tail.
    const float t = (px - tail) / std::max(1.0f, head - tail);
    const float half = 0.32f * t;
    const float d = std::fabs(across);
    if (d > half) {
        return kClear;
    }
    Rgba out = d < half * 0.5f ? e.foreground : e.background;
    out.a = static_cast<uint8_t>(static_cast<float>(out.a) * std::min(1.0f, 0.25f + t));
    return out;
}

// Whether the shape is a figure; draws it then.
bool DrawFigureShape(const Entry& e, Image& image) {
    Figure figure;
    if (e.shape == kFacePrefix || e.shape.rfind(std::string(kFacePrefix) + ":", 0) == 0) {
        figure = FaceFigure(e, e.shape.size() > 4 ? e.shape.substr(5) : std::string());
    } else if (e.shape.rfind(kBeastPrefix, 0) == 0) {
        figure = BeastFigure(e, e.shape.substr(std::strlen(kBeastPrefix)));
    } else if (e.shape.rfind(kPackPrefix, 0) == 0) {
        figure = PackFigure(e, e.shape.substr(std::strlen(kPackPrefix)), false);
    } else if (e.shape.rfind(kHeartsPrefix, 0) == 0) {
        figure = PackFigure(e, e.shape.substr(std::strlen(kHeartsPrefix)), true);
    } else if (e.shape == "gift") {
        figure = GiftFigure(e);
    } else if (e.shape == "envelope") {
        figure = EnvelopeFigure(e);
    } else if (e.shape == "spike") {
        figure = SpikeFigure(e);
    } else if (e.shape == "springboard") {
        figure = SpringboardFigure(e);
    } else if (e.shape == "bolt") {
        figure = BoltFigure(e);
    } else if (e.shape.rfind("prop:", 0) == 0) {
        figure = PropFigure(e, e.shape.substr(5));
    } else {
        return false;
    }
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const float scale = std::min(w / figure.width, h / figure.height);
    const float offsetX = (w - figure.width * scale) * 0.5f;
    const float offsetY = (h - figure.height * scale) * 0.5f;
    // The rim is at least a pixel and a half wide at every size.
    const float rim = std::max(1.5f / scale, 1.4f);
    for (uint32_t y = 0; y < e.height; ++y) {
        for (uint32_t x = 0; x < e.width; ++x) {
            const float px = (static_cast<float>(x) + 0.5f - offsetX) / scale;
            const float py = (static_cast<float>(y) + 0.5f - offsetY) / scale;
            Rgba out = e.background;
            for (const FigurePart& part : figure.parts) {
                if (InFigurePart(part, px, py, 0.0f)) {
                    out = part.colour;
                } else if (part.outlined && InFigurePart(part, px, py, rim)) {
                    out = Mix(part.colour, kBadgeNight, 2, 3);
                }
            }
            image.At(x, y) = out;
        }
    }
    return true;
}

// ---- Objects drawn pixel by pixel: hearts, the crate, the pipe and the level-up burst ----
//
// heart          a heart in the foreground colour with a darker rim and a lighter gleam on its
//                left lobe: a full heart (white, so that the frame placing it gives its colour)
// heart-outline  the same heart as a thick outline in the foreground colour around a middle of
//                the background colour, clear outside: an empty heart slot
// crate          a wooden crate filling the picture: a frame of darker boards with nails around
//                three horizontal planks with grain, in the foreground wood
// pipe           a pipe standing on the picture's floor, its body from a tenth to nine tenths of
//                the width under a wider lip: round shading across it, a gleam down its lit side,
//                a night outline; clear around it
// burst          a level-up burst in the foreground colour on a clear ground: a soft ring of
//                light, twelve tapering rays of two lengths and four sparkles, the middle left
//                clear so the figure under it stays seen

// Whether (x, y) lies in the heart (x^2 + y^2 - 1)^3 <= x^2 y^3 grown by the factor grow (y up).
bool InHeart(float x, float y, float grow) {
    const float hx = x / grow;
    const float hy = y / grow;
    const float r = hx * hx + hy * hy - 1.0f;
    return r * r * r <= hx * hx * hy * hy * hy;
}

bool DrawObjectShape(const Entry& e, Image& image) {
    const std::string& s = e.shape;
    if (s != "heart" && s != "heart-outline" && s != "crate" && s != "pipe" && s != "burst") {
        return false;
    }
    const float w = static_cast<float>(e.width);
    const float h = static_cast<float>(e.height);
    const Rgba fore = e.foreground;
    const Rgba dark = Mix(fore, kBadgeNight, 1, 2);
    const Rgba light = Mix(fore, kRimCream, 1, 2);
    // The heart curve spans 2.28 across and from -1 to 1.24 up: fitted with a margin, centred.
    const float heartScale = std::min(w, h) * 0.92f / 2.3f;
    const float heartRim = std::max(1.5f / heartScale, 0.07f);
    for (uint32_t y = 0; y < e.height; ++y) {
        for (uint32_t x = 0; x < e.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            Rgba& out = image.At(x, y);
            out = e.background;
            if (s == "heart" || s == "heart-outline") {
                const float hx = (px - w * 0.5f) / heartScale;
                const float hy = (h * 0.5f - py) / heartScale + 0.118f;
                if (s == "heart") {
                    if (InHeart(hx, hy, 1.0f)) {
                        const float gx = (hx + 0.5f) / 0.2f;
                        const float gy = (hy - 0.55f) / 0.13f;
                        out = gx * gx + gy * gy <= 1.0f ? Mix(fore, {255, 255, 255, 255}, 2, 3) : fore;
                    } else if (InHeart(hx, hy, 1.0f + heartRim)) {
                        out = Mix(fore, kBadgeNight, 2, 3);
                    }
                } else if (!InHeart(hx, hy, 1.0f)) {
                    out = kClear;
                } else if (!InHeart(hx, hy, 0.66f)) {
                    out = fore;
                }
                continue;
            }
            if (s == "crate") {
                const float border = std::max(3.0f, std::min(w, h) * 0.14f);
                const float line = std::max(1.0f, std::min(w, h) / 50.0f);
                const bool edge = px < line || py < line || px > w - line || py > h - line;
                const bool inFrame = px < border || py < border || px > w - border || py > h - border;
                const bool frameSeam = std::fabs(px - border) < line || std::fabs(py - border) < line ||
                                       std::fabs(px - (w - border)) < line || std::fabs(py - (h - border)) < line;
                // Nails near the frame's corners.
                bool nail = false;
                for (float nx : {border * 0.5f, w - border * 0.5f}) {
                    for (float ny : {border * 0.5f, h - border * 0.5f}) {
                        nail = nail || InDisc(px, py, nx, ny, std::max(1.2f, border * 0.16f));
                    }
                }
                if (edge || frameSeam) {
                    out = Mix(dark, kBadgeNight, 1, 2);
                } else if (nail) {
                    out = kBadgeNight;
                } else if (inFrame) {
                    // The frame's boards run along their side: a grain line down the middle.
                    const bool side = px < border || px > w - border;
                    const float along = side ? (px < border ? px : w - px) : (py < border ? py : h - py);
                    out = std::fabs(along - border * 0.5f) < line * 0.5f ? Mix(dark, kBadgeNight, 1, 3) : dark;
                } else {
                    // Three planks between the frame, split by dark gaps, each with a grain line
                    // that wanders a little and a knot on the middle one.
                    const float inner = h - 2.0f * border;
                    const float plankH = inner / 3.0f;
                    const float local = py - border;
                    const int plank = std::min(2, static_cast<int>(local / plankH));
                    const float within = local - plank * plankH;
                    if (within < line * 1.5f && plank > 0) {
                        out = Mix(dark, kBadgeNight, 1, 2);
                    } else {
                        const float grainY = plankH * (0.35f + 0.3f * Hash01(static_cast<uint32_t>(plank), 7u)) +
                                             plankH * 0.08f * std::sin(px / w * kTwoPi + plank);
                        const bool grain = std::fabs(within - grainY) < line * 0.5f;
                        const bool knot = plank == 1 && InDisc(px, py, w * 0.68f, border + plankH * 1.5f,
                                                               std::max(1.5f, plankH * 0.14f));
                        out = knot ? dark : grain ? Mix(fore, dark, 1, 2) : within < line * 3.0f ? light : fore;
                    }
                }
                continue;
            }
            if (s == "pipe") {
                const float outline = std::max(1.5f, w / 40.0f);
                const float lipBottom = h * 0.16f;
                const float bodyLeft = w * 0.1f;
                const float bodyRight = w * 0.9f;
                const bool inLip = py <= lipBottom && px >= outline * 0.5f && px <= w - outline * 0.5f;
                const bool inBody = py > lipBottom - 1.0f && px >= bodyLeft && px <= bodyRight;
                if (!inLip && !inBody) {
                    continue;
                }
                const float left = inLip ? outline * 0.5f : bodyLeft;
                const float right = inLip ? w - outline * 0.5f : bodyRight;
                const bool rim = px - left < outline || right - px < outline || (inLip && py < outline) ||
                                 (inLip && std::fabs(py - lipBottom) < outline * 0.5f) ||
                                 (!inLip && py > h - outline * 0.5f);
                if (rim) {
                    out = kBadgeNight;
                    continue;
                }
                // Round shading: lit from the left, a gleam at a quarter of the width, the right
                // side in shade.
                const float t = (px - left) / std::max(1.0f, right - left);
                if (std::fabs(t - 0.25f) < 0.06f) {
                    out = Mix(light, kRimCream, 1, 2);
                } else if (t < 0.12f || t > 0.78f) {
                    out = dark;
                } else if (t > 0.62f) {
                    out = Mix(fore, dark, 1, 2);
                } else if (t < 0.36f) {
                    out = light;
                } else {
                    out = fore;
                }
                if (inLip && py > lipBottom - outline * 2.0f) {
                    out = Mix(out, kBadgeNight, 1, 3); // the lip's shadow on its underside
                }
                continue;
            }
            // burst
            const float cx = w * 0.5f;
            const float cy = h * 0.5f;
            const float dx = px - cx;
            const float dy = py - cy;
            const float reach = std::min(w, h) * 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / reach;
            const float turn = (std::atan2(dy, dx) + kTwoPi * 0.5f) / kTwoPi * 12.0f;
            const int ray = static_cast<int>(turn) % 12;
            const float across = std::fabs(turn - std::floor(turn) - 0.5f) * 2.0f; // 0 mid-ray, 1 between
            const float rayEnd = ray % 2 == 0 ? 0.98f : 0.8f;
            float alpha = 0.0f;
            // The soft ring, brightest at 0.5 of the reach.
            const float ringAt = std::fabs(d - 0.5f) / 0.16f;
            if (ringAt < 1.0f) {
                alpha = std::max(alpha, 0.55f * (1.0f - ringAt * ringAt));
            }
            // Rays from 0.42 out, tapering to their tips.
            if (d >= 0.42f && d <= rayEnd) {
                const float along = (d - 0.42f) / (rayEnd - 0.42f);
                const float half = 0.34f * (1.0f - along);
                if (across < half) {
                    alpha = std::max(alpha, 0.95f - 0.5f * along);
                }
            }
            Rgba c = fore;
            // Four sparkles between the rays: thin crosses in cream.
            const float sparkles[][2] = {{0.22f, 0.2f}, {0.8f, 0.26f}, {0.16f, 0.78f}, {0.84f, 0.8f}};
            for (const auto& sp : sparkles) {
                const float sx = std::fabs(px - w * sp[0]);
                const float sy = std::fabs(py - h * sp[1]);
                const float arm = std::min(w, h) * 0.06f;
                const float thin = std::max(0.8f, std::min(w, h) * 0.012f);
                if ((sx < thin && sy < arm * (1.0f - sx / thin * 0.5f)) ||
                    (sy < thin && sx < arm * (1.0f - sy / thin * 0.5f))) {
                    c = kRimCream;
                    alpha = 1.0f;
                }
            }
            if (alpha > 0.0f) {
                // Alpha in sixteen steps keeps the colours few.
                const float stepped = std::floor(alpha * 16.0f) / 16.0f;
                c.a = static_cast<uint8_t>(static_cast<float>(c.a) * stepped);
                out = c;
            }
        }
    }
    return true;
}

Image Draw(const Entry& e) {
    Image image;
    image.width = e.width;
    image.height = e.height;
    image.pixels.resize(static_cast<size_t>(e.width) * e.height);
    if (DrawBadgeShape(e, image) || DrawChestShape(e, image) || DrawFigureShape(e, image) ||
        DrawObjectShape(e, image)) {
        return image;
    }
    const int64_t cx = e.width / 2;
    const int64_t cy = e.height / 2;
    const int64_t radius = std::min(e.width, e.height) * 3 / 8;
    for (uint32_t y = 0; y < e.height; ++y) {
        for (uint32_t x = 0; x < e.width; ++x) {
            const int64_t dx = static_cast<int64_t>(x) - cx;
            const int64_t dy = static_cast<int64_t>(y) - cy;
            const int64_t d2 = dx * dx + dy * dy;
            if (DrawBackdropShape(e, x, y, image.At(x, y))) {
                continue;
            }
            bool fore = false;
            if (e.shape == "disc") {
                fore = d2 <= radius * radius;
            } else if (e.shape == "ring") {
                fore = d2 <= radius * radius && d2 >= (radius * 2 / 3) * (radius * 2 / 3);
            } else if (e.shape == "stripes") {
                fore = ((x + y) / 8) % 2 == 0;
            } else if (e.shape == "streaks") {
                image.At(x, y) = StreakPixel(e, x, y);
                continue;
            } else if (e.shape.rfind(kGlyphPrefix, 0) == 0) {
                fore = GlyphStrip(e.shape.substr(std::strlen(kGlyphPrefix)), x, y, e.width, e.height);
            } else if (e.shape == "check" || e.shape == "cross" || e.shape == "male" || e.shape == "female") {
                fore = MarkStroke(e.shape, x, y, e.width, e.height);
            } else if (e.shape == "frame") {
                // A border a twelfth of the shorter side wide around a see-through middle.
                const uint32_t border = std::max<uint32_t>(1, std::min(e.width, e.height) / 12);
                fore = x < border || y < border || x >= e.width - border || y >= e.height - border;
            } else if (e.shape == "bezel") {
                // A border a sixty-fourth of the shorter side wide: thin enough that the running
                // display near the screen's edges stays inside it.
                const uint32_t border = std::max<uint32_t>(1, std::min(e.width, e.height) / 64);
                fore = x < border || y < border || x >= e.width - border || y >= e.height - border;
            } else if (e.shape == "runner") {
                fore = RunnerFigure(x, y, e.width, e.height);
            } else if (e.shape == "runner-rim") {
                // A cream rim keeps a dark figure readable on a night sky and a light one on a day
                // sky.
                if (!RunnerFigure(x, y, e.width, e.height) &&
                    RunnerFigure(x, y, e.width, e.height, std::max(2.0f, e.width / 24.0f))) {
                    image.At(x, y) = kRimCream;
                    continue;
                }
                fore = RunnerFigure(x, y, e.width, e.height);
            } else if (e.shape == "coin" || e.shape == "gem") {
                // Small icons beside prices and on medals: a darker rim (and a gem's lower facets)
                // keeps the outline readable on a light panel at 32 pixels.
                const Rgba night{0x2E, 0x29, 0x4E, 255};
                const Rgba dark = Mix(e.foreground, night, 1, 3);
                if (e.shape == "coin") {
                    const int64_t inner = radius * 3 / 4;
                    if (d2 > radius * radius) {
                        image.At(x, y) = e.background;
                    } else if (d2 >= inner * inner ||
                               (d2 >= (inner - 2) * (inner - 2) && d2 < (inner - 1) * (inner - 1))) {
                        image.At(x, y) = dark;
                    } else {
                        image.At(x, y) = e.foreground;
                    }
                    continue;
                }
                // A cut gem: a flat top widening to the girdle, then a point below.
                const int64_t half = radius;
                const int64_t adx = dx < 0 ? -dx : dx;
                const int64_t top = -half * 2 / 3;
                const bool inside = dy >= top && dy <= half &&
                                    (dy >= 0 ? adx + dy <= half : adx <= half / 2 + (dy - top) * 3 / 4);
                if (!inside) {
                    image.At(x, y) = e.background;
                } else if (dy >= 0) {
                    image.At(x, y) = (adx + dy >= half - 1) ? Mix(dark, night, 1, 2) : dark;
                } else {
                    image.At(x, y) = e.foreground;
                }
                continue;
            } else if (e.shape == "checker") {
                fore = ((x / 8) + (y / 8)) % 2 == 0;
            } else if (e.shape == "gradient") {
                image.At(x, y) = Mix(e.foreground, e.background, y, std::max<uint32_t>(1, e.height - 1));
                continue;
            } else {
                Fail("unknown shape " + e.shape);
            }
            image.At(x, y) = fore ? e.foreground : e.background;
        }
    }
    return image;
}

uint8_t Grey(const Rgba& c) {
    return static_cast<uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
}

void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// ---- PNG, JPEG and GIF through their libraries ----

void PngAbort(png_structp, png_const_charp message) {
    Fail(std::string("PNG encoder: ") + message);
}

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void PngFlush(png_structp) {}

// Colours of the image in first-seen order; fails past 256.
std::vector<Rgba> Palette(const Image& image, std::vector<uint8_t>& indices) {
    std::vector<Rgba> palette;
    std::map<Rgba, uint8_t> index;
    indices.clear();
    for (const Rgba& c : image.pixels) {
        auto found = index.find(c);
        if (found == index.end()) {
            if (palette.size() == 256) {
                Fail("more than 256 colours for a palette image");
            }
            found = index.emplace(c, static_cast<uint8_t>(palette.size())).first;
            palette.push_back(c);
        }
        indices.push_back(found->second);
    }
    return palette;
}

std::string EncodePng(const Image& image, const std::string& kind) {
    int colorType = PNG_COLOR_TYPE_RGB;
    uint32_t channels = 3;
    std::vector<uint8_t> samples;
    std::vector<png_color> plte;
    std::vector<uint8_t> trns;
    if (kind == "png-palette" || kind == "png-palette-alpha") {
        colorType = PNG_COLOR_TYPE_PALETTE;
        channels = 1;
        const std::vector<Rgba> palette = Palette(image, samples);
        for (const Rgba& c : palette) {
            plte.push_back({c.r, c.g, c.b});
            trns.push_back(c.a);
        }
        if (kind == "png-palette") {
            trns.clear();
        }
    } else {
        if (kind == "png-rgba") {
            colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            channels = 4;
        } else if (kind == "png-grey") {
            colorType = PNG_COLOR_TYPE_GRAY;
            channels = 1;
        } else if (kind == "png-grey-alpha") {
            colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
            channels = 2;
        } else if (kind != "png-rgb") {
            Fail("unknown PNG kind " + kind);
        }
        for (const Rgba& c : image.pixels) {
            if (channels <= 2) {
                samples.push_back(Grey(c));
                if (channels == 2) {
                    samples.push_back(c.a);
                }
            } else {
                samples.push_back(c.r);
                samples.push_back(c.g);
                samples.push_back(c.b);
                if (channels == 4) {
                    samples.push_back(c.a);
                }
            }
        }
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngAbort, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &PngAppend, &PngFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width, image.height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) {
        png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    }
    if (!trns.empty()) {
        png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.height; ++y) {
        png_write_row(png, &samples[static_cast<size_t>(y) * image.width * channels]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void JpegAbort(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    Fail(std::string("JPEG encoder: ") + message);
}

std::string EncodeJpeg(const Image& image, bool grey) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = &JpegAbort;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const Rgba& c = image.At(x, y);
            if (grey) {
                row[x] = Grey(c);
            } else {
                row[x * 3] = c.r;
                row[x * 3 + 1] = c.g;
                row[x * 3 + 2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

int GifAppend(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A global colour map of the image's colours (padded to a power of two); a fully transparent
// colour, if any, is named in a graphic control extension.
std::string EncodeGif(const Image& image) {
    std::vector<uint8_t> indices;
    const std::vector<Rgba> palette = Palette(image, indices);
    int size = 2;
    while (size < static_cast<int>(palette.size())) {
        size *= 2;
    }
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    int transparent = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        if (palette[i].a == 0 && transparent < 0) {
            transparent = static_cast<int>(i);
        }
    }
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &GifAppend, &error);
    if (gif == nullptr) {
        Fail("GIF encoder cannot start");
    }
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    bool ok = EGifPutScreenDesc(gif, static_cast<int>(image.width), static_cast<int>(image.height), 8, 0,
                                map) == GIF_OK;
    if (ok && transparent >= 0) {
        const uint8_t control[4] = {0x01, 0, 0, static_cast<uint8_t>(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, static_cast<int>(image.width), static_cast<int>(image.height),
                                false, nullptr) == GIF_OK;
    for (uint32_t y = 0; ok && y < image.height; ++y) {
        ok = EGifPutLine(gif, &indices[static_cast<size_t>(y) * image.width],
                         static_cast<int>(image.width)) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) {
        Fail("GIF encoder failed");
    }
    return out;
}

// ---- Formats written field by field ----

// BMP: "BM", file size, reserved, data offset; a 40-byte information header; rows bottom-up,
// blue-green-red(-alpha), each padded to 4 bytes.
std::string EncodeBmp(const Image& image, uint32_t bits) {
    const uint32_t stride = (image.width * bits / 8 + 3) / 4 * 4;
    std::string pixels;
    for (uint32_t row = 0; row < image.height; ++row) {
        const uint32_t y = image.height - 1 - row;
        for (uint32_t x = 0; x < image.width; ++x) {
            const Rgba& c = image.At(x, y);
            pixels.push_back(static_cast<char>(c.b));
            pixels.push_back(static_cast<char>(c.g));
            pixels.push_back(static_cast<char>(c.r));
            if (bits == 32) {
                pixels.push_back(static_cast<char>(c.a));
            }
        }
        pixels.append(stride - image.width * bits / 8, '\0');
    }
    std::string out = "BM";
    Put32(out, 54 + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, image.width);
    Put32(out, image.height);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(pixels.size()));
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    return out + pixels;
}

// The engine's 32-byte container header: "DDS ", version 0x00010001, 4 unused bytes, pixel code
// (1 luminance, 2 RGBA 5-5-5-1, 3 RGB, 4 RGBA), width, height, 8 unused bytes. ".pzd" files
// carry the same header (code 4) in front of their PNG stream; readers skip it.
std::string ContainerHeader(uint32_t code, uint32_t width, uint32_t height) {
    std::string out = "DDS ";
    Put32(out, 0x00010001);
    Put32(out, 0);
    Put32(out, code);
    Put32(out, width);
    Put32(out, height);
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

std::string EncodeXzd(const Image& image, const std::string& kind) {
    uint32_t code = 0;
    std::string pixels;
    for (const Rgba& c : image.pixels) {
        if (kind == "xzd-l8") {
            code = 1;
            pixels.push_back(static_cast<char>(Grey(c)));
        } else if (kind == "xzd-rgba5551") {
            code = 2;
            // GL's 5-5-5-1: red in the top bits, alpha in bit 0, stored little-endian.
            const uint32_t v =
                ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >= 128 ? 1 : 0);
            Put16(pixels, v);
        } else if (kind == "xzd-rgb888") {
            code = 3;
            pixels += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        } else if (kind == "xzd-rgba8888") {
            code = 4;
            pixels += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                       static_cast<char>(c.a)};
        } else {
            Fail("unknown container kind " + kind);
        }
    }
    return ContainerHeader(code, image.width, image.height) + pixels;
}

// PVR version 2 header: thirteen 32-bit fields. The mipmap count field holds the number of
// levels the file carries.
std::string PvrHeader(uint32_t type, uint32_t width, uint32_t height, uint32_t levels, uint32_t dataSize,
                      uint32_t bits, uint32_t alphaMask) {
    std::string out;
    Put32(out, 52);
    Put32(out, height);
    Put32(out, width);
    Put32(out, levels);
    Put32(out, type);
    Put32(out, dataSize);
    Put32(out, bits);
    Put32(out, bits == 32 ? 0x000000FF : 0);
    Put32(out, bits == 32 ? 0x0000FF00 : 0);
    Put32(out, bits == 32 ? 0x00FF0000 : 0);
    Put32(out, alphaMask);
    Put32(out, 0x21525650); // "PVR!"
    Put32(out, 1);
    return out;
}

Image HalfSize(const Image& image) {
    Image half;
    half.width = std::max<uint32_t>(1, image.width / 2);
    half.height = std::max<uint32_t>(1, image.height / 2);
    half.pixels.resize(static_cast<size_t>(half.width) * half.height);
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t k = 0; k < 4; ++k) {
                const Rgba& c = image.At(std::min(image.width - 1, 2 * x + (k & 1)),
                                         std::min(image.height - 1, 2 * y + (k >> 1)));
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                sum[3] += c.a;
            }
            half.At(x, y) = {static_cast<uint8_t>((sum[0] + 2) / 4), static_cast<uint8_t>((sum[1] + 2) / 4),
                             static_cast<uint8_t>((sum[2] + 2) / 4), static_cast<uint8_t>((sum[3] + 2) / 4)};
        }
    }
    return half;
}

// RGBA 8-8-8-8 with every level down to 1 x 1, each level's rows bottom row first.
std::string EncodePvrRgba(const Image& image) {
    std::string data;
    Image level = image;
    uint32_t levels = 0;
    for (;;) {
        for (uint32_t row = 0; row < level.height; ++row) {
            for (uint32_t x = 0; x < level.width; ++x) {
                const Rgba& c = level.At(x, level.height - 1 - row);
                data += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                         static_cast<char>(c.a)};
            }
        }
        ++levels;
        if (level.width == 1 && level.height == 1) {
            break;
        }
        level = HalfSize(level);
    }
    return PvrHeader(18, image.width, image.height, levels, static_cast<uint32_t>(data.size()), 32,
                     0xFF000000) +
           data;
}

// PVRTC at 4 bits per pixel, opaque colours only. Each word's colour A is the darkest and
// colour B the brightest corner of its block's colour box; after the two images are upscaled as a
// decoder does, each pixel takes the modulation value (0, 3/8, 5/8, 1) closest to it.
uint32_t MortonOffset(uint32_t x, uint32_t y, uint32_t wordsX, uint32_t wordsY) {
    const uint32_t minSide = std::min(wordsX, wordsY);
    uint32_t offset = 0;
    uint32_t shift = 0;
    for (uint32_t mask = 1; mask < minSide; mask <<= 1) {
        offset |= ((y & mask) | ((x & mask) << 1)) << shift;
        ++shift;
    }
    return offset | (((x | y) >> shift) << (shift * 2));
}

std::string EncodePvrtc4(const Image& image) {
    const uint32_t w = image.width;
    const uint32_t h = image.height;
    if (w < 8 || h < 8 || (w & (w - 1)) != 0 || (h & (h - 1)) != 0) {
        Fail("PVRTC images must be powers of two, at least 8 x 8");
    }
    const uint32_t wordsX = w / 4;
    const uint32_t wordsY = h / 4;
    struct Endpoints {
        uint32_t a[3]; // red 5, green 5, blue 4 bits
        uint32_t b[3]; // red 5, green 5, blue 5 bits
    };
    std::vector<Endpoints> ends(static_cast<size_t>(wordsX) * wordsY);
    for (uint32_t by = 0; by < wordsY; ++by) {
        for (uint32_t bx = 0; bx < wordsX; ++bx) {
            uint32_t lo[3] = {255, 255, 255};
            uint32_t hi[3] = {0, 0, 0};
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    const Rgba& c = image.At(bx * 4 + x, by * 4 + y);
                    const uint32_t v[3] = {c.r, c.g, c.b};
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], v[k]);
                        hi[k] = std::max(hi[k], v[k]);
                    }
                }
            }
            Endpoints& e = ends[static_cast<size_t>(by) * wordsX + bx];
            e.a[0] = lo[0] >> 3;
            e.a[1] = lo[1] >> 3;
            e.a[2] = lo[2] >> 4;
            for (int k = 0; k < 3; ++k) {
                e.b[k] = (hi[k] * 31 + 127) / 255;
            }
        }
    }
    // The upscaled colours in 8 bits, as a decoder computes them.
    auto upscale = [&](uint32_t x, uint32_t y, bool fromB, int channel) {
        const uint32_t sx = x + w - 2;
        const uint32_t sy = y + h - 2;
        const uint32_t x0 = (sx / 4) % wordsX, x1 = (x0 + 1) % wordsX;
        const uint32_t y0 = (sy / 4) % wordsY, y1 = (y0 + 1) % wordsY;
        const int32_t fx = static_cast<int32_t>(sx % 4);
        const int32_t fy = static_cast<int32_t>(sy % 4);
        auto value = [&](uint32_t wx, uint32_t wy) {
            const Endpoints& e = ends[static_cast<size_t>(wy) * wordsX + wx];
            if (fromB) {
                return static_cast<int32_t>(e.b[channel]);
            }
            const uint32_t v = e.a[channel];
            return static_cast<int32_t>(channel == 2 ? ((v << 1) | (v >> 3)) : v);
        };
        const int32_t sum = value(x0, y0) * (4 - fx) * (4 - fy) + value(x1, y0) * fx * (4 - fy) +
                            value(x0, y1) * (4 - fx) * fy + value(x1, y1) * fx * fy;
        return (sum >> 1) + (sum >> 6);
    };
    static const int32_t kWeights[4] = {0, 3, 5, 8};
    std::string data(static_cast<size_t>(wordsX) * wordsY * 8, '\0');
    for (uint32_t by = 0; by < wordsY; ++by) {
        for (uint32_t bx = 0; bx < wordsX; ++bx) {
            uint32_t modulation = 0;
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    const uint32_t px = bx * 4 + x;
                    const uint32_t py = by * 4 + y;
                    const Rgba& c = image.At(px, py);
                    const int32_t want[3] = {c.r, c.g, c.b};
                    int32_t best = 0;
                    int64_t bestError = -1;
                    for (int32_t m = 0; m < 4; ++m) {
                        int64_t error = 0;
                        for (int k = 0; k < 3; ++k) {
                            const int32_t got = (upscale(px, py, false, k) * (8 - kWeights[m]) +
                                                 upscale(px, py, true, k) * kWeights[m]) /
                                                8;
                            error += static_cast<int64_t>(got - want[k]) * (got - want[k]);
                        }
                        if (bestError < 0 || error < bestError) {
                            bestError = error;
                            best = m;
                        }
                    }
                    modulation |= static_cast<uint32_t>(best) << (2 * (y * 4 + x));
                }
            }
            const Endpoints& e = ends[static_cast<size_t>(by) * wordsX + bx];
            const uint32_t colourA = 0x8000u | (e.a[0] << 10) | (e.a[1] << 5) | (e.a[2] << 1);
            const uint32_t colourB = 0x8000u | (e.b[0] << 10) | (e.b[1] << 5) | e.b[2];
            std::string word;
            Put32(word, modulation);
            Put32(word, colourA | (colourB << 16));
            data.replace(static_cast<size_t>(MortonOffset(bx, by, wordsX, wordsY)) * 8, 8, word);
        }
    }
    return PvrHeader(25, w, h, 1, static_cast<uint32_t>(data.size()), 4, 0) + data;
}

std::string Encode(const Entry& e, const Image& image) {
    const std::string& f = e.format;
    if (f.rfind("png-", 0) == 0) {
        return EncodePng(image, f);
    }
    if (f == "jpg" || f == "jpg-grey") {
        return EncodeJpeg(image, f == "jpg-grey");
    }
    if (f == "gif") {
        return EncodeGif(image);
    }
    if (f == "bmp24" || f == "bmp32") {
        return EncodeBmp(image, f == "bmp24" ? 24 : 32);
    }
    if (f.rfind("xzd-", 0) == 0) {
        return EncodeXzd(image, f);
    }
    if (f == "pzd") {
        return ContainerHeader(4, image.width, image.height) + EncodePng(image, "png-rgba");
    }
    if (f == "pvr-rgba8888") {
        return EncodePvrRgba(image);
    }
    if (f == "pvr-pvrtc4") {
        return EncodePvrtc4(image);
    }
    Fail("unknown format " + f);
}

// ---- Texture pages ----

constexpr uint32_t kPagePadding = 2;

struct Placement {
    const Entry* picture = nullptr;
    uint32_t x = 0;
    uint32_t y = 0;
};

struct Page {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Placement> placements;
};

bool IsPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

uint32_t ParsePageNumber(const std::string& text, const std::string& line) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        Fail("bad number \"" + text + "\" in: " + line);
    }
    return static_cast<uint32_t>(std::stoul(text));
}

// The pages in the order of their first line; every placement checked against its page and the
// placements before it.
std::vector<Page> ReadPlacements(const std::string& path, const std::vector<Entry>& pictures) {
    std::vector<Page> pages;
    for (const content::CsvRow& row : content::ReadCsvRows(path)) {
        const std::vector<std::string>& f = row.fields;
        if (f.size() != 6) {
            Fail("a placement has six fields: " + row.line);
        }
        const uint32_t width = ParsePageNumber(f[1], row.line);
        const uint32_t height = ParsePageNumber(f[2], row.line);
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > 4096 || height > 4096) {
            Fail("a page is a power of two up to 4096 on each side: " + row.line);
        }
        auto page = std::find_if(pages.begin(), pages.end(), [&](const Page& p) { return p.name == f[0]; });
        if (page == pages.end()) {
            if (f[0].size() < 5 || f[0].compare(f[0].size() - 4, 4, ".png") != 0) {
                Fail("a page is named NAME.png: " + row.line);
            }
            // The page is written below the output folder and nowhere else.
            const std::string segments = "/" + f[0] + "/";
            if (f[0][0] == '/' || segments.find("/../") != std::string::npos) {
                Fail("a page lies below the output folder: " + row.line);
            }
            pages.push_back(Page{f[0], width, height, {}});
            page = pages.end() - 1;
        } else if (page->width != width || page->height != height) {
            Fail("another size for " + f[0] + ": " + row.line);
        }
        const Entry* picture = nullptr;
        for (const Entry& e : pictures) {
            if (e.name == f[3] && e.format.rfind("png-", 0) == 0) {
                picture = &e;
                break;
            }
        }
        if (picture == nullptr) {
            Fail("no PNG picture " + f[3] + " in the descriptions: " + row.line);
        }
        Placement placed{picture, ParsePageNumber(f[4], row.line), ParsePageNumber(f[5], row.line)};
        // The picture with its border, as half-open boxes.
        const uint64_t x0 = placed.x;
        const uint64_t y0 = placed.y;
        if (x0 < kPagePadding || y0 < kPagePadding || x0 + picture->width + kPagePadding > width ||
            y0 + picture->height + kPagePadding > height) {
            Fail("the picture and its border leave the page: " + row.line);
        }
        for (const Placement& other : page->placements) {
            if (other.picture == picture) {
                Fail("placed twice on " + page->name + ": " + row.line);
            }
            const bool apart = x0 + picture->width + kPagePadding <= other.x - kPagePadding ||
                               other.x + other.picture->width + kPagePadding <= x0 - kPagePadding ||
                               y0 + picture->height + kPagePadding <= other.y - kPagePadding ||
                               other.y + other.picture->height + kPagePadding <= y0 - kPagePadding;
            if (!apart) {
                Fail("overlaps " + other.picture->name + " with the borders: " + row.line);
            }
        }
        page->placements.push_back(placed);
    }
    return pages;
}

// Each picture drawn at its place, its border the copy of its nearest edge pixel (corners
// included); the rest of the page stays transparent.
Image DrawPage(const Page& page) {
    Image image;
    image.width = page.width;
    image.height = page.height;
    image.pixels.assign(static_cast<size_t>(page.width) * page.height, Rgba{0, 0, 0, 0});
    for (const Placement& placed : page.placements) {
        const Image picture = Draw(*placed.picture);
        const int64_t pad = kPagePadding;
        for (int64_t y = -pad; y < static_cast<int64_t>(picture.height) + pad; ++y) {
            for (int64_t x = -pad; x < static_cast<int64_t>(picture.width) + pad; ++x) {
                const uint32_t sx = static_cast<uint32_t>(std::clamp<int64_t>(x, 0, picture.width - 1));
                const uint32_t sy = static_cast<uint32_t>(std::clamp<int64_t>(y, 0, picture.height - 1));
                image.At(static_cast<uint32_t>(placed.x + x), static_cast<uint32_t>(placed.y + y)) =
                    picture.At(sx, sy);
            }
        }
    }
    return image;
}

void WritePages(const std::vector<Page>& pages, const std::string& outDir) {
    for (const Page& page : pages) {
        const Image image = DrawPage(page);
        const std::string png = EncodePng(image, "png-rgba");
        const std::string base = page.name.substr(0, page.name.size() - 4);
        content::WriteOutputFile(outDir + "/" + page.name, png);
        content::WriteOutputFile(outDir + "/" + base + ".pzd",
                                 ContainerHeader(4, image.width, image.height) + png);
    }
}

} // namespace

int main(int argc, char** argv) {
    content::ToolName() = "imagegen";
    if (argc >= 4 && std::strcmp(argv[1], "--pages") == 0) {
        std::vector<Entry> pictures;
        for (int i = 4; i < argc; ++i) {
            for (Entry& e : ReadDescription(argv[i])) {
                pictures.push_back(std::move(e));
            }
        }
        WritePages(ReadPlacements(argv[2], pictures), argv[3]);
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: imagegen DESCRIPTION.csv OUTDIR\n"
                        "       imagegen --pages PAGES.csv OUTDIR DESCRIPTION.csv...\n");
        return 2;
    }
    const std::string outDir = argv[2];
    for (const Entry& e : ReadDescription(argv[1])) {
        const std::string bytes = Encode(e, Draw(e));
        const std::string path = outDir + "/" + e.name;
        content::WriteOutputFile(path, bytes);
    }
    return 0;
}
