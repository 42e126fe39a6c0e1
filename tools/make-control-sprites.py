#!/usr/bin/env python3
"""Writes the on-screen control sprites (white, tinted by the widgets' colours) into
assets/Resources/Controls/. Plain zlib PNGs with fixed settings, so a rerun reproduces the files
byte for byte."""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources", "Controls")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def coverage(r, inner, outer):
    """How much of a pixel at distance r from the centre lies in the ring inner..outer (soft 1 px edge)."""
    a = min(1.0, max(0.0, outer - r + 0.5))
    b = 1.0 if inner <= 0 else min(1.0, max(0.0, r - inner + 0.5))
    return a * b


def image(alpha_of):
    rows = []
    c = (SIZE - 1) / 2.0
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            r = math.hypot(x - c, y - c)
            a = max(0.0, min(1.0, alpha_of(r)))
            row += [255, 255, 255, int(round(a * 255))]
        rows.append(row)
    return rows


R = SIZE / 2.0 - 1.0
SPRITES = {
    # Stick base: a faint disc inside a bright rim.
    "StickBase": lambda r: 0.35 * coverage(r, 0, R - 6) + coverage(r, R - 6, R),
    # Knob and round buttons: a solid disc with a lighter rim.
    "Disc": lambda r: coverage(r, 0, R),
    # The "in use" mark of a two-state button: a ring just inside the button's edge.
    "Ring": lambda r: coverage(r, R - 10, R),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, fn in SPRITES.items():
        png(os.path.join(OUT, name + ".png"), image(fn))
