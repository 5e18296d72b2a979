#pragma once

// A TrueType font of four glyphs written table by table from the sfnt and TrueType table
// descriptions, small enough to commit as the seed of the font file fuzzer and exact enough to
// test the rasteriser pixel by pixel.
//
// 1024 units per em, so at 12 points and 96 dpi (16 pixels per em) one pixel is 64 units:
//   glyph 0 .notdef  no contours, advance 512
//   glyph 1 U+0020   no contours, advance 512 (8 px)
//   glyph 2 U+0041   a solid square from (128, 0) to (640, 512): 8 x 8 px, bearing (2, 8),
//                    advance 768 (12 px)
//   glyph 3 U+25A1   a ring: outer square (0, 0)-(768, 768), hole (128, 128)-(640, 640):
//                    12 x 12 px with a 2 px wall, bearing (0, 12), advance 832 (13 px)
// hhea ascender 768, descender -256, line gap 0: line height 16 px, ascender 12 px.
// No hinting instructions, no name, post or OS/2 table (all optional for a reader).

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "NPSfnt.h"

namespace fonttest {

class MiniFontWriter {
public:
    void U16(uint32_t v) {
        mBytes.push_back(static_cast<uint8_t>(v >> 8));
        mBytes.push_back(static_cast<uint8_t>(v));
    }
    void S16(int32_t v) { U16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v)))); }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v & 0xFFFFu);
    }
    void Zeros(size_t n) { mBytes.insert(mBytes.end(), n, 0); }
    size_t Size() const { return mBytes.size(); }
    std::vector<uint8_t> Take() { return std::move(mBytes); }

private:
    std::vector<uint8_t> mBytes;
};

// One contour of on-curve points, coordinates in font units.
using MiniContour = std::vector<std::pair<int32_t, int32_t>>;

inline std::vector<uint8_t> MiniGlyph(const std::vector<MiniContour>& contours) {
    MiniFontWriter w;
    if (contours.empty()) {
        return w.Take();
    }
    int32_t xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x8000, yMax = -0x8000;
    for (const MiniContour& c : contours) {
        for (const auto& p : c) {
            xMin = std::min(xMin, p.first);
            xMax = std::max(xMax, p.first);
            yMin = std::min(yMin, p.second);
            yMax = std::max(yMax, p.second);
        }
    }
    w.S16(static_cast<int32_t>(contours.size())); // numberOfContours
    w.S16(xMin);
    w.S16(yMin);
    w.S16(xMax);
    w.S16(yMax);
    uint32_t points = 0;
    for (const MiniContour& c : contours) {
        points += static_cast<uint32_t>(c.size());
        w.U16(points - 1); // endPtsOfContours
    }
    w.U16(0); // instructionLength
    std::vector<uint8_t> out = w.Take();
    // One flag per point: on curve, x and y as signed 16-bit deltas.
    out.insert(out.end(), points, 0x01);
    MiniFontWriter coords;
    for (int axis = 0; axis < 2; ++axis) {
        int32_t last = 0;
        for (const MiniContour& c : contours) {
            for (const auto& p : c) {
                const int32_t v = axis == 0 ? p.first : p.second;
                coords.S16(v - last);
                last = v;
            }
        }
    }
    const std::vector<uint8_t> tail = coords.Take();
    out.insert(out.end(), tail.begin(), tail.end());
    out.resize((out.size() + 3) & ~size_t{3}, 0); // short loca offsets need even lengths
    return out;
}

