#!/usr/bin/env python3
"""Writes the cross-promotion game lists and their icons under assets/Resources/CrossPromotion/.

The studios and games are our own inventions. Each icon is a small 64x64 PNG: a two-colour
diagonal split with a light border, its colours derived from the bundle identifier, so every game
looks different and the files come out the same on every run. Run from anywhere:
    python3 game/ads/tools/make_cross_promotion.py
"""
import hashlib
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                    "assets", "Resources", "CrossPromotion")

# developer -> [(name, bundle id, app id)]
LISTS = {
    "KarnGames": [
        ("Sky Courier", "com.karngames.skycourier", "100201"),
        ("Harbour Tug", "com.karngames.harbourtug", "100202"),
        ("Dune Rally", "com.karngames.dunerally", "100203"),
    ],
    "Plum": [
        ("Plum Puzzle Garden", "com.plum.puzzlegarden", "200301"),
        ("Orchard Dash", "com.plum.orcharddash", "200302"),
        ("Jam Factory", "com.plum.jamfactory", "200303"),
    ],
    "OxenStudio": [
        ("Iron Plough", "com.oxenstudio.ironplough", "300401"),
        ("Canyon Freight", "com.oxenstudio.canyonfreight", "300402"),
        ("Night Tram", "com.oxenstudio.nighttram", "300403"),
    ],
    "RuneGames": [
        ("Rune Keeper", "com.runegames.runekeeper", "400501"),
        ("Stone Circle", "com.runegames.stonecircle", "400502"),
        ("Frost Forge", "com.runegames.frostforge", "400503"),
    ],
    "MistGames": [
        ("Lantern Marsh", "com.mistgames.lanternmarsh", "500601"),
        ("Fog Runner", "com.mistgames.fogrunner", "500602"),
        ("Moor Patrol", "com.mistgames.moorpatrol", "500603"),
    ],
}

SIZE = 64


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(bundle):
    h = hashlib.sha256(bundle.encode()).digest()
    a, b = (h[0], h[1], h[2]), (h[3], h[4], h[5])
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if x < 3 or y < 3 or x >= SIZE - 3 or y >= SIZE - 3:
                c = (235, 235, 235)
            else:
                c = a if x + y < SIZE else b
            row.extend(c)
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    for developer, games in LISTS.items():
        dev_dir = os.path.join(ROOT, "Developers")
        icon_dir = os.path.join(ROOT, "Icons", developer)
        os.makedirs(dev_dir, exist_ok=True)
        os.makedirs(icon_dir, exist_ok=True)
        lines = ['<?xml version="1.0" encoding="utf-8"?>', "<games>"]
        for name, bundle, app in games:
            lines += ["  <game>", f"    <name>{name}</name>", f"    <bundleid>{bundle}</bundleid>",
                      f"    <appid>{app}</appid>", "  </game>"]
            with open(os.path.join(icon_dir, bundle + ".png"), "wb") as f:
                f.write(icon(bundle))
        lines.append("</games>")
        with open(os.path.join(dev_dir, developer + ".xml"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
