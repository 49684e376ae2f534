#!/usr/bin/env python3
"""The splash picture for the web: an uncompressed 24-bit BMP written as a
PNG with the very same pixels, as small as zlib makes it. Grey pictures (as
the logo, black on white) become 8-bit grey PNGs, others 8-bit RGB.

Usage: png_from_bmp.py IN.bmp OUT.png
       png_from_bmp.py --check IN.bmp IN.png   (exit 1 unless the pixels match)

Needs nothing beyond Python's standard library."""

import struct
import sys
import zlib


def read_bmp(path):
    """Rows of (r, g, b) tuples, top row first."""
    data = open(path, 'rb').read()
    if data[:2] != b'BM':
        raise SystemExit(f'{path} is not a BMP file')
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height, planes, bits, compression = struct.unpack_from('<iiHHI', data, 18)
    if bits != 24 or compression != 0:
        raise SystemExit(f'{path}: only uncompressed 24-bit BMPs are read, not {bits} bits, compression {compression}')
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        line = data[start:start + width * 3]
        rows.append([(line[3 * x + 2], line[3 * x + 1], line[3 * x]) for x in range(width)])
    if height > 0:  # stored bottom-up
        rows.reverse()
    return width, abs(height), rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(line, previous, bpp):
    """The row under each of PNG's five filters."""
    n = len(line)
    left = lambda i: line[i - bpp] if i >= bpp else 0
    up_left = lambda i: previous[i - bpp] if i >= bpp else 0
    return [
        bytes([0]) + line,
        bytes([1]) + bytes((line[i] - left(i)) & 255 for i in range(n)),
        bytes([2]) + bytes((line[i] - previous[i]) & 255 for i in range(n)),
        bytes([3]) + bytes((line[i] - (left(i) + previous[i]) // 2) & 255 for i in range(n)),
        bytes([4]) + bytes((line[i] - paeth(left(i), previous[i], up_left(i))) & 255 for i in range(n)),
    ]


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def write_png(path, width, height, rows):
    grey = all(r == g == b for row in rows for (r, g, b) in row)
    bpp = 1 if grey else 3
    raw = bytearray()
    previous = bytes(width * bpp)
    for row in rows:
        line = bytes(r for (r, _, _) in row) if grey else bytes(c for pixel in row for c in pixel)
        # Per row the filter whose bytes, read as signed, sum smallest: the
        # usual rule, and the one that compresses the logo best here.
        raw += min(filtered(line, previous, bpp), key=lambda f: sum(b if b < 128 else 256 - b for b in f[1:]))
        previous = line
    header = struct.pack('>IIBBBBB', width, height, 8, 0 if grey else 2, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                  + chunk(b'IEND', b''))


def read_png(path):
    """Rows of (r, g, b) tuples of an 8-bit grey or RGB PNG as written above."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path} is not a PNG file')
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack_from('>I4s', data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (0, 2) or interlace:
        raise SystemExit(f'{path}: only 8-bit grey or RGB PNGs without interlacing are read')
    bpp = 1 if colour == 0 else 3
    raw = zlib.decompress(idat)
    rows, previous, stride = [], bytearray(width * bpp), width * bpp
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = previous[i], (previous[i - bpp] if i >= bpp else 0)
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255
        rows.append([(v, v, v) for v in line] if bpp == 1 else
                    [tuple(line[3 * x:3 * x + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main(args):
    if len(args) == 3 and args[0] == '--check':
        if read_bmp(args[1]) != read_png(args[2]):
            print(f'{args[2]} does not hold the pixels of {args[1]}', file=sys.stderr)
            return 1
        return 0
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    write_png(args[1], *read_bmp(args[0]))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
