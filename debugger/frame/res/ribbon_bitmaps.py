#!/usr/bin/env python3
"""Draws the ribbon's button bitmaps: two letters of a small block font on
light grey for a button (18 x 17, drawn into 18 x 16), one large letter for
a drop target (26 x 25, drawn into 26 x 24). Run in this folder."""
import struct

FONT = {
    'B': ["110", "101", "110", "101", "110"], 'C': ["011", "100", "100", "100", "011"],
    'D': ["110", "101", "101", "101", "110"], 'E': ["111", "100", "110", "100", "111"],
    'G': ["011", "100", "101", "101", "011"], 'H': ["101", "101", "111", "101", "101"],
    'I': ["111", "010", "010", "010", "111"], 'K': ["101", "101", "110", "101", "101"],
    'L': ["100", "100", "100", "100", "111"], 'M': ["101", "111", "111", "101", "101"],
    'O': ["010", "101", "101", "101", "010"], 'P': ["110", "101", "110", "100", "100"],
    'R': ["110", "101", "110", "101", "101"], 'S': ["011", "100", "010", "001", "110"],
    'T': ["111", "010", "010", "010", "010"], 'U': ["101", "101", "101", "101", "111"],
    'V': ["101", "101", "101", "101", "010"], 'W': ["101", "101", "111", "111", "101"],
    'X': ["101", "101", "010", "101", "101"], '?': ["110", "001", "010", "000", "010"],
}

GREY = (192, 192, 192)

BUTTONS = [
    ("LOADMAP", "LD", (0, 0, 128)), ("BRKLSTMAP", "EV", (0, 0, 128)), ("BRKCSETMAP", "BC", (192, 0, 0)),
    ("BRKDSETMAP", "BD", (192, 0, 0)), ("STPIMAP", "SI", (0, 96, 0)), ("STPMMAP", "SM", (0, 96, 0)),
    ("STEPMAP", "ST", (0, 96, 0)), ("STPOMAP", "SO", (0, 96, 0)), ("GOMAP", "GO", (0, 128, 0)),
    ("STOPMAP", "X", (192, 0, 0)), ("CMDMAP", "CM", (0, 0, 0)), ("REGSMAP", "RG", (0, 0, 0)),
    ("STACKMAP", "SK", (0, 0, 0)), ("MEMMAP", "ME", (0, 0, 0)), ("MONMAP", "MO", (0, 0, 0)),
    ("EDTCURMAP", "ED", (128, 0, 128)), ("COMPMAP", "CC", (128, 0, 128)), ("BLDMAP", "BU", (128, 0, 128)),
    ("DSHMAP", "SH", (128, 0, 128)),
]
TARGETS = [("VIEWERMAP", "V", (0, 0, 160)), ("PRINTERMAP", "P", (0, 0, 0)), ("TRASHMAP", "T", (128, 64, 0)),
           ("HELPERMAP", "?", (0, 128, 128))]


def draw(width, height, text, colour, scale):
    pixels = [[GREY] * width for _ in range(height)]
    textwidth = len(text) * 3 * scale + (len(text) - 1) * scale
    x0 = (width - textwidth) // 2
    y0 = (height - 1 - 5 * scale) // 2
    for n, letter in enumerate(text):
        for row, bits in enumerate(FONT[letter]):
            for column, bit in enumerate(bits):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[y0 + row * scale + dy][x0 + n * 4 * scale + column * scale + dx] = colour
    return pixels


def writebmp(name, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(name.lower().replace("map", "") + ".bmp", "wb") as f:
        f.write(header + info + body)


for name, text, colour in BUTTONS:
    writebmp(name, draw(18, 17, text, colour, 2 if len(text) == 2 else 3))
for name, text, colour in TARGETS:
    writebmp(name, draw(26, 25, text, colour, 4))
