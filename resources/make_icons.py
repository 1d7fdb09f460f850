#!/usr/bin/env python3
"""Draws the grid's activity icons (16x16 GIF89a, transparent background) and the main window's
two drag images (32x32: drag1.gif over a place that takes the drop, drag2.gif where it is refused).

Run from anywhere: python3 resources/make_icons.py [--preview FILE.png]
Writes call/meeting/todo.gif, their "wd" (with details) and "r" (recurring) variants, and
plus.gif into this folder; and the program's own icon, a small schedule sheet, as kalvendo.ico
(16x16) and kalvendo32.ico (32x32), which Kalvendo hands to ACT! for its toolbar and Tools menu,
and as desktop/kalvendo-SIZE.png for the desktop's menus. Standard library only: the GIF and PNG bytes are written here.
"""
import struct
import sys
import zlib
from pathlib import Path

# Palette index -> RGB. Index 0 is the transparent background.
PALETTE = [
    (255, 255, 255),  # 0 . transparent
    (32, 32, 32),     # 1 K outline
    (30, 140, 60),    # 2 G call green
    (40, 90, 200),    # 3 B meeting blue
    (110, 170, 235),  # 4 L meeting light blue
    (200, 30, 30),    # 5 R check red
    (255, 255, 255),  # 6 W white (opaque)
    (150, 150, 150),  # 7 S grey lines
    (230, 120, 0),    # 8 O recurring orange
    (255, 210, 40),   # 9 Y plus yellow
    (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0),
]
CODES = {'.': 0, 'K': 1, 'G': 2, 'B': 3, 'L': 4, 'R': 5, 'W': 6, 'S': 7, 'O': 8, 'Y': 9}

# The type glyph takes the top ten rows; the badges take the bottom left (recurring) and the
# bottom right (details), so that every variant keeps its glyph whole.
CALL = """
..KKKKKKKKKKKK..
.KGGGGGGGGGGGGK.
KGGGKKKKKKKKGGGK
KGGK.KKKKKK.KGGK
.KK.KGGGGGGK.KK.
...KGGWGGWGGK...
..KGGGGGGGGGGK..
..KGGWGGWGGWGK..
..KGGGGGGGGGGK..
..KKKKKKKKKKKK..
................
................
................
................
................
................
"""

MEETING = """
...KKK....KKK...
..KBBBK..KLLLK..
..KBBBK..KLLLK..
...KKK....KKK...
..KKKKK..KKKKK..
.KBBBBBKKLLLLLK.
.KBBBBBKKLLLLLK.
.KBBBBBKKLLLLLK.
.KKKKKKKKKKKKKK.
................
................
................
................
................
................
................
"""

TODO = """
............RR..
...........RR...
...KKKKKKKRR....
...KWWWWWRRK....
...KWWWWRRWK....
...KWRWRRWWK....
...KWRRRWWWK....
...KWWRWWWWK....
...KWWWWWWWK....
...KKKKKKKKK....
................
................
................
................
................
................
"""

# Badges are pasted over the glyph: the opaque part of the badge wins.
RECURRING = """
..OOOO..
.OWWWWO.
OWWWWOOOO
OWWWWWOO.
OWWWWWWO.
.OWWWWO..
..OOOO...
"""
RECURRING_AT = (0, 9)  # column, row of its top left

DETAILS = """
KKKKK.
KWWWKK
KWSSSK
KWWWWK
KWSSSK
KWWWWK
KKKKKK
"""
DETAILS_AT = (10, 9)

PLUS = """
................
.KKKKKKKKKKKKK..
.KYYYYYYYYYYYK..
.KYYYYKKKYYYYK..
.KYYYYKKKYYYYK..
.KYYYYKKKYYYYK..
.KYKKKKKKKKKYK..
.KYKKKKKKKKKYK..
.KYKKKKKKKKKYK..
.KYYYYKKKYYYYK..
.KYYYYKKKYYYYK..
.KYYYYKKKYYYYK..
.KYYYYYYYYYYYK..
.KKKKKKKKKKKKK..
................
................
"""


