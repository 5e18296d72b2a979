#!/usr/bin/env python3
"""Every sprite module names a texture the content build draws and its images lie inside that
texture; a module that draws from a texture page draws from the pictures placed there, each image
inside one picture, never in a border or a neighbour. A picture that lives on a page is named by
its modules only through the page, and every texture by one plain path, so that its sprites share
one texture with the rest of the run."""

import argparse
import os
import posixpath
import re
import sys
import xml.etree.ElementTree as ET

def read_csv_rows(path):
    """The data rows of a content description: comments, blank lines and the header skipped."""
    rows = []
    header = True
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            if header:
                header = False
                continue
            rows.append([field.strip() for field in line.split(",")])
    return rows


def picture_sizes(assets):
    """Texture path -> (width, height) of every picture the image descriptions draw."""
    sizes = {}
    texture_root = os.path.join(assets, "Texture")
    for name in sorted(os.listdir(texture_root)):
        description = os.path.join(texture_root, name, "images.csv")
        if os.path.isfile(description):
            for row in read_csv_rows(description):
                sizes[row[0]] = (int(row[2]), int(row[3]))
    return sizes


def read_pages(assets):
    """Page path -> {"size": (w, h), "pictures": {picture: (x, y)}} from the page list."""
    pages = {}
    path = os.path.join(assets, "Texture", "Pages", "pages.csv")
    if not os.path.isfile(path):
        return pages
    for page, width, height, picture, x, y in read_csv_rows(path):
        entry = pages.setdefault(page, {"size": (int(width), int(height)), "pictures": {}})
        entry["pictures"][picture] = (int(x), int(y))
    return pages


def read_module(path):
    """(texture path or None, [(name, x, y, w, h)]) of a module: the texture its images draw from."""
    with open(path, encoding="utf-8") as source:
        text = re.sub(r"<\?xml[^>]*\?>", "", source.read())
    root = ET.fromstring("<Module>" + text + "</Module>")
    textures = []
    index = 0
    tex_list = root.find("SCTexList")
    if tex_list is not None:
        index = int(tex_list.get("SCTexIndex", "0"))
        textures = [tex.get("Path", "") + tex.get("File", "") for tex in tex_list]
    image_list = root.find("ImageList")
    images = []
    if image_list is not None:
        if image_list.get("TextureFile"):
            textures.append(image_list.get("TexturePath", "") + image_list.get("TextureFile"))
            index = len(textures) - 1
        for image in image_list.iter("Image"):
            rect = tuple(int(image.get(key, "0")) for key in ("SrcX", "SrcY", "SrcW", "SrcH"))
            images.append((image.get("Name", image.get("ID", "?")),) + rect)
    texture = textures[index] if index < len(textures) and textures[index] else None
    return texture, images


def inside(rect, box):
    x, y, w, h = rect
    bx, by, bw, bh = box
    return w > 0 and h > 0 and x >= bx and y >= by and x + w <= bx + bw and y + h <= by + bh


def module_faults(assets):
    sizes = picture_sizes(assets)
    pages = read_pages(assets)
    paged = {picture: page for page, entry in pages.items() for picture in entry["pictures"]}
    faults = []
    for parent, folders, names in os.walk(assets):
        folders.sort()
        for name in sorted(names):
            if not name.endswith(".npModule"):
                continue
            path = os.path.join(parent, name)
            rel = os.path.relpath(path, assets)
            texture, images = read_module(path)
            if texture is None:
                continue
            # The texture table keys textures by the path as written: another spelling of a page
            # would load it a second time, as a texture of its own.
            if posixpath.normpath(texture) != texture or texture.startswith("./"):
                faults.append(f"{rel}: names {texture}, a path spelled otherwise than plainly")
                continue
            if texture in paged:
                faults.append(f"{rel}: names {texture}, which lives on {paged[texture]}")
                continue
            page = pages.get(texture)
            if page is not None:
                boxes = [
                    (picture, (x, y) + sizes[picture])
                    for picture, (x, y) in page["pictures"].items()
                    if picture in sizes
                ]
                for image, *rect in images:
                    if not any(inside(rect, box) for _, box in boxes):
                        faults.append(f"{rel}: image {image} {tuple(rect)} lies in no picture of {texture}")
                continue
            if texture not in sizes:
                faults.append(f"{rel}: names {texture}, which no images.csv draws and no page holds")
                continue
            width, height = sizes[texture]
            for image, *rect in images:
                if not inside(rect, (0, 0, width, height)):
                    faults.append(f"{rel}: image {image} {tuple(rect)} leaves {texture} ({width} x {height})")
    return faults


def page_faults(assets):
    """Pictures a page names that no description draws (imagegen checks the placements)."""
    sizes = picture_sizes(assets)
    return [
        f"Texture/Pages/pages.csv: {page} places {picture}, which no images.csv draws"
        for page, entry in read_pages(assets).items()
        for picture in entry["pictures"]
        if picture not in sizes
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args()
    assets = os.path.join(args.root, "assets")
    faults = page_faults(assets) + module_faults(assets)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
