#!/usr/bin/env python3
"""Writes the seed corpora of the harnesses under fuzz/corpus/<harness>/.

Text seeds are written directly; image seeds are drawn here and encoded with
Debian's cjpeg (libjpeg-turbo-progs) and heif-enc (libheif-examples); PDF
seeds are written by hand. Run from anywhere: python3 fuzz/make_corpus.py
"""
import os
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(harness, name, data):
    folder = os.path.join(ROOT, harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def gradient_rows(width, height):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(((x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1), 128))
    return bytes(rows)


def ppm(width, height):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes(((x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1), 64))
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels)


def run_tool(arguments, input_bytes=None):
    return subprocess.run(arguments, input=input_bytes, stdout=subprocess.PIPE, check=True).stdout


def url_seeds():
    seeds = {
        "full.txt": "http://user:pw@example.org:8080/a/b/../c.html?x=1&y&z=#frag",
        "relative.txt": "../x/./y?q=1",
        "network-path.txt": "//host/p",
        "query-forms.txt": "x://h/?a=1&b&=3&c=1=2;a=9",
        "spaces.txt": "  http://example.org/a b  ",
        "ipv6.txt": "https://[::1]:443/p?q#f",
        "file.txt": "file:///C:/data/x.bin",
        "non-ascii.txt": "/\u00e9t\u00e9?q=\u20ac",
        "two-schemes.txt": "http://a/?next=http://b/",
        "long-location-30k.txt": "http://127.0.0.1/next?q=" + "a" * 30000,
        "long-data-30k.txt": "data:image/png;base64," + "QUJD" * 7500,
    }
    for name, text in seeds.items():
        write("url", name, text)


def header_seeds():
    seeds = {
        "set-cookie.txt": "sid=abc; Path=/; HttpOnly",
        "cookie-delete.txt": "sid=\"\"; Max-Age=0",
        "cookie-lines.txt": "a=1;\nb=2; Path=/\n  name = v;\na=;",
        "cookie-string.txt": "a=1; b=2; c",
        "content-range.txt": "bytes 0-1023/4096",
        "content-range-star.txt": "bytes */4096",
        "content-range-prefix.txt": "x bytes 1-2/3",
        "number.txt": "0012345",
        "location.txt": "https://example.org/p?x=%20y+z",
        "set-cookie-30k.txt": "a=" + "x" * 30000 + ";",
        "content-range-30k.txt": "bytes 0-1/" + "7" * 30000,
        "location-non-ascii-30k.txt": "/next?q=" + "\u00e9" * 15000,
    }
    for name, text in seeds.items():
        write("http_headers", name, text)


def text_seeds():
    seeds = {
        "entities.txt": "&amp;&lt;&gt;&quot;&AElig;&euro;&#65;&#x41;&#0x42;&unknown;",
        "surrogates.txt": "&#xD83D;&#xDE00; &#x110000; &#xFFFFFFFFF;",
        "escapes.txt": "\\x41\\x4a\\n\\\\\\/\\\"\\u00e9",
        "hosts.txt": "http://www.example.org/a/b.html",
        "mobile.txt": "https://m.example.org/",
        "protocol-relative.txt": "//cdn.example.org/x.js",
        "lists.txt": "  a, b,,c;d & e ;; ",
        "long-entity-30k.txt": "&#" + "9" * 30000 + ";",
        "long-name-30k.txt": "&" + "a" * 30000 + ";",
        "long-href-100k.txt": "https://" + "a" * 100000,
    }
    for name, text in seeds.items():
        write("text_helpers", name, text)


