#!/usr/bin/env python3
"""The frame walk finds, in a small tree, each plain use of a frame that changes with the language."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(HERE, ".."))
import framecheck  # noqa: E402

META = """<?xml version="1.0" encoding="UTF-8"?>
<Module>
    <Meta Guid="1001" Path="Sprite/T/" File="Disc.npModule"/>
    <Meta Guid="2001" Path="Sprite/T/" File="Set.npSprite"/>
    <Meta Guid="2002" Path="Sprite/T/" File="Other.npSprite"/>
    <Meta Guid="2003" Path="Sprite/T/" File="Missing.npSprite"/>
</Module>
"""

SET = """<?xml version="1.0" encoding="UTF-8"?>
<!-- two roots, as sprite files have -->
<ImageFile><File Resfile="1001"/></ImageFile>
<FrameList>
    <Frame ID="0" Name="Plain"><ImageRefList><ImageRef Resfile="1001" Imageid="0"/></ImageRefList></Frame>
    <Frame ID="1" Name="Off"><MulLanguage>False</MulLanguage><ImageRefList/></Frame>
    <Frame ID="4" Name="Lang"><MulLanguage>True</MulLanguage><ImageRefList/></Frame>
</FrameList>
"""

OTHER = """<FrameList>
    <Frame ID="0" Name="Lang"><MulLanguage>true</MulLanguage><ImageRefList/></Frame>
</FrameList>
"""

LAYOUT = """<NPGUIWindow>
<NPGUIPicture Name="A"><BackFrameRoot><BackFrame><Frame Resfile="2001" Frameid="0"/></BackFrame></BackFrameRoot></NPGUIPicture>
<NPGUIPicture Name="B"><BackFrameRoot><BackFrame><Frame Resfile="2001" Frameid="4"/></BackFrame></BackFrameRoot></NPGUIPicture>
<NPGUIPicture Name="C"><BackFrameRoot><BackFrame><Frame Resfile="2002" Frameid="4"/></BackFrame></BackFrameRoot></NPGUIPicture>
<NPGUIPicture Name="D"><BackFrameRoot><BackFrame><Frame Resfile="2001" Frameid="1"/></BackFrame></BackFrameRoot></NPGUIPicture>
</NPGUIWindow>
"""

ROW = """<NPGUIListBoxAdvItem>
    <RenderData><Frame Resfile="2002" Frameid="0"/></RenderData>
</NPGUIListBoxAdvItem>
"""


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


class FrameWalkTest(unittest.TestCase):
    def test_each_plain_use_of_a_language_frame_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "Sprite/2DSResource.meta", META)
            write(root, "Sprite/T/Set.npSprite", SET)
            write(root, "Sprite/T/Other.npSprite", OTHER)
            write(root, "Layout/Page.npLayout", LAYOUT)
            write(root, "Layout/Page.npLayout.bin", LAYOUT)  # a built twin is not a source
            write(root, "GUI/Template/Row/Item.xml", ROW)
            frames = framecheck.per_language_frames(root)
            self.assertEqual(frames, {("2001", "4"), ("2002", "0")})
            self.assertEqual(
                framecheck.plain_uses(root, frames),
                [
                    "Layout/Page.npLayout:3: sprite 2001 frame 4 changes with the language",
                    "GUI/Template/Row/Item.xml:2: sprite 2002 frame 0 changes with the language",
                ],
            )


if __name__ == "__main__":
    unittest.main()
