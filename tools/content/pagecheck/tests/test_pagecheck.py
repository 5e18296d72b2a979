#!/usr/bin/env python3
"""The page check names, in a small tree, each module image outside its texture or outside the
pictures of its page, each module that names a paged picture directly, a texture nothing draws or
a texture path spelled otherwise than plainly."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(HERE, ".."))
import pagecheck  # noqa: E402

IMAGES = """# two pictures and a loose texture
name,format,width,height,shape,foreground,background,description
Texture/T/Disc.png,png-rgba,48,48,disc,#FDE74C,#00000000,a disc
Texture/T/Disc.pzd,pzd,48,48,disc,#FDE74C,#00000000,its twin
Texture/T/Bar.png,png-rgb,20,10,stripes,#F7F4EA,#2E294E,a bar
Texture/T/Loose.png,png-rgba,32,16,ring,#F7F4EA,#00000000,not on a page
"""

# Disc at (2, 2) covers x 2..49; Bar at (54, 2) covers x 54..73, y 2..11.
PAGES = """page,width,height,picture,x,y
Texture/Pages/P.png,128,64,Texture/T/Disc.png,2,2
Texture/Pages/P.png,128,64,Texture/T/Bar.png,54,2
Texture/Pages/P.png,128,64,Texture/T/Gone.png,80,2
"""


def module(path, file, *rects):
    images = "\n".join(
        f'    <Image ID="{i}" Name="I{i}" SrcX="{x}" SrcY="{y}" SrcW="{w}" SrcH="{h}" Alphablend="True"/>'
        for i, (x, y, w, h) in enumerate(rects)
    )
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- two roots, as module files have -->
<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">
    <SCTex Path="{path}" File="{file}"/>
</SCTexList>
<ImageList>
{images}
</ImageList>
"""


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


class PageCheckTest(unittest.TestCase):
    def test_each_fault_is_named_once(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "Texture/T/images.csv", IMAGES)
            write(root, "Texture/Pages/pages.csv", PAGES)
            cases = {
                # Inside one picture each, edges included: no fault.
                "A/Good.npModule": module("Texture/Pages/", "P.png", (8, 8, 36, 36), (2, 2, 48, 48), (54, 2, 20, 10)),
                # Into the disc's right border, across the gap between the two, below the bar.
                "A/Page.npModule": module("Texture/Pages/", "P.png", (8, 8, 44, 10), (40, 2, 20, 10), (54, 4, 20, 10)),
                "B/Direct.npModule": module("Texture/T/", "Bar.png", (0, 0, 20, 10)),
                "B/Loose.npModule": module("Texture/T/", "Loose.png", (0, 0, 32, 16), (16, 8, 17, 8), (0, 0, 0, 16)),
                # Another spelling of the page would be a texture of its own.
                "A/Spelled.npModule": module("Texture//Pages/", "P.png", (8, 8, 36, 36)),
                # A texture nothing draws, as a misspelt page would be.
                "B/Typo.npModule": module("Texture/Pages/", "Q.png", (8, 8, 36, 36)),
            }
            for rel, text in cases.items():
                write(root, "Sprite/" + rel, text)
            self.assertEqual(
                pagecheck.page_faults(root),
                ["Texture/Pages/pages.csv: Texture/Pages/P.png places Texture/T/Gone.png, which no images.csv draws"],
            )
            self.assertEqual(
                pagecheck.module_faults(root),
                [
                    "Sprite/A/Page.npModule: image I0 (8, 8, 44, 10) lies in no picture of Texture/Pages/P.png",
                    "Sprite/A/Page.npModule: image I1 (40, 2, 20, 10) lies in no picture of Texture/Pages/P.png",
                    "Sprite/A/Page.npModule: image I2 (54, 4, 20, 10) lies in no picture of Texture/Pages/P.png",
                    "Sprite/A/Spelled.npModule: names Texture//Pages/P.png, a path spelled otherwise than plainly",
                    "Sprite/B/Direct.npModule: names Texture/T/Bar.png, which lives on Texture/Pages/P.png",
                    "Sprite/B/Loose.npModule: image I1 (16, 8, 17, 8) leaves Texture/T/Loose.png (32 x 16)",
                    "Sprite/B/Loose.npModule: image I2 (0, 0, 0, 16) leaves Texture/T/Loose.png (32 x 16)",
                    "Sprite/B/Typo.npModule: names Texture/Pages/Q.png, which no images.csv draws and no page holds",
                ],
            )


if __name__ == "__main__":
    unittest.main()