def emoji_seeds():
    seeds = {
        "plain.txt": "hello \U0001F600 world",
        "heart.txt": "\u2764 \u2764\ufe0f",
        "flag.txt": "\U0001F1E9\U0001F1EA",
        "skin-tone.txt": "\U0001F44D\U0001F3FD",
        "family.txt": "\U0001F468\u200d\U0001F469\u200d\U0001F467",
        "emoticons.txt": ":-) ;) <3 :D",
        "keycap.txt": "1\ufe0f\u20e3 #\u20e3",
    }
    for name, text in seeds.items():
        write("emoji_split", name, text)
    write("emoji_split", "malformed.bin", b"\xf0\x9f\x98 \x80\xff \xf0\x9f\x98\x80")
    write("emoji_split", "not-utf8-name.bin", b"photo-\xff\xfe-\xe9t\xe9.jpg")


def heif_grid(heif, rows, columns, grid_size, declared, tile):
    """A HEIF whose primary image is a grid of the one coded picture of `heif`."""
    def box(kind, body):
        return struct.pack(">I", len(body) + 8) + kind + body
    def full_box(kind, version, flags, body):
        return box(kind, struct.pack(">I", (version << 24) | flags) + body)
    def find_box(kind):
        at = heif.index(kind) - 4
        return heif[at:at + struct.unpack(">I", heif[at:at + 4])[0]]
    hvcc = find_box(b"hvcC")
    coded = find_box(b"mdat")[8:]
    tiles = rows * columns
    wide = max(grid_size) > 0xFFFF
    descriptor = struct.pack(">BBBB", 0, 1 if wide else 0, rows - 1, columns - 1)
    descriptor += struct.pack(">II" if wide else ">HH", *grid_size)
    def ispe(size):
        return full_box(b"ispe", 0, 0, struct.pack(">II", *size))
    def meta(coded_offset):
        infe = full_box(b"infe", 2, 0, struct.pack(">HH", 1, 0) + b"grid\0")
        infe += b"".join(full_box(b"infe", 2, 1, struct.pack(">HH", 2 + t, 0) + b"hvc1\0") for t in range(tiles))
        dimg = struct.pack(">HH", 1, tiles) + b"".join(struct.pack(">H", 2 + t) for t in range(tiles))
        ipma = struct.pack(">IHBB", tiles + 1, 1, 1, 3)
        ipma += b"".join(struct.pack(">HBBB", 2 + t, 2, 0x81, 2) for t in range(tiles))
        iloc = struct.pack(">BBHHHHHII", 0x44, 0, tiles + 1, 1, 1, 0, 1, 0, len(descriptor))
        iloc += b"".join(struct.pack(">HHHHII", 2 + t, 0, 0, 1, coded_offset, len(coded)) for t in range(tiles))
        body = (full_box(b"hdlr", 0, 0, b"\0" * 4 + b"pict" + b"\0" * 13)
                + full_box(b"pitm", 0, 0, struct.pack(">H", 1))
                + full_box(b"iinf", 0, 0, struct.pack(">H", tiles + 1) + infe)
                + full_box(b"iref", 0, 0, box(b"dimg", dimg))
                + box(b"iprp", box(b"ipco", hvcc + ispe(tile) + ispe(declared)) + full_box(b"ipma", 0, 0, ipma))
                + full_box(b"iloc", 1, 0, iloc) + box(b"idat", descriptor))
        return full_box(b"meta", 0, 0, body)
    ftyp = box(b"ftyp", b"heic" + b"\0" * 4 + b"mif1heic")
    offset = len(ftyp) + len(meta(0)) + 8
    return ftyp + meta(offset) + box(b"mdat", coded)


