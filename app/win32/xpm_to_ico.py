#!/usr/bin/env python3
"""Writes the application icon (32 x 32 pixels, 16 colours, 766 bytes) from its XPM picture.

    python3 app/win32/xpm_to_ico.py app/resources/dorvane.xpm app/win32/dorvane.ico

Every colour of the picture must be one of the 16 of the Windows palette, which the icon
carries; the colour "None" becomes a transparent pixel.
"""
import re
import struct
import sys

SIZE = 32

# The Windows 16-colour palette, in the order of its indices.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(text):
    """The picture as rows of palette indices, None for a transparent pixel."""
    strings = re.findall(r'"([^"]*)"', text)
    width, height, colour_count, chars_per_pixel = (int(n) for n in strings[0].split()[:4])
    if (width, height) != (SIZE, SIZE):
        raise ValueError(f"the picture is {width} x {height}, not {SIZE} x {SIZE}")
    colours = {}
    for line in strings[1:1 + colour_count]:
        key, words = line[:chars_per_pixel], line[chars_per_pixel:].split()
        if "c" not in words[:-1]:
            raise ValueError(f"colour {key!r} has no 'c' value")
        value = words[words.index("c") + 1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value) and int(value[1:], 16) in PALETTE:
            colours[key] = PALETTE.index(int(value[1:], 16))
        else:
            raise ValueError(f"colour {key!r} = {value} is not in the Windows 16-colour palette")
    rows = strings[1 + colour_count:1 + colour_count + height]
    if len(rows) != height or any(len(row) != width * chars_per_pixel for row in rows):
        raise ValueError("the pixel rows do not match the picture's size")
    return [[colours[row[i:i + chars_per_pixel]] for i in range(0, len(row), chars_per_pixel)] for row in rows]


def icon_bytes(pixels):
    colour_bits, mask_bits = bytearray(), bytearray()
    for row in reversed(pixels):  # a bitmap stores its bottom row first
        indices = [0 if p is None else p for p in row]
        colour_bits += bytes(indices[i] << 4 | indices[i + 1] for i in range(0, SIZE, 2))
        mask = 0
        for p in row:
            mask = mask << 1 | (p is None)
        mask_bits += mask.to_bytes(SIZE // 8, "big")
    palette = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0) for c in PALETTE)
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(colour_bits) + len(mask_bits), 0, 0,
                        len(PALETTE), 0) + palette + colour_bits + mask_bits
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, len(PALETTE), 0, 1, 4, len(image), 6 + 16)
    return header + entry + image


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], encoding="ascii") as source:
        data = icon_bytes(read_xpm(source.read()))
    assert len(data) == 766
    with open(argv[2], "wb") as target:
        target.write(data)


if __name__ == "__main__":
    main(sys.argv)
