#!/usr/bin/env python3
# SCRATCH: stands in for res/tandril-192.png and res/tandril-512.png until
# they land: the 64-pixel icon (8-bit RGBA PNG) scaled by a whole factor.
# Usage: scratch_icon.py IN.png SIZE OUT.png
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


data = open(sys.argv[1], 'rb').read()
at, idat = 8, b''
while at < len(data):
    length, kind = struct.unpack_from('>I4s', data, at)
    body = data[at + 8:at + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        assert depth == 8 and colour == 6 and not interlace
    elif kind == b'IDAT':
        idat += body
    at += 12 + length
raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a, b = (line[i - 4] if i >= 4 else 0), previous[i]
        c = previous[i - 4] if i >= 4 else 0
        line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 255
    rows.append(line)
    previous = line
size = int(sys.argv[2])
scaled = b''.join(b'\0' + bytes(c for x in range(size) for c in rows[y * height // size][x * width // size * 4:][:4])
                  for y in range(size))
with open(sys.argv[3], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
              + chunk(b'IDAT', zlib.compress(scaled, 9)) + chunk(b'IEND', b''))