def parse(art):
    rows = [line for line in art.strip('\n').split('\n')]
    return [[CODES[ch] for ch in row] for row in rows]


def glyph(art):
    px = parse(art)
    assert len(px) == 16 and all(len(r) == 16 for r in px), art
    return px


def paste(px, art, at):
    x0, y0 = at
    for dy, row in enumerate(parse(art)):
        for dx, v in enumerate(row):
            if v != 0 and 0 <= y0 + dy < len(px) and 0 <= x0 + dx < len(px[0]):
                px[y0 + dy][x0 + dx] = v


def variant(base, recurring, details):
    px = [row[:] for row in glyph(base)]
    if details:
        paste(px, DETAILS, DETAILS_AT)
    if recurring:
        paste(px, RECURRING, RECURRING_AT)
    return px


def lzw(indices, min_size):
    """GIF-flavoured LZW: variable code width growing as the table fills, clear at 4096."""
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh():
        return {(i,): i for i in range(clear)}, eoi + 1, min_size + 1

    table, next_code, width = fresh()
    emit(clear, width)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w], width)
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh()
        w = (k,)
    if w:
        emit(table[w], width)
    emit(eoi, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif_bytes(px):
    h, w = len(px), len(px[0])
    data = bytearray(b'GIF89a')
    data += struct.pack('<HHBBB', w, h, 0x80 | 0x70 | 0x03, 0, 0)  # 16-colour global table
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    data += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # transparent index 0
    data += b'\x2C' + struct.pack('<HHHHB', 0, 0, w, h, 0)
    min_size = 4
    body = lzw([v for row in px for v in row], min_size)
    data.append(min_size)
    for i in range(0, len(body), 255):
        chunk = body[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data += b'\x00\x3B'
    return bytes(data)


def png_bytes(rows):
    """A PNG of rows of RGB (3-tuple) or RGBA (4-tuple) pixels."""
    h, w = len(rows), len(rows[0])
    colour_type = 6 if len(rows[0][0]) == 4 else 2
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


# The pointer's arrow of both drag images. Its tip, the top-left pixel, is the point a drop goes
# to: the program puts the pointer's hot spot there.
ARROW = """
K...........
KK..........
KWK.........
KWWK........
KWWWK.......
KWWWWK......
KWWWWWK.....
KWWWWWWK....
KWWWWWWWK...
KWWWWKKKKK..
KWWKWWK.....
KWK.KWWK....
KK..KWWK....
K....KWWK...
.....KWWK...
......KK....
"""


def drag_taken():
    """An activity card under the pointer's arrow."""
    px = [[0] * 32 for _ in range(32)]
    for y in range(10, 26):
        for x in range(8, 30):
            edge = y in (10, 25) or x in (8, 29)
            px[y][x] = 1 if edge else 6
    for y in range(11, 14):  # the card's coloured title band
        for x in range(9, 29):
            px[y][x] = 3
    for y, (x0, x1) in ((17, (11, 27)), (20, (11, 24)), (23, (11, 20))):
        for x in range(x0, x1):
            px[y][x] = 7
    paste(px, ARROW, (0, 0))
    return px


def drag_refused():
    """The no-entry sign, a red ring with a bar across, where the card would be, under the same
    arrow: the pointer stays where it was when the image changes."""
    px = [[0] * 32 for _ in range(32)]
    cx, cy = 19.5, 18.5
    for y in range(32):
        for x in range(32):
            r2 = (x - cx) ** 2 + (y - cy) ** 2
            if 7 ** 2 <= r2 <= 10 ** 2:
                px[y][x] = 5
            elif r2 < 7 ** 2 and abs((x - cx) + (y - cy)) <= 1.6:
                px[y][x] = 5
    paste(px, ARROW, (0, 0))
    return px


def icons():
    out = {}
    for name, art in (('call', CALL), ('meeting', MEETING), ('todo', TODO)):
        for rec in (False, True):
            for det in (False, True):
                out[('r' if rec else '') + ('wd' if det else '') + name + '.gif'] = variant(art, rec, det)
    out['plus.gif'] = glyph(PLUS)
    out['drag1.gif'] = drag_taken()
    out['drag2.gif'] = drag_refused()
    return out


def preview(all_icons, path, scale=8):
    """All icons side by side, enlarged, on a checker background that shows the transparency."""
    names = sorted(all_icons)
    cell = 16 * scale + 8
    width, height = cell * len(names), cell
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            i, cx, cy = x // cell, x % cell - 4, y - 4
            colour = (200, 200, 200) if ((x // 8 + y // 8) % 2) else (240, 240, 240)
            if 0 <= cx < 16 * scale and 0 <= cy < 16 * scale:
                px = all_icons[names[i]]  # larger images are shown at the same size
                v = px[cy * len(px) // (16 * scale)][cx * len(px[0]) // (16 * scale)]
                if v:
                    colour = PALETTE[v]
            row.append(colour)
        rows.append(row)
    Path(path).write_bytes(png_bytes(rows))
    print('preview order:', ' '.join(names))


def app_icon(size):
    """The program's icon as rows of (r, g, b, a): a sheet with a blue title band, ruled into
    day columns and time rows, with two activities marked in green and orange."""
    k = size // 16
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    blue, white, rule, ink = (40, 90, 200, 255), (255, 255, 255, 255), (170, 180, 200, 255), (32, 32, 32, 255)
    left, top, right, bottom = k, k, size - k - 1, size - k - 1
    band = top + 4 * k
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            px[y][x] = ink if edge else (blue if y < band else white)
    cols = [left + (right - left) * i // 3 for i in (1, 2)]
    rows = [band + (bottom - band) * i // 4 for i in (1, 2, 3)]
    for y in range(band, bottom):
        for x in cols:
            px[y][x] = rule
    for y in rows:
        for x in range(left + 1, right):
            px[y][x] = rule
    def fill(x0, x1, y0, y1, colour):
        for y in range(y0 + 1, y1):
            for x in range(x0 + 1, x1):
                px[y][x] = colour
    fill(left, cols[0], rows[0], rows[1], (30, 140, 60, 255))
    fill(cols[1], right, rows[1], rows[2] + (rows[2] - rows[1]), (230, 120, 0, 255))
    for y in range(top + k, band - k):  # the binder rings on the band
        for x in (cols[0], cols[1]):
            px[y][x] = white
    return px


def ico_bytes(images):
    """An .ico holding the given square images as 32-bit bitmaps with alpha."""
    head = struct.pack('<HHH', 0, 1, len(images))
    entries, blobs = b'', b''
    offset = 6 + 16 * len(images)
    for px in images:
        n = len(px)
        header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b''.join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
        mask_row = ((n + 31) // 32) * 4
        mask = b''.join(
            bytes(sum((0x80 >> (x % 8)) for x in range(i * 8, min(n, i * 8 + 8)) if row[x][3] == 0)
                  for i in range(mask_row)) for row in reversed(px))
        blob = header + colour + mask
        entries += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return head + entries + blobs


def main(argv):
    here = Path(__file__).resolve().parent
    all_icons = icons()
    for name, px in all_icons.items():
        (here / name).write_bytes(gif_bytes(px))
    (here / 'kalvendo.ico').write_bytes(ico_bytes([app_icon(16), app_icon(32)]))
    (here / 'kalvendo32.ico').write_bytes(ico_bytes([app_icon(32)]))
    # The same icon for the desktop's menus, which take PNG files of the icon theme's sizes.
    desktop = here / 'desktop'
    desktop.mkdir(exist_ok=True)
    for size in (16, 32, 48, 64):
        (desktop / f'kalvendo-{size}.png').write_bytes(png_bytes(app_icon(size)))
    if len(argv) == 3 and argv[1] == '--preview':
        preview(all_icons, argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