inline std::string MiniFont() {
    using T = NPSfnt;
    const int32_t kAdvance[4] = {512, 512, 768, 832};
    // TrueType outer contours run clockwise, holes counter-clockwise (y up).
    const std::vector<std::vector<MiniContour>> outlines = {
        {},
        {},
        {{{128, 0}, {128, 512}, {640, 512}, {640, 0}}},
        {{{0, 0}, {0, 768}, {768, 768}, {768, 0}}, {{128, 128}, {640, 128}, {640, 640}, {128, 640}}},
    };
    const uint32_t glyphs = static_cast<uint32_t>(outlines.size());

    std::vector<uint8_t> glyf;
    std::vector<uint32_t> offsets{0};
    for (const auto& contours : outlines) {
        const std::vector<uint8_t> g = MiniGlyph(contours);
        glyf.insert(glyf.end(), g.begin(), g.end());
        offsets.push_back(static_cast<uint32_t>(glyf.size()));
    }
    MiniFontWriter loca;
    for (uint32_t o : offsets) {
        loca.U16(o / 2);
    }

    MiniFontWriter head;
    head.U32(0x00010000); // version
    head.U32(0x00010000); // fontRevision
    head.U32(0);          // checkSumAdjustment
    head.U32(0x5F0F3CF5); // magicNumber
    head.U16(0x000B);     // flags: baseline at y 0, left sidebearing at x 0, integer scaling
    head.U16(1024);       // unitsPerEm
    head.Zeros(16);       // created, modified
    head.S16(0);          // xMin
    head.S16(0);          // yMin
    head.S16(768);        // xMax
    head.S16(768);        // yMax
    head.U16(0);          // macStyle
    head.U16(8);          // lowestRecPPEM
    head.S16(2);          // fontDirectionHint
    head.S16(0);          // indexToLocFormat: short offsets
    head.S16(0);          // glyphDataFormat

    MiniFontWriter hhea;
    hhea.U32(0x00010000);
    hhea.S16(768);  // ascender
    hhea.S16(-256); // descender
    hhea.S16(0);    // lineGap
    hhea.U16(832);  // advanceWidthMax
    hhea.S16(0);    // minLeftSideBearing
    hhea.S16(64);   // minRightSideBearing
    hhea.S16(768);  // xMaxExtent
    hhea.S16(1);    // caretSlopeRise
    hhea.S16(0);    // caretSlopeRun
    hhea.S16(0);    // caretOffset
    hhea.Zeros(8);  // reserved
    hhea.S16(0);    // metricDataFormat
    hhea.U16(glyphs);

    MiniFontWriter hmtx;
    for (uint32_t i = 0; i < glyphs; ++i) {
        hmtx.U16(static_cast<uint32_t>(kAdvance[i]));
        hmtx.S16(i == 2 ? 128 : 0); // left side bearing = xMin
    }

    MiniFontWriter maxp;
    maxp.U32(0x00010000);
    maxp.U16(glyphs);
    maxp.U16(8); // maxPoints
    maxp.U16(2); // maxContours
    maxp.U16(0); // maxCompositePoints
    maxp.U16(0); // maxCompositeContours
    maxp.U16(2); // maxZones
    maxp.Zeros(18);

    // cmap: one Windows Unicode BMP subtable, format 4, a segment per character and the final
    // 0xFFFF segment; each maps by idDelta.
    const uint32_t codes[3] = {0x20, 0x41, 0x25A1};
    const uint32_t segments = 4;
    MiniFontWriter cmap;
    cmap.U16(0); // version
    cmap.U16(1); // numTables
    cmap.U16(3); // platform Windows
    cmap.U16(1); // encoding Unicode BMP
    cmap.U32(12);
    cmap.U16(4);                 // format
    cmap.U16(16 + 8 * segments); // length
    cmap.U16(0);                 // language
    cmap.U16(2 * segments);      // segCountX2
    cmap.U16(8);                 // searchRange = 2 x 2^floor(log2 4)
    cmap.U16(2);                 // entrySelector
    cmap.U16(0);                 // rangeShift
    for (uint32_t c : codes) {
        cmap.U16(c); // endCode
    }
    cmap.U16(0xFFFF);
    cmap.U16(0); // reservedPad
    for (uint32_t c : codes) {
        cmap.U16(c); // startCode
    }
    cmap.U16(0xFFFF);
    for (uint32_t i = 0; i < 3; ++i) {
        cmap.U16((i + 1 - codes[i]) & 0xFFFFu); // idDelta
    }
    cmap.U16(1);
    cmap.Zeros(2 * segments); // idRangeOffset

    // Table records sorted by tag.
    const std::vector<T::Table> tables = {
        {T::MakeTag('c', 'm', 'a', 'p'), cmap.Take()}, {T::MakeTag('g', 'l', 'y', 'f'), glyf},
        {T::MakeTag('h', 'e', 'a', 'd'), head.Take()}, {T::MakeTag('h', 'h', 'e', 'a'), hhea.Take()},
        {T::MakeTag('h', 'm', 't', 'x'), hmtx.Take()}, {T::MakeTag('l', 'o', 'c', 'a'), loca.Take()},
        {T::MakeTag('m', 'a', 'x', 'p'), maxp.Take()},
    };
    const std::vector<uint8_t> file = T::BuildFontFile(tables);
    return std::string(file.begin(), file.end());
}

} // namespace fonttest
