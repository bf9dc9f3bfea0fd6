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
        "content-range-suffix.txt": "bytes 0-9/10 garbage",
        "content-range-upper.txt": " BYTES 0-9/10\t",
        "content-range-unknown-total.txt": "bytes 0-9/*",
        "content-length-list.txt": "10, 10,010",
        "number.txt": "0012345",
        "location.txt": "https://example.org/p?x=%20y+z",
        "set-cookie-30k.txt": "a=" + "x" * 30000 + ";",
        "content-range-30k.txt": "bytes 0-1/" + "7" * 30000,
        "location-non-ascii-30k.txt": "/next?q=" + "\u00e9" * 15000,
        "token-list.txt": " identity, GZIP ,, chunked,",
        "token-list-unreadable.txt": "identity;gzip",
        "token-list-30k.txt": "gzip, " * 5000,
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


def box(kind, body):
    return struct.pack(">I", len(body) + 8) + kind + body


def full_box(kind, version, flags, body):
    return box(kind, struct.pack(">I", (version << 24) | flags) + body)


def find_box(data, kind):
    at = data.index(kind) - 4
    return data[at:at + struct.unpack(">I", data[at:at + 4])[0]]


def hvcc_units(hvcc):
    """The NAL units of an 'hvcC' box, after its 22 bytes of settings."""
    units = []
    at = 8 + 22
    count = hvcc[at]
    at += 1
    for _ in range(count):
        kind, number = hvcc[at], struct.unpack(">H", hvcc[at + 1:at + 3])[0]
        at += 3
        for _ in range(number):
            length = struct.unpack(">H", hvcc[at:at + 2])[0]
            units.append((kind, hvcc[at + 2:at + 2 + length]))
            at += 2 + length
    return units


def sps_coding(heif, width, height):
    """The sequence parameter set of `heif` (one sub-layer) naming width x height as the coded size."""
    nal = next(unit for _, unit in hvcc_units(find_box(heif, b"hvcC")) if (unit[0] >> 1) & 0x3F == 33)
    payload, zeros = bytearray(), 0
    for byte in nal[2:]:
        if zeros >= 2 and byte == 3:
            zeros = 0
            continue
        payload.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    bits = "".join(format(byte, "08b") for byte in payload)
    def golomb(at):
        zeros = 0
        while bits[at + zeros] == "0":
            zeros += 1
        return int(bits[at + zeros:at + 2 * zeros + 1], 2) - 1, at + 2 * zeros + 1
    at = 8 + 96
    _, at = golomb(at)
    chroma, at = golomb(at)
    at += 1 if chroma == 3 else 0
    start = at
    _, at = golomb(at)
    _, at = golomb(at)
    def code(value):
        written = format(value + 1, "b")
        return "0" * (len(written) - 1) + written
    out = bits[:start] + code(width) + code(height) + bits[at:bits.rindex("1")] + "1"
    out += "0" * (-len(out) % 8)
    raw = bytes(int(out[i:i + 8], 2) for i in range(0, len(out), 8))
    escaped, zeros = bytearray(), 0
    for byte in raw:
        if zeros >= 2 and byte <= 3:
            escaped.append(3)
            zeros = 0
        escaped.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return nal[:2] + bytes(escaped)


