"""The pixels on the screen, or in one window, as xwd (x11-apps) dumps them
(or x11.Display.picture reads them), and a PNG of them to look at. Standard
library only."""
import struct
import subprocess
import zlib

# A pixel counts as lit when any of its channels is brighter than this: the
# game's dark backgrounds stay below it.
DARK = 24


class Failure(Exception):
    pass


class Picture:
    """Pixels of the screen or of a window: their size, the place of their
    top left corner on the screen and each pixel as (r, g, b). `masks` are
    the red, green and blue bits of a pixel value, `order` its bytes' order."""

    def __init__(self, data, size, place, bytes_per_line, bits_per_pixel, masks, order):
        if bits_per_pixel not in (24, 32):
            raise Failure(f"unexpected screen depth: {bits_per_pixel} bits per pixel")
        self.data = data
        self.width, self.height = size
        self.x, self.y = place
        self.bytes_per_line = bytes_per_line
        self.step = bits_per_pixel // 8
        self.masks = masks
        self.shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
        self.order = order

    @classmethod
    def from_xwd(cls, raw):
        fields = struct.unpack(">25I", raw[:100])
        header_size, byte_order, bits_per_pixel, bytes_per_line, ncolors = (fields[0], fields[7], fields[11],
                                                                           fields[12], fields[19])
        # The window's place, which may be off the screen's top or left.
        place = tuple(value - (1 << 32) if value >= 1 << 31 else value for value in fields[22:24])
        return cls(raw[header_size + 12 * ncolors:], fields[20:22], place, bytes_per_line, bits_per_pixel,
                   fields[14:17], "little" if byte_order == 0 else "big")

    def pixel(self, x, y):
        start = y * self.bytes_per_line + self.step * x
        value = int.from_bytes(self.data[start:start + self.step], self.order)
        return tuple((value & mask) >> shift for mask, shift in zip(self.masks, self.shifts))

    def rows(self, x, y, width, height):
        """The rectangle's pixels, row by row."""
        if x + width > self.width or y + height > self.height:
            raise Failure(f"{width}x{height} at ({x}, {y}) is outside the {self.width}x{self.height} picture")
        return [[self.pixel(px, py) for px in range(x, x + width)] for py in range(y, y + height)]

    def lit_share(self, x, y, width, height, step=1):
        """The share of lit pixels in the rectangle, every `step`th taken."""
        points = [(px, py) for py in range(y, y + height, step) for px in range(x, x + width, step)]
        return sum(1 for px, py in points if max(self.pixel(px, py)) > DARK) / len(points)


def grab(window=None, env=None):
    """The whole screen, or the X window with that id, on the display of
    `env` (default: this process's). None when xwd could not read it: a
    window that went meanwhile, say."""
    target = ["-root"] if window is None else ["-id", str(window)]
    raw = subprocess.run(["xwd", *target, "-silent"], env=env, capture_output=True, check=False).stdout
    return Picture.from_xwd(raw) if len(raw) >= 100 else None


def lit_share(rows):
    """The share of lit pixels in rows of pixels."""
    total = sum(len(row) for row in rows)
    return sum(1 for row in rows for pixel in row if max(pixel) > DARK) / total


def save_png(path, size, layers, background=(0, 0, 0)):
    """Writes a PNG of a screen of `size` with each picture laid at its own
    place, bottom to top, on `background`: the screen as a compositor shows
    it, from the windows' own pixels."""
    width, height = size
    screen = [bytearray(bytes(background) * width) for _ in range(height)]
    for picture in layers:
        for py in range(max(0, -picture.y), min(picture.height, height - picture.y)):
            row = screen[picture.y + py]
            for px in range(max(0, -picture.x), min(picture.width, width - picture.x)):
                at = 3 * (picture.x + px)
                row[at:at + 3] = bytes(picture.pixel(px, py))
    raw = b"".join(b"\0" + bytes(row) for row in screen)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
