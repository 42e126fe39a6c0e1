#!/usr/bin/env python3
"""Writes packaging/ironfold.png (and the Android launcher icon), the game's 256x256 icon: a steel-blue rounded tile with an
orange folded chevron (a robot's shoulder plates closing into a car's bonnet). Reproduces the
committed file byte for byte: python3 tools/make-icon.py"""
import os
import struct
import zlib

SIZE = 256


def inside_rounded(x, y, r=44, m=8):
    lo, hi = m, SIZE - 1 - m
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_chevron(x, y, top, thick):
    # A "V" pointing down: two bands meeting at the centre line.
    dx = abs(x - SIZE / 2)
    edge = top + dx * 0.75
    return edge <= y <= edge + thick and dx <= 88


def pixel(x, y):
    if not inside_rounded(x, y):
        return (0, 0, 0, 0)
    shade = int(40 + 50 * (1 - y / SIZE))
    colour = (shade, shade + 30, shade + 70, 255)
    if in_chevron(x, y, 70, 34):
        colour = (245, 150, 40, 255)
    elif in_chevron(x, y, 122, 34):
        colour = (200, 205, 215, 255)
    return colour


def main():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            rows.extend(pixel(x, y))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for out in ("packaging/ironfold.png", "android/app/src/main/res/mipmap-xxxhdpi/ic_launcher.png"):
        path = os.path.join(root, out)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


if __name__ == "__main__":
    main()