def heif_picture(heif, declared, sps=None, sps_in_data=False, sps_copies=1, associations=1, extents=1,
                 empty_units=0):
    """A HEIF of the one coded picture of `heif`, its sequence parameter set
    replaced by `sps` in the codec configuration or put before the coded data.
    The configuration may list its parameter set `sps_copies` times, the
    picture be associated with it `associations` times, and be located
    through `extents` extents each to the end of the file, `empty_units`
    NAL units of no bytes after the coded data."""
    hvcc = find_box(heif, b"hvcC")
    units = hvcc_units(hvcc)
    if sps is not None and not sps_in_data:
        units = [(kind, sps if (unit[0] >> 1) & 0x3F == 33 else unit) for kind, unit in units]
    def array(kind, unit):
        copies = sps_copies if (unit[0] >> 1) & 0x3F == 33 else 1
        return struct.pack(">BH", kind, copies) + (struct.pack(">H", len(unit)) + unit) * copies
    hvcc = box(b"hvcC", hvcc[8:30] + bytes([len(units)]) + b"".join(array(kind, unit) for kind, unit in units))
    coded = find_box(heif, b"mdat")[8:]
    if sps is not None and sps_in_data:
        coded = struct.pack(">I", len(sps)) + sps + coded
    coded += b"\0\0\0\0" * empty_units
    further = [min(255, associations - 1 - at) for at in range(0, associations - 1, 255)]
    ipma = struct.pack(">IHBBB", 1 + len(further), 1, 2, 0x81, 2)
    ipma += b"".join(struct.pack(">HB", 1, count) + b"\x81" * count for count in further)
    def meta(coded_offset):
        located = (struct.pack(">II", coded_offset, len(coded)) if extents == 1
                   else struct.pack(">II", coded_offset, 0) * extents)
        body = (full_box(b"hdlr", 0, 0, b"\0" * 4 + b"pict" + b"\0" * 13)
                + full_box(b"pitm", 0, 0, struct.pack(">H", 1))
                + full_box(b"iinf", 0, 0, struct.pack(">H", 1) + full_box(b"infe", 2, 0, struct.pack(">HH", 1, 0) + b"hvc1\0"))
                + box(b"iprp", box(b"ipco", hvcc + full_box(b"ispe", 0, 0, struct.pack(">II", *declared)))
                      + full_box(b"ipma", 0, 0, ipma))
                + full_box(b"iloc", 1, 0, struct.pack(">BBHHHHH", 0x44, 0, 1, 1, 0, 0, extents) + located))
        return full_box(b"meta", 0, 0, body)
    ftyp = box(b"ftyp", b"heic" + b"\0" * 4 + b"mif1heic")
    offset = len(ftyp) + len(meta(0)) + 8
    return ftyp + meta(offset) + box(b"mdat", coded)


def heif_grid(heif, rows, columns, grid_size, declared, tile, descriptor_in_mdat=False, derived=b"grid",
              tile_type=b"hvc1", first_reference=None, plain_meta=None):
    """A HEIF whose primary image is a grid of the one coded picture of `heif`,
    its descriptor in 'idat' or after the tiles in 'mdat'; or an overlay
    ('iovl') or identity ('iden') of it. The tiles may be of another type,
    and the first reference name `first_reference` instead. Another 'meta'
    box, of the coded picture alone, may come "before" or "after" its own."""
    hvcc = find_box(heif, b"hvcC")
    coded = find_box(heif, b"mdat")[8:]
    tiles = rows * columns
    wide = max(grid_size) > 0xFFFF
    if derived == b"iovl":
        descriptor = struct.pack(">BB", 0, 1 if wide else 0) + b"\0" * 8
        descriptor += struct.pack(">II" if wide else ">HH", *grid_size) + (b"\0" * (8 if wide else 4)) * tiles
    else:
        descriptor = struct.pack(">BBBB", 0, 1 if wide else 0, rows - 1, columns - 1)
        descriptor += struct.pack(">II" if wide else ">HH", *grid_size)
    def ispe(size):
        return full_box(b"ispe", 0, 0, struct.pack(">II", *size))
    def meta(coded_offset):
        infe = full_box(b"infe", 2, 0, struct.pack(">HH", 1, 0) + derived + b"\0")
        infe += b"".join(full_box(b"infe", 2, 1, struct.pack(">HH", 2 + t, 0) + tile_type + b"\0") for t in range(tiles))
        references = [2 + t for t in range(tiles)]
        if first_reference is not None:
            references[0] = first_reference
        dimg = struct.pack(">HH", 1, tiles) + b"".join(struct.pack(">H", r) for r in references)
        ipma = struct.pack(">IHBB", tiles + 1, 1, 1, 3)
        ipma += b"".join(struct.pack(">HBBB", 2 + t, 2, 0x81, 2) for t in range(tiles))
        if descriptor_in_mdat:
            iloc = struct.pack(">BBHHHHHII", 0x44, 0, tiles + 1, 1, 0, 0, 1, coded_offset + len(coded), len(descriptor))
        else:
            iloc = struct.pack(">BBHHHHHII", 0x44, 0, tiles + 1, 1, 1, 0, 1, 0, len(descriptor))
        iloc += b"".join(struct.pack(">HHHHII", 2 + t, 0, 0, 1, coded_offset, len(coded)) for t in range(tiles))
        body = (full_box(b"hdlr", 0, 0, b"\0" * 4 + b"pict" + b"\0" * 13)
                + full_box(b"pitm", 0, 0, struct.pack(">H", 1))
                + full_box(b"iinf", 0, 0, struct.pack(">H", tiles + 1) + infe)
                + full_box(b"iref", 0, 0, box(b"dimg", dimg))
                + box(b"iprp", box(b"ipco", hvcc + ispe(tile) + ispe(declared)) + full_box(b"ipma", 0, 0, ipma))
                + full_box(b"iloc", 1, 0, iloc) + (b"" if descriptor_in_mdat else box(b"idat", descriptor)))
        return full_box(b"meta", 0, 0, body)
    def plain(coded_offset):
        body = (full_box(b"hdlr", 0, 0, b"\0" * 4 + b"pict" + b"\0" * 13)
                + full_box(b"pitm", 0, 0, struct.pack(">H", 1))
                + full_box(b"iinf", 0, 0, struct.pack(">H", 1) + full_box(b"infe", 2, 0, struct.pack(">HH", 1, 0) + b"hvc1\0"))
                + box(b"iprp", box(b"ipco", hvcc + ispe(tile)) + full_box(b"ipma", 0, 0, struct.pack(">IHBBB", 1, 1, 2, 0x81, 2)))
                + full_box(b"iloc", 1, 0, struct.pack(">BBHHHHHII", 0x44, 0, 1, 1, 0, 0, 1, coded_offset, len(coded))))
        return full_box(b"meta", 0, 0, body)
    def metas(coded_offset):
        return ((plain(coded_offset) if plain_meta == "before" else b"") + meta(coded_offset)
                + (plain(coded_offset) if plain_meta == "after" else b""))
    ftyp = box(b"ftyp", b"heic" + b"\0" * 4 + b"mif1heic")
    offset = len(ftyp) + len(metas(0)) + 8
    return ftyp + metas(offset) + box(b"mdat", coded + (descriptor if descriptor_in_mdat else b""))