def image_seeds():
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "gradient.png")
        with open(source, "wb") as out:
            out.write(png(16, 12, gradient_rows(16, 12)))
        jpeg = run_tool(["cjpeg", "-quality", "80"], ppm(16, 12))
        heif = os.path.join(scratch, "gradient.heic")
        subprocess.run(["heif-enc", "-q", "50", "-o", heif, source], stdout=subprocess.DEVNULL, check=True)
        with open(source, "rb") as f:
            png_bytes = f.read()
        with open(heif, "rb") as f:
            heif_bytes = f.read()
    # The first byte picks the decoder: 0 JPEG, 1 PNG, 2 HEIF.
    write("image_route", "jpeg.bin", b"\x00" + jpeg)
    write("image_route", "png.bin", b"\x01" + png_bytes)
    write("image_route", "heif.bin", b"\x02" + heif_bytes)
    # Grids: four tiles of the picture, and one whose descriptor claims far
    # more than the image declares.
    write("image_route", "heif-grid.bin", b"\x02" + heif_grid(heif_bytes, 2, 2, (30, 20), (30, 20), (16, 12)))
    write("image_route", "heif-grid-bomb.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (26482, 26980), (16, 12), (16, 12)))
    write("image_route", "png-truncated.bin", b"\x01" + png_bytes[: len(png_bytes) // 2])
    # Decompression bomb: 20000 x 20000 pixels of zeros in a few kilobytes.
    width = height = 20000
    row = b"\x00" + b"\x00" * (width * 3)
    compressor = zlib.compressobj(9)
    idat = b"".join(compressor.compress(row) for _ in range(64)) + compressor.flush()
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    bomb = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
    write("image_route", "png-bomb.bin", b"\x01" + bomb)
    # A JPEG header claiming 65500 x 65500.
    big = bytearray(jpeg)
    marker = big.find(b"\xff\xc0")
    if marker >= 0:
        big[marker + 5:marker + 9] = struct.pack(">HH", 65500, 65500)
    write("image_route", "jpeg-huge-dimensions.bin", b"\x00" + bytes(big))
    return jpeg


def pdf(objects):
    """A PDF of the numbered objects (bytes), with a correct cross-reference table."""
    body = b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n"
    offsets = []
    for number, content in enumerate(objects, start=1):
        offsets.append(len(body))
        body += b"%d 0 obj\n" % number + content + b"\nendobj\n"
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        body += b"%010d 00000 n \n" % offset
    body += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return body


def image_page(image_stream):
    return [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 150] /Resources << /XObject << /Im1 4 0 R >> >>"
        b" /Contents 5 0 R >>",
        image_stream,
        b"<< /Length 31 >>\nstream\nq 200 0 0 150 0 0 cm /Im1 Do Q\nendstream",
    ]


def pdf_seeds(jpeg):
    dct = (b"<< /Type /XObject /Subtype /Image /Width 16 /Height 12 /ColorSpace /DeviceRGB /BitsPerComponent 8"
           b" /Filter /DCTDecode /Length %d >>\nstream\n" % len(jpeg) + jpeg + b"\nendstream")
    write("pdf_route", "dct-image.pdf", pdf(image_page(dct)))
    raw = zlib.compress(ppm(16, 12).split(b"255\n", 1)[1])
    flate = (b"<< /Type /XObject /Subtype /Image /Width 16 /Height 12 /ColorSpace /DeviceRGB /BitsPerComponent 8"
             b" /Filter /FlateDecode /Length %d >>\nstream\n" % len(raw) + raw + b"\nendstream")
    write("pdf_route", "flate-image.pdf", pdf(image_page(flate)))
    # A Flate image whose stream inflates to far more than its size claims.
    bomb_data = zlib.compress(b"\x00" * (64 << 20), 9)
    bomb = (b"<< /Type /XObject /Subtype /Image /Width 8000 /Height 8000 /ColorSpace /DeviceRGB"
            b" /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % len(bomb_data) + bomb_data
            + b"\nendstream")
    write("pdf_route", "flate-bomb.pdf", pdf(image_page(bomb)))
    whole = pdf(image_page(dct))
    write("pdf_route", "truncated.pdf", whole[: len(whole) // 2])
    write("pdf_route", "not-a-pdf.pdf", b"GIF89a\x01\x00\x01\x00")


def main():
    url_seeds()
    header_seeds()
    text_seeds()
    emoji_seeds()
    jpeg = image_seeds()
    pdf_seeds(jpeg)


if __name__ == "__main__":
    main()
