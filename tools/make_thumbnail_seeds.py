#!/usr/bin/env python3
"""Writes the seed documents of the thumbnail reader's fuzz target (fuzz/seeds/thumbnail_doc_fuzz)."""
import pathlib
import struct

ROOT_TAG, THUMBNAIL_TAG = 0x706C654B, 0x66660001


def chunk(tag, body, children=b""):
    header = struct.pack("<IIII", tag, 1, 16 + len(body) + len(children), 16 + len(body))
    return header + body + children


def thumbnail(width, height):
    pixels = bytes((i * 37) & 255 for i in range(width * height * 4))
    return chunk(THUMBNAIL_TAG, struct.pack("<HH", width, height) + pixels)


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "seeds" / "thumbnail_doc_fuzz"
    folder.mkdir(parents=True, exist_ok=True)
    seeds = {
        "thumbnail_first.klp": thumbnail(8, 8) + chunk(0xED170001, b"\x01" * 12, chunk(0x3D010001, b"ab")),
        "thumbnail_after_items.klp": chunk(0xED170004, b"x" * 9, chunk(0x23010001, b"y" * 5)) + thumbnail(4, 3),
        "no_thumbnail.klp": chunk(0xED170002, b"z" * 7),
    }
    for name, children in seeds.items():
        (folder / name).write_bytes(chunk(ROOT_TAG, b"", children))


if __name__ == "__main__":
    main()
