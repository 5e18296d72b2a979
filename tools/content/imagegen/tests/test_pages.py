#!/usr/bin/env python3
"""imagegen's texture pages: a small page checked pixel by pixel (each picture in place, its border
the copy of its edge pixels, the rest transparent), its ".pzd" twin against a header built from
the container's description, and each placement the tool must refuse.

    test_pages.py IMAGEGEN
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

IMAGEGEN = None

IMAGES = """name,format,width,height,shape,foreground,background,description
Texture/T/A.png,png-rgb,2,2,gradient,#FF0000,#0000FF,red row over a blue row
Texture/T/A.pzd,pzd,2,2,gradient,#FF0000,#0000FF,the twin is no picture to place
Texture/T/B.png,png-rgba,3,1,gradient,#00FF0080,#00FF0080,one see-through green row
"""

HEADER = "page,width,height,picture,x,y\n"

# A at (2, 2): with its border x 0..5, y 0..5. B at (8, 3): with its border x 6..12, y 1..5, so
# that the two borders touch without overlapping.
GOOD = HEADER + "Texture/P/Page.png,16,8,Texture/T/A.png,2,2\nTexture/P/Page.png,16,8,Texture/T/B.png,8,3\n"

RED = (255, 0, 0, 255)
BLUE = (0, 0, 255, 255)
GREEN = (0, 255, 0, 0x80)
CLEAR = (0, 0, 0, 0)


def expected_pixel(x, y):
    if x <= 5 and y <= 5:
        return RED if y <= 2 else BLUE
    if 6 <= x <= 12 and 1 <= y <= 5:
        return GREEN
    return CLEAR


def decode_png_rgba(data):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA, non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at = 8
    idat = b""
    width = height = 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 4 : x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def run_imagegen(root, pages):
    with open(os.path.join(root, "images.csv"), "w") as out:
        out.write(IMAGES)
    with open(os.path.join(root, "pages.csv"), "w") as out:
        out.write(pages)
    return subprocess.run(
        [IMAGEGEN, "--pages", os.path.join(root, "pages.csv"), os.path.join(root, "out"), os.path.join(root, "images.csv")],
        capture_output=True,
        text=True,
    )


class PagesTest(unittest.TestCase):
    def test_page_pixels_and_twin(self):
        with tempfile.TemporaryDirectory() as root:
            result = run_imagegen(root, GOOD)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(root, "out/Texture/P/Page.png"), "rb") as png:
                png_bytes = png.read()
            width, height, rows = decode_png_rgba(png_bytes)
            self.assertEqual((width, height), (16, 8))
            for y in range(height):
                for x in range(width):
                    self.assertEqual(rows[y][x], expected_pixel(x, y), f"pixel ({x}, {y})")
            # "DDS ", version 0x00010001, 4 unused bytes, pixel code 4 (RGBA), width, height,
            # 8 unused bytes, then the same PNG stream.
            header = b"DDS " + bytes([1, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0]) + bytes(8)
            with open(os.path.join(root, "out/Texture/P/Page.pzd"), "rb") as pzd:
                self.assertEqual(pzd.read(), header + png_bytes)

    def test_refused_placements(self):
        a = "Texture/P/Page.png,16,8,Texture/T/A.png,2,2\n"
        cases = {
            "the border leaves the page on the left": "Texture/P/Page.png,16,8,Texture/T/A.png,1,2\n",
            "the border leaves the page at the bottom": "Texture/P/Page.png,16,8,Texture/T/A.png,2,5\n",
            "the borders overlap": a + "Texture/P/Page.png,16,8,Texture/T/B.png,7,3\n",
            "placed twice": a + "Texture/P/Page.png,16,8,Texture/T/A.png,10,2\n",
            "another size for the page": a + "Texture/P/Page.png,16,16,Texture/T/B.png,8,3\n",
            "a side that is no power of two": "Texture/P/Page.png,12,8,Texture/T/A.png,2,2\n",
            "a picture no description draws": "Texture/P/Page.png,16,8,Texture/T/C.png,2,2\n",
            "a twin that is no PNG picture": "Texture/P/Page.png,16,8,Texture/T/A.pzd,2,2\n",
            "a page not named .png": "Texture/P/Page.pzd,16,8,Texture/T/A.png,2,2\n",
            "a page above the output folder": "Texture/../../Page.png,16,8,Texture/T/A.png,2,2\n",
            "a page at an absolute path": "/tmp/Page.png,16,8,Texture/T/A.png,2,2\n",
            "a negative place": "Texture/P/Page.png,16,8,Texture/T/A.png,-2,2\n",
            "a short line": "Texture/P/Page.png,16,8,Texture/T/A.png,2\n",
        }
        for what, lines in cases.items():
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                result = run_imagegen(root, HEADER + lines)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith("imagegen: "), result.stderr)
                self.assertFalse(os.path.exists(os.path.join(root, "out")), "nothing is written")


if __name__ == "__main__":
    IMAGEGEN = sys.argv.pop(1)
    unittest.main()
