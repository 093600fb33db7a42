#!/usr/bin/env python3
"""Draws the camera's placeholder picture and writes it as placeholder.png.

A 960 x 540 picture (scaled to the 1920 x 1080 frame when drawn): a dark
blue-to-violet background, a row of colour bars along the bottom, and a
stylised camera (body, lens rings, a diagonal "off" stroke) in the middle.
Standard library only, so anyone can regenerate it:

    python3 camera-extension/bundle/make-placeholder.py
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 960, 540
BARS = [(235, 235, 235), (235, 235, 16), (16, 235, 235), (16, 235, 16),
        (235, 16, 235), (235, 16, 16), (16, 16, 235)]


def background(x, y):
    t = y / (HEIGHT - 1)
    s = x / (WIDTH - 1)
    return (int(18 + 30 * s), int(22 + 10 * t), int(48 + 60 * t))


def inside_round_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y):
    bar_top = HEIGHT - 60
    if y >= bar_top:
        return BARS[x * len(BARS) // WIDTH]
    cx, cy = WIDTH // 2, HEIGHT // 2 - 20
    # the "off" stroke across the camera
    if abs((x - cx) - (y - cy) * 1.1) < 9 and abs(x - cx) < 190 and abs(y - cy) < 170:
        return (235, 80, 80)
    r = math.hypot(x - cx, y - cy)
    if r < 38:
        return (30, 40, 70)
    if r < 50:
        return (120, 170, 230)
    if r < 70:
        return (60, 70, 100)
    if r < 78:
        return (200, 210, 230)
    # body and viewfinder bump
    if inside_round_rect(x, y, cx - 150, cy - 95, cx + 150, cy + 95, 22):
        return (225, 228, 238)
    if inside_round_rect(x, y, cx - 60, cy - 125, cx + 20, cy - 90, 8):
        return (225, 228, 238)
    return background(x, y)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # filter: none
        for x in range(WIDTH):
            rows.extend(pixel(x, y))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
           + chunk(b"IEND", b""))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "placeholder.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