def heif_sequence(heif, cut_short=0):
    """`heif` made an image sequence: msf1 in place of its first compatible
    brand and a movie box after it whose track holds pictures, stating
    cut_short bytes more than it holds."""
    handler = full_box(b"hdlr", 0, 0, b"\0" * 4 + b"pict" + b"\0" * 13)
    track = box(b"trak", full_box(b"tkhd", 0, 3, b"\0" * 92) + box(b"mdia", handler))
    moov = box(b"moov", full_box(b"mvhd", 0, 0, b"\0" * 96) + track)
    moov = struct.pack(">I", len(moov) + cut_short) + moov[4:]
    return heif[:16] + b"msf1" + heif[20:] + moov


def av1_coded_as(avif, declared):
    """The AVIF with its spatial extent patched to declare `declared`; its
    sequence header still names the coded size."""
    at = avif.index(b"ispe") + 8
    return avif[:at] + struct.pack(">II", *declared) + avif[at + 8:]


def avif_seeds(source):
    with tempfile.TemporaryDirectory() as scratch:
        avif = os.path.join(scratch, "gradient.avif")
        subprocess.run(["heif-enc", "-A", "-q", "50", "-o", avif, source], stdout=subprocess.DEVNULL, check=True)
        with open(avif, "rb") as f:
            avif_bytes = f.read()
    # An AV1 picture, and the same declaring less than its sequence header codes.
    write("image_route", "heif-av1.bin", b"\x02" + avif_bytes)
    write("image_route", "heif-av1-declared-smaller.bin", b"\x02" + av1_coded_as(avif_bytes, (4, 4)))


