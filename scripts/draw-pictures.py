#!/usr/bin/env python3
"""Draws the product's, the control library's and the notification list's
pictures and the alert sound. Each picture is drawn from shapes in unit
coordinates at its own pixel size (the "@2x" file is drawn, not scaled), with
4x4 supersampling for the edges. Run from the repository root; the outputs
are committed."""

import math
import struct
import wave
import zlib
from pathlib import Path

SAMPLES = 4


def rgba(hex_colour, alpha=255):
    hex_colour = hex_colour.lstrip("#")
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


# Shapes: functions of (x, y) in [0, 1] that say whether the point is inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, width):
    outer = rect(x0, y0, x1, y1)
    inner = rect(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        outer = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        inner = ((x - cx) / max(rx - width, 1e-6)) ** 2 + ((y - cy) / max(ry - width, 1e-6)) ** 2 <= 1
        return outer and not inner
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def render(size, layers):
    """layers: (shape, colour) pairs painted in order over transparency."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if shape((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size):
                            hits += 1
                if not hits:
                    continue
                cover = hits / (SAMPLES * SAMPLES) * colour[3] / 255.0
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    size_y = len(pixels)
    size_x = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size_x, size_y, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_png(path, size, layers):
    path.write_bytes(png_bytes(render(size, layers)))


def write_pair(folder, name, size, layers):
    write_png(folder / f"{name}.png", size, layers)
    write_png(folder / f"{name}@2x.png", size * 2, layers)


def ico_bytes(images):
    """An ICO of 32-bit BMP entries: BGRA rows bottom-up and an empty AND mask."""
    entries = []
    blobs = []
    for pixels in images:
        size = len(pixels)
        mask_row = ((size + 31) // 32) * 4
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
        blobs.append(header + colour + b"\x00" * (mask_row * size))
        entries.append(size)
    offset = 6 + 16 * len(images)
    directory = b""
    for size, blob in zip(entries, blobs):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(blobs)


def write_alert(path):
    rate = 22050
    frames = bytearray()
    total = int(rate * 0.4)
    for i in range(total):
        t = i / rate
        value = 0.0
        for frequency, start, length in ((880.0, 0.0, 0.18), (1318.5, 0.12, 0.28)):
            if start <= t < start + length:
                local = t - start
                envelope = min(1.0, local / 0.01) * math.exp(-local * 9.0)
                value += 0.35 * envelope * math.sin(2 * math.pi * frequency * local)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32767))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


PRIMARY = rgba("#3F66FF")
WHITE = rgba("#FFFFFF")
GREY = rgba("#6B7178")


def logo_layers():
    # A blue disc with two arrows pressing a bar together.
    return [
        (disc(0.5, 0.5, 0.47), PRIMARY),
        (polygon([(0.5, 0.44), (0.32, 0.22), (0.68, 0.22)]), WHITE),
        (polygon([(0.5, 0.56), (0.32, 0.78), (0.68, 0.78)]), WHITE),
        (rect(0.24, 0.47, 0.76, 0.53), WHITE),
    ]


def product(root):
    images = root / "app" / "images"
    write_pair(images, "application-logo", 60, logo_layers())
    write_pair(images, "message-box-logo", 48, logo_layers())
    (images / "application-icon.ico").write_bytes(
        ico_bytes([render(size, logo_layers()) for size in (16, 32, 48)]))

    # Tool and view icons.
    write_pair(images, "plus", 16, [(union(rect(0.44, 0.15, 0.56, 0.85), rect(0.15, 0.44, 0.85, 0.56)), WHITE)])
    write_pair(images, "one-screen", 20, [(frame(0.1, 0.2, 0.9, 0.8, 0.07), GREY)])
    write_pair(images, "split-screen", 20,
               [(union(frame(0.1, 0.2, 0.9, 0.8, 0.07), rect(0.47, 0.1, 0.53, 0.9)), GREY)])
    write_pair(images, "two-screens", 20,
               [(union(frame(0.05, 0.25, 0.47, 0.75, 0.07), frame(0.53, 0.25, 0.95, 0.75, 0.07)), GREY)])
    corners_out = union(
        rect(0.1, 0.1, 0.4, 0.17), rect(0.1, 0.1, 0.17, 0.4),
        rect(0.6, 0.1, 0.9, 0.17), rect(0.83, 0.1, 0.9, 0.4),
        rect(0.1, 0.83, 0.4, 0.9), rect(0.1, 0.6, 0.17, 0.9),
        rect(0.6, 0.83, 0.9, 0.9), rect(0.83, 0.6, 0.9, 0.9))
    write_pair(images, "full-screen", 20, [(corners_out, GREY)])
    corners_in = union(
        rect(0.1, 0.33, 0.4, 0.4), rect(0.33, 0.1, 0.4, 0.4),
        rect(0.6, 0.33, 0.9, 0.4), rect(0.6, 0.1, 0.67, 0.4),
        rect(0.1, 0.6, 0.4, 0.67), rect(0.33, 0.6, 0.4, 0.9),
        rect(0.6, 0.6, 0.9, 0.67), rect(0.6, 0.6, 0.67, 0.9))
    write_pair(images, "exit-full-screen", 20, [(corners_in, GREY)])
    page = polygon([(0.18, 0.05), (0.62, 0.05), (0.82, 0.25), (0.82, 0.95), (0.18, 0.95)])
    write_pair(images, "icon-pdf", 40, [
        (page, rgba("#E5483B")),
        (polygon([(0.62, 0.05), (0.62, 0.25), (0.82, 0.25)]), rgba("#F4A59E")),
        (union(rect(0.3, 0.55, 0.7, 0.6), rect(0.3, 0.66, 0.7, 0.71), rect(0.3, 0.77, 0.55, 0.82)), WHITE),
    ])

    # Row, menu and settings icons.
    write_pair(images, "bin", 16, [(union(rect(0.15, 0.18, 0.85, 0.27), rect(0.38, 0.08, 0.62, 0.18),
                                          minus(polygon([(0.22, 0.3), (0.78, 0.3), (0.72, 0.94), (0.28, 0.94)]),
                                                union(rect(0.36, 0.4, 0.44, 0.84), rect(0.56, 0.4, 0.64, 0.84)))),
                                    GREY)])
    write_pair(images, "folder", 16, [(union(polygon([(0.06, 0.2), (0.4, 0.2), (0.5, 0.3), (0.94, 0.3),
                                                      (0.94, 0.86), (0.06, 0.86)])), GREY)])
    write_pair(images, "more-vertical", 16,
               [(union(disc(0.5, 0.2, 0.09), disc(0.5, 0.5, 0.09), disc(0.5, 0.8, 0.09)), GREY)])
    write_pair(images, "filter", 16, [(polygon([(0.08, 0.14), (0.92, 0.14), (0.6, 0.52), (0.6, 0.9),
                                                (0.4, 0.78), (0.4, 0.52)]), GREY)])
    cog = minus(union(disc(0.5, 0.5, 0.32), rect(0.44, 0.06, 0.56, 0.94), rect(0.06, 0.44, 0.94, 0.56),
                      polygon([(0.14, 0.22), (0.22, 0.14), (0.86, 0.78), (0.78, 0.86)]),
                      polygon([(0.78, 0.14), (0.86, 0.22), (0.22, 0.86), (0.14, 0.78)])),
                disc(0.5, 0.5, 0.13))
    write_pair(images, "preferences", 20, [(cog, GREY)])
    write_pair(images, "feedback", 24, [(minus(union(rect(0.1, 0.15, 0.9, 0.7), polygon([(0.25, 0.68), (0.45, 0.68),
                                                                                         (0.25, 0.9)])),
                                               union(rect(0.24, 0.3, 0.76, 0.36), rect(0.24, 0.46, 0.6, 0.52))),
                                         PRIMARY)])
    arrows = union(rect(0.22, 0.46, 0.78, 0.54),
                   polygon([(0.06, 0.5), (0.3, 0.3), (0.3, 0.7)]),
                   polygon([(0.94, 0.5), (0.7, 0.3), (0.7, 0.7)]))
    write_pair(images, "arrow-right-left-24", 24, [(arrows, rgba("#36384A"))])
    # The empty list: a picture card with a plus badge.
    write_pair(images, "details-content-placeholder", 120, [
        (frame(0.12, 0.18, 0.78, 0.74, 0.03), rgba("#B9C4F5")),
        (polygon([(0.2, 0.66), (0.38, 0.42), (0.52, 0.58), (0.6, 0.5), (0.7, 0.66)]), rgba("#B9C4F5")),
        (disc(0.6, 0.32, 0.05), rgba("#B9C4F5")),
        (disc(0.76, 0.74, 0.16), PRIMARY),
        (union(rect(0.745, 0.66, 0.775, 0.82), rect(0.68, 0.725, 0.84, 0.755)), WHITE),
    ])

    write_alert(root / "app" / "audio" / "alert.wav")


def quilla(root):
    """The control library's arrows of the news player: a chevron each way."""
    images = root / "Quilla" / "Qml" / "images"
    ink = rgba("#36384A")
    right = polygon([(0.34, 0.14), (0.48, 0.14), (0.84, 0.5), (0.48, 0.86), (0.34, 0.86), (0.70, 0.5)])
    left = polygon([(0.66, 0.14), (0.52, 0.14), (0.16, 0.5), (0.52, 0.86), (0.66, 0.86), (0.30, 0.5)])
    write_pair(images, "normal-right-arrow", 16, [(right, ink)])
    write_pair(images, "normal-left-arrow", 16, [(left, ink)])


def notification(root):
    images = root / "notification" / "images"
    marks = {
        "status-globe": ("#2E9E6B", union(ring(0.5, 0.5, 0.3, 0.06), ellipse_ring(0.5, 0.5, 0.14, 0.3, 0.06),
                                          rect(0.2, 0.47, 0.8, 0.53))),
        "status-twitter": ("#1D9BF0", polygon([(0.28, 0.62), (0.5, 0.28), (0.72, 0.38), (0.56, 0.72)])),
        "status-youtube": ("#E53935", polygon([(0.4, 0.32), (0.7, 0.5), (0.4, 0.68)])),
        "status-reddit": ("#FF5722", union(disc(0.5, 0.56, 0.2), disc(0.66, 0.28, 0.06))),
        "status-facebook": ("#3B5BDB", union(rect(0.46, 0.3, 0.56, 0.78), rect(0.38, 0.46, 0.64, 0.54),
                                             rect(0.46, 0.26, 0.66, 0.33))),
    }
    for name, (colour, mark) in marks.items():
        write_pair(images, name, 24, [(disc(0.5, 0.5, 0.48), rgba(colour)), (mark, WHITE)])


def notification_kinds(root):
    """The kind icons of notification cards: one colour, tinted by the card."""
    images = root / "notification" / "images"
    ink = rgba("#000000")
    teeth = []
    for k in range(8):
        angle = k * math.pi / 4
        c, s = math.cos(angle), math.sin(angle)
        points = [(-0.07, -0.44), (0.07, -0.44), (0.07, -0.26), (-0.07, -0.26)]
        teeth.append(polygon([(0.5 + x * c - y * s, 0.5 + x * s + y * c) for x, y in points]))
    kinds = {
        "notification-error": union(ring(0.5, 0.5, 0.46, 0.09), rect(0.45, 0.24, 0.55, 0.6), disc(0.5, 0.72, 0.06)),
        "notification-web": union(ring(0.5, 0.5, 0.46, 0.08), ellipse_ring(0.5, 0.5, 0.2, 0.46, 0.08),
                                  rect(0.06, 0.46, 0.94, 0.54)),
        "notification-info": union(ring(0.5, 0.5, 0.46, 0.09), rect(0.45, 0.42, 0.55, 0.76), disc(0.5, 0.28, 0.06)),
        "notification-settings": minus(union(disc(0.5, 0.5, 0.3), *teeth), disc(0.5, 0.5, 0.13)),
        "notification-done": union(ring(0.5, 0.5, 0.46, 0.09),
                                   polygon([(0.27, 0.5), (0.34, 0.43), (0.45, 0.54), (0.67, 0.32), (0.74, 0.39),
                                            (0.45, 0.68)])),
    }
    for name, shape in kinds.items():
        write_pair(images, name, 20, [(shape, ink)])


if __name__ == "__main__":
    repository = Path(__file__).resolve().parent.parent
    product(repository)
    quilla(repository)
    notification(repository)
    notification_kinds(repository)
