#!/usr/bin/env python3
"""A per-language sprite frame shows a different picture in each language. Layouts and list-row
templates that use one as an ordinary picture (an avatar placeholder, a medal) show one language's
art to everybody else; this walk names each such use."""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

FRAME_REF = re.compile(r'<Frame\s+Resfile="(\d+)"\s+Frameid="(\d+)"\s*/>')
META = re.compile(r'<Meta\s+Guid="(\d+)"\s+Path="([^"]*)"\s+File="([^"]*)"\s*/>')


def sprite_files(assets):
    with open(os.path.join(assets, "Sprite", "2DSResource.meta"), encoding="utf-8") as meta:
        for guid, path, name in META.findall(meta.read()):
            if name.endswith(".npSprite"):
                yield guid, os.path.join(assets, path, name)


def per_language_frames(assets):
    found = set()
    for guid, path in sprite_files(assets):
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as sprite:
            text = re.sub(r"<\?xml[^>]*\?>", "", sprite.read())
        root = ET.fromstring("<Sprite>" + text + "</Sprite>")
        for frame in root.iter("Frame"):
            flag = frame.find("MulLanguage")
            if flag is not None and (flag.text or "").strip().lower() == "true":
                found.add((guid, frame.get("ID")))
    return found


def plain_uses(assets, frames):
    uses = []
    for folder in ("Layout", os.path.join("GUI", "Template")):
        top = os.path.join(assets, folder)
        for parent, _, names in os.walk(top):
            for name in sorted(names):
                path = os.path.join(parent, name)
                rel = os.path.relpath(path, assets)
                if not name.endswith((".npLayout", ".xml")):
                    continue
                with open(path, encoding="utf-8") as layout:
                    for number, line in enumerate(layout, 1):
                        for guid, frame in FRAME_REF.findall(line):
                            if (guid, frame) in frames:
                                uses.append(f"{rel}:{number}: sprite {guid} frame {frame} changes with the language")
    return uses


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args()
    assets = os.path.join(args.root, "assets")
    uses = plain_uses(assets, per_language_frames(assets))
    for use in uses:
        print(use)
    return 1 if uses else 0


if __name__ == "__main__":
    sys.exit(main())