def image_seeds():
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "gradient.png")
        with open(source, "wb") as out:
            out.write(png(16, 12, gradient_rows(16, 12)))
        jpeg = run_tool(["cjpeg", "-quality", "80"], ppm(16, 12))
        heif = os.path.join(scratch, "gradient.heic")
        subprocess.run(["heif-enc", "-q", "50", "-o", heif, source], stdout=subprocess.DEVNULL, check=True)
        avif_seeds(source)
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
    # The descriptor after the tile in 'mdat'; coded sizes past the declared one,
    # in the codec configuration and in the coded data; a parameter set cut short.
    write("image_route", "heif-grid-mdat.bin",
          b"\x02" + heif_grid(heif_bytes, 2, 2, (30, 20), (30, 20), (16, 12), descriptor_in_mdat=True))
    write("image_route", "heif-grid-mdat-bomb.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (26482, 26980), (16, 12), (16, 12), descriptor_in_mdat=True))
    write("image_route", "heif-coded-bomb.bin", b"\x02" + heif_picture(heif_bytes, (16, 12), sps_coding(heif_bytes, 24000, 24000)))
    write("image_route", "heif-coded-in-data.bin",
          b"\x02" + heif_picture(heif_bytes, (16, 12), sps_coding(heif_bytes, 2048, 2048), sps_in_data=True))
    write("image_route", "heif-coded-cut-short.bin", b"\x02" + heif_picture(heif_bytes, (16, 12), sps_coding(heif_bytes, 64, 64)[:9]))
    # Derived images: an overlay and an identity of the picture; an overlay
    # naming an absent item, an identity of an item of unknown type.
    write("image_route", "heif-overlay.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (16, 12), (16, 12), (16, 12), derived=b"iovl"))
    write("image_route", "heif-identity.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (16, 12), (16, 12), (16, 12), derived=b"iden"))
    write("image_route", "heif-overlay-absent.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (16, 12), (16, 12), (16, 12), derived=b"iovl", first_reference=9))
    write("image_route", "heif-identity-unknown.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (16, 12), (16, 12), (16, 12), derived=b"iden", tile_type=b"zzzz"))
    # A plain picture's 'meta' box before the grid bomb's, and after it: libheif takes the last.
    write("image_route", "heif-two-metas.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (26482, 26980), (16, 12), (16, 12), plain_meta="before"))
    write("image_route", "heif-two-metas-grid-first.bin",
          b"\x02" + heif_grid(heif_bytes, 1, 1, (26482, 26980), (16, 12), (16, 12), plain_meta="after"))
    # An association and an extent repeated.
    write("image_route", "heif-associations-repeated.bin",
          b"\x02" + heif_picture(heif_bytes, (16, 12), sps_copies=20, associations=300))
    write("image_route", "heif-extents-repeated.bin",
          b"\x02" + heif_picture(heif_bytes, (16, 12), extents=300, empty_units=40))
    # An image sequence, and one whose movie box is cut short.
    write("image_route", "heif-sequence.bin", b"\x02" + heif_sequence(heif_bytes))
    write("image_route", "heif-sequence-cut-short.bin", b"\x02" + heif_sequence(heif_bytes, cut_short=1))
    # The box reader's seeds: the same HEIF files, without the decoder byte.
    for name in sorted(os.listdir(os.path.join(ROOT, "image_route"))):
        if name.startswith("heif"):
            with open(os.path.join(ROOT, "image_route", name), "rb") as f:
                write("heif_boxes", name, f.read()[1:])
    # The picture decoder's HEIF path: a picture and a grid of it.
    for name in ("heif.bin", "heif-grid.bin"):
        with open(os.path.join(ROOT, "image_route", name), "rb") as f:
            write("picture_bound", name, f.read()[1:])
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


def jpeg_segments(jpeg):
    """The (offset, marker, length) of each segment before the first scan."""
    at, found = 2, []
    while at + 4 <= len(jpeg):
        marker = jpeg[at + 1]
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        found.append((at, marker, length))
        if marker == 0xDA:
            break
        at += 2 + length
    return found


def with_frame(jpeg, marker=None, precision=None, width=None, height=None):
    data = bytearray(jpeg)
    at = next(offset for offset, code, _ in jpeg_segments(jpeg) if code == 0xC0)
    if marker is not None:
        data[at + 1] = marker
    if precision is not None:
        data[at + 4] = precision
    if height is not None:
        data[at + 5:at + 7] = struct.pack(">H", height)
    if width is not None:
        data[at + 7:at + 9] = struct.pack(">H", width)
    return bytes(data)


def progressive(jpeg, width, height):
    """A DC-first progressive frame of the size: libjpeg holds the whole image."""
    data = bytearray(with_frame(jpeg, marker=0xC2, width=width, height=height))
    at = next(offset for offset, code, _ in jpeg_segments(bytes(data)) if code == 0xDA)
    data[at + 5 + 2 * data[at + 4] + 1] = 0
    return bytes(data)


def jpeg_frame_seeds(jpeg):
    """The JPEG frame header reader's seeds, and PDF images whose JPEG frame
    says otherwise than their dictionary."""
    write("jpeg_frame_header", "baseline.jpg", jpeg)
    write("jpeg_frame_header", "progressive-far-larger.jpg", progressive(jpeg, 60000, 60000))
    write("jpeg_frame_header", "twelve-bits.jpg", with_frame(jpeg, precision=12))
    write("jpeg_frame_header", "height-left-to-dnl.jpg", with_frame(jpeg, height=0))
    write("jpeg_frame_header", "lossless.jpg", with_frame(jpeg, marker=0xC3))
    frame = next((offset, length) for offset, code, length in jpeg_segments(jpeg) if code == 0xC0)
    write("jpeg_frame_header", "no-frame.jpg", jpeg[:frame[0]] + jpeg[frame[0] + 2 + frame[1]:])
    # fill bytes, stray bytes, a stuffed zero, a restart marker and short
    # segments before the frame
    noise = b"\xff\xff\xff" + b"junk\xff\x00" + b"\xff\xd3" + b"\xff\xfe\x00\x01" + b"\xff\xe1\x00\x04ab"
    write("jpeg_frame_header", "noise-before-frame.jpg", jpeg[:2] + noise + jpeg[2:])
    write("jpeg_frame_header", "cut-in-frame.jpg", jpeg[:frame[0] + 6])
    dct = progressive(jpeg, 4000, 4000)
    write("pdf_route", "dct-frame-far-larger.pdf", pdf(image_page(
        b"<< /Type /XObject /Subtype /Image /Width 16 /Height 12 /ColorSpace /DeviceRGB /BitsPerComponent 8"
        b" /Filter /DCTDecode /Length %d >>\nstream\n" % len(dct) + dct + b"\nendstream")))
    chained = zlib.compress(with_frame(jpeg, width=17))
    write("pdf_route", "dct-frame-wider-after-flate.pdf", pdf(image_page(
        b"<< /Type /XObject /Subtype /Image /Width 16 /Height 12 /ColorSpace /DeviceRGB /BitsPerComponent 8"
        b" /Filter [/FlateDecode /DCTDecode] /Length %d >>\nstream\n" % len(chained) + chained + b"\nendstream")))


def picture_bound_seeds(jpeg):
    """Small pictures of the formats whose readers tell less than they decode."""
    def rgba_png(width, height, depth=8):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        row = b"\x00" + b"\x40" * (width * 4 * depth // 8)
        header = struct.pack(">IIBBBBB", width, height, depth, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height, 9))
                + chunk(b"IEND", b""))

    def icon(entry, kind=1, listed=(16, 16)):
        return (struct.pack("<HHH", 0, kind, 1) + struct.pack("<BBBBHHII", listed[0], listed[1], 0, 0, 1, 32,
                                                              len(entry), 22) + entry)

    write("picture_bound", "png.bin", rgba_png(16, 12))
    write("picture_bound", "png16.bin", rgba_png(16, 12, 16))
    write("picture_bound", "ico-png.bin", icon(rgba_png(40, 30), 1, (0, 0)))
    write("picture_bound", "cur-lying-png.bin", icon(rgba_png(300, 200), 2))
    bmp = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, 0, 0, 0, 0, 0) + b"\x40" * (16 * 16 * 4 + 64)
    write("picture_bound", "ico-bmp.bin", icon(bmp))
    cursor = icon(rgba_png(300, 200), 2, (0, 0))
    frames = b"fram" + b"icon" + struct.pack("<I", len(cursor)) + cursor
    body = (b"ACON" + b"anih" + struct.pack("<I", 36) + struct.pack("<9I", 36, 1, 1, 0, 0, 0, 0, 1, 1) + b"LIST"
            + struct.pack("<I", len(frames)) + frames)
    write("picture_bound", "ani.bin", b"RIFF" + struct.pack("<I", len(body)) + body)
    head = b"gimp xcf file\x00" + struct.pack(">5I", 16, 16, 0, 0, 0)
    layer = struct.pack(">4I", 300, 200, 0, 2) + b"L\x00" + struct.pack(">4I", 0, 0, 0, 0)
    write("picture_bound", "xcf-layer.bin", head + struct.pack(">3I", len(head) + 12, 0, 0) + layer)

    def psd(depth):
        return (b"8BPS" + struct.pack(">H", 1) + b"\x00" * 6 + struct.pack(">HIIHH", 3, 12, 16, depth, 3)
                + struct.pack(">IIIH", 0, 0, 0, 0) + b"\x50" * (16 * 12 * 3 * depth // 8))
    write("picture_bound", "psd8.bin", psd(8))
    write("picture_bound", "psd16.bin", psd(16))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" '
           'height="30">')
    write("picture_bound", "svg-uses.bin", svg + '<g id="t"><rect width="10" height="10" fill="#3a7"/></g>'
          '<use xlink:href="#t" x="15"/><use xlink:href="#t" x="30"/></svg>')
    fan = svg + '<rect id="l0" width="40" height="30"/>'
    for level in range(1, 4):
        fan += '<g id="l%d">' % level + ('<use xlink:href="#l%d"/>' % (level - 1)) * 10 + "</g>"
    write("picture_bound", "svg-fan.bin", fan + "</svg>")
    # An icon of several sizes, its largest last; an animated cursor whose
    # header lists a size.
    entries = [rgba_png(side, side) for side in (32, 16, 48, 64)]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for entry, side in zip(entries, (32, 16, 48, 64)):
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    write("picture_bound", "ico-sizes.bin", directory + b"".join(entries))
    cursor = icon(rgba_png(300, 200), 2)
    frames = b"fram" + b"icon" + struct.pack("<I", len(cursor)) + cursor
    body = (b"ACON" + b"anih" + struct.pack("<I", 36) + struct.pack("<9I", 36, 1, 1, 16, 16, 32, 1, 1, 1) + b"LIST"
            + struct.pack("<I", len(frames)) + frames)
    write("picture_bound", "ani-listed.bin", b"RIFF" + struct.pack("<I", len(body)) + body)
    # A GIF whose logical screen is far larger than its one frame, and an ordinary one.
    def gif(screen):
        return (b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
                + b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00;")
    write("picture_bound", "gif-screen.bin", gif((4000, 4000)))
    write("picture_bound", "gif.bin", gif((1, 1)))
    # TIFFs of 16 x 16 with one Deflate tile, little- and big-endian: an
    # ordinary tile and one far larger than the picture.
    def tiff(side, big_endian):
        order = ">" if big_endian else "<"
        data = zlib.compress(b"\0" * (side * side * 3), 9)
        data += b"\0" * (len(data) % 2)
        entries = [(256, 3, 1, 16), (257, 3, 1, 16), (258, 3, 3, 8), (259, 3, 1, 8), (262, 3, 1, 2), (277, 3, 1, 3),
                   (284, 3, 1, 1), (322, 4, 1, side), (323, 4, 1, side), (324, 4, 1, 14), (325, 4, 1, len(data))]
        head = (b"MM\0*" if big_endian else b"II*\0") + struct.pack(order + "I", 14 + len(data))
        ifd = struct.pack(order + "H", len(entries))
        for tag, kind, count, value in entries:
            field = struct.pack(order + "HH", value, 0) if kind == 3 and count == 1 else struct.pack(order + "I", value)
            ifd += struct.pack(order + "HHI", tag, kind, count) + field
        return head + struct.pack(order + "3H", 8, 8, 8) + data + ifd + struct.pack(order + "I", 0)
    write("picture_bound", "tiff-tile.bin", tiff(64, False))
    write("picture_bound", "tiff-tile-big-endian.bin", tiff(64, True))
    write("picture_bound", "tiff-huge-tile.bin", tiff(2048, False))
    # A top-down BMP (negative height) and an RLE8 one.
    pixels = b"\x40\x80\xc0" * 20 * 10
    info = struct.pack("<IiiHHIIiiII", 40, 20, -10, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    top_down = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels
    write("picture_bound", "bmp-top-down.bin", top_down)
    # Cut within its rows: the decoder gives no picture of a file that ends early.
    write("picture_bound", "bmp-cut.bin", top_down[: len(top_down) // 2])
    rle = (b"\x14\x01\x00\x00") * 10 + b"\x00\x01"
    palette = b"".join(bytes((i, i, 255 - i, 0)) for i in range(256))
    info = struct.pack("<IiiHHIIiiII", 40, 20, 10, 1, 8, 1, len(rle), 0, 0, 256, 0)
    start = 14 + 40 + len(palette)
    rle8 = b"BM" + struct.pack("<IHHI", start + len(rle), 0, 0, start) + info + palette + rle
    write("picture_bound", "bmp-rle8.bin", rle8)
    write("picture_bound", "bmp-rle8-cut.bin", rle8[: start + len(rle) // 2])
    # JPEGs that end within their last scan, Huffman and arithmetic coded.
    write("picture_bound", "jpeg-in-last-scan.bin", jpeg[:-6])
    arithmetic = run_tool(["cjpeg", "-quality", "80", "-arithmetic"], ppm(16, 12))
    write("picture_bound", "jpeg-arithmetic-in-last-scan.bin", arithmetic[:-6])
    import base64
    write("picture_bound", "svg-image.bin", svg + '<image width="40" height="30" xlink:href="data:image/png;base64,'
          + base64.b64encode(rgba_png(8, 8)).decode() + '"/></svg>')
    # An embedded picture just within the decode limit of the harness: the
    # share counts it, and the decode must keep to the share.
    write("picture_bound", "svg-image-at-limit.bin", svg + '<image width="40" height="30" xlink:href="data:image/png;'
          'base64,' + base64.b64encode(rgba_png(1000, 1000)).decode() + '"/></svg>')
    # A GIF of five frames with their delays, alone and embedded in an SVG.
    frames = gif_frames(8, 8, 5)
    write("picture_bound", "gif-frames.bin", frames)
    write("picture_bound", "gif-cut.bin", frames[: len(frames) // 2])
    write("picture_bound", "svg-image-gif.bin", svg + '<image width="40" height="30" xlink:href="data:image/gif;'
          'base64,' + base64.b64encode(frames).decode() + '"/></svg>')


def gif_frames(width, height, count):
    """An animated GIF of four colours, each frame a different one, 10 ms apart."""
    def lzw(pixels):
        # A clear code before every pixel keeps the codes three bits wide.
        codes = []
        for pixel in pixels:
            codes += [4, pixel]
        codes.append(5)
        bits = 0
        length = 0
        out = bytearray()
        for code in codes:
            bits |= code << length
            length += 3
            while length >= 8:
                out.append(bits & 0xFF)
                bits >>= 8
                length -= 8
        if length:
            out.append(bits & 0xFF)
        blocks = b"".join(bytes((len(out[i:i + 255]),)) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
        return b"\x02" + blocks + b"\x00"
    out = (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + b"\0\0\0\xff\0\0\0\xff\0\0\0\xff"
           + b"!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00")
    for index in range(count):
        out += b"!\xf9\x04" + struct.pack("<BHB", 0x04, 1 + index, 0) + b"\x00"
        out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + lzw([index % 4] * (width * height))
    return out + b";"


def svg_reading_seeds():
    """SVG documents that Qt's renderer reads further than a namespace-aware
    reader, references as Qt resolves them, and compressed ones."""
    import base64
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" '
           'height="30">')

    def fan(before, mark, levels=3):
        out = svg + before + '<rect id="l0" width="40" height="30"/>'
        for level in range(1, levels + 1):
            out += '<g id="l%d">' % level + ('<use xlink:href="%sl%d"/>' % (mark, level - 1)) * 10 + "</g>"
        return out + '<use xlink:href="%sl%d"/></svg>' % (mark, levels)
    write("picture_bound", "svg-prefix.bin", fan("<q:x/>", "#"))
    write("picture_bound", "svg-xl4.bin", fan("", "x"))
    write("picture_bound", "svg-href.bin", fan("", "#").replace("xlink:href", "href"))
    write("picture_bound", "svg-duplicate-ids.bin", svg + "<defs>" + '<rect id="d" width="40" height="30"/>' * 50
          + "</defs>" + '<use xlink:href="#d"/>' * 50 + "</svg>")
    write("picture_bound", "svg-rectangles.bin", svg + '<defs><linearGradient id="g"><stop offset="0"/>'
          '<stop offset="1" stop-color="#fff"/></linearGradient></defs>'
          + '<rect width="40" height="30" fill="url(#g)"/>' * 200 + "</svg>")
    attributes = "".join(' a%d=""' % i for i in range(257))
    write("picture_bound", "svg-attributes.bin", svg.replace("<svg ", "<svg" + attributes + " ") + "</svg>")
    write("picture_bound", "svg-entities.bin", '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "svg11.dtd" [\n'
          '<!ENTITY ns_svg "http://www.w3.org/2000/svg"> <!-- c -->\n]><svg xmlns="&ns_svg;" width="4" height="3">'
          '<rect id="r" width="4" height="3"/><use xlink:href="#r"/></svg>')

    def png(width, height):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"\x00" * (1 + width * 4) * height, 9)) + chunk(b"IEND", b""))
    write("picture_bound", "svg-two-markers.bin", svg + '<image width="40" height="30" xlink:href="data:image/png;'
          'base64,' + base64.b64encode(png(1, 1)).decode() + "base64,"
          + base64.b64encode(png(2000, 2000)).decode() + '"/></svg>')
    write("picture_bound", "svg-image-file.bin", svg + '<image width="40" height="30" xlink:href="other.png"/></svg>')
    chain = svg + '<defs><rect id="c0" width="4" height="4"/>'
    chain += "".join('<use id="c%d" xlink:href="#c%d"/>' % (i, i - 1) for i in range(1, 300))
    write("picture_bound", "svg-chain.bin", chain + '</defs><use xlink:href="#c299"/></svg>')
    import gzip
    write("picture_bound", "svgz.bin", gzip.compress(
        (svg + "<!--" + " " * 100000 + '--><rect width="40" height="30"/></svg>').encode(), 9, mtime=0))


def hidden_markup_seeds():
    """XML documents declaring an encoding (UTF-7, HZ-GB-2312) in which a
    comment, read as UTF-8, hides markup that a reader decoding as declared
    sees: deep nesting, an internal subset, an element of many attributes;
    and documents in the encodings that are read (a byte order mark,
    ISO-8859-1)."""
    hiding = {"utf7": ("UTF-7", "<!-- -+AC0-+AD4-", "<!-+AC0- -->"),
              "hz": ("HZ-GB-2312", "<!-- -~\n->", "<!-~\n- -->")}
    nesting = "<x>" * 25000 + "</x>" * 25000
    subset = '<!DOCTYPE %s [<!ENTITY e "HIDDEN-ENTITY">]>'

    def attributes(name, count, content):
        return "<" + name + "".join(' a%d=""' % i for i in range(count)) + ">" + content + "</" + name + ">"
    for key, (encoding, opening, closing) in hiding.items():
        def hide(markup):
            return opening + markup + closing
        head = '<?xml version="1.0" encoding="%s"?>\n' % encoding
        message = "<message><id>v</id><content>Visible</content></message>"
        write("message_feed", key + "-hidden-nesting.xml", head + "<messages>" + message + hide(nesting)
              + "</messages>")
        write("message_feed", key + "-hidden-subset.xml", head + hide(subset % "messages")
              + "<messages><message><id>v</id><content>Visible" + hide("&e;") + "</content></message></messages>")
        write("message_feed", key + "-hidden-attributes.xml", head + "<messages>" + message
              + hide(attributes("message", 1000, "<id>h</id><content>hidden</content>")) + "</messages>")
        item = ("<item><sparkle:version>1.6.0.1</sparkle:version><enclosure url=\"https://example.org/v.zip\"/>"
                "<description>Visible</description></item>")
        write("appcast", key + "-hidden-nesting.xml", head + "<rss><channel>" + item + hide(nesting)
              + "</channel></rss>")
        write("appcast", key + "-hidden-subset.xml", head + hide(subset % "rss") + "<rss><channel>"
              + item.replace("Visible", "Visible" + hide("&e;")) + "</channel></rss>")
        write("appcast", key + "-hidden-attributes.xml", head + "<rss><channel>" + item
              + hide(attributes("item", 1000, "<sparkle:version>9</sparkle:version>")) + "</channel></rss>")
        write("advertisement_feed", key + "-hidden-nesting.xml", head + '<feed><group region="*"><ad><context id="x">'
              + hide(nesting) + "</context></ad></group></feed>")
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" '
               'height="30">')
        write("picture_bound", "svg-%s-image-file.bin" % key, head + svg
              + hide('<image width="40" height="30" xlink:href="/nonexistent/photo.png"/>') + "</svg>")
        fan = '<rect id="l0" width="1" height="1"/>'
        for level in range(1, 4):
            fan += '<g id="l%d">' % level + ('<use xlink:href="#l%d"/>' % (level - 1)) * 10 + "</g>"
        write("picture_bound", "svg-%s-fan.bin" % key, head + svg + hide(fan + '<use xlink:href="#l3"/>') + "</svg>")
        write("picture_bound", "svg-%s-attributes.bin" % key, head + svg
              + hide(attributes("rect", 1000, "")) + "</svg>")
    latin1 = ('<?xml version="1.0" encoding="ISO-8859-1"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="40" '
              'height="30"><title>caf\xe9</title><rect width="40" height="30" fill="#3a7"/></svg>')
    write("picture_bound", "svg-latin1.bin", latin1.encode("latin-1"))
    write("message_feed", "utf16-mark.xml", "<messages><message><id>u</id><content>\u00e9t\u00e9</content>"
          "</message></messages>".encode("utf-16"))


def main():
    url_seeds()
    header_seeds()
    text_seeds()
    emoji_seeds()
    jpeg = image_seeds()
    pdf_seeds(jpeg)
    jpeg_frame_seeds(jpeg)
    picture_bound_seeds(jpeg)
    svg_reading_seeds()
    hidden_markup_seeds()


if __name__ == "__main__":
    main()
