"""The pixels of the screen or of one window, as x11.Display.picture reads
them from the X server, and a PNG of them to look at, written by Debian's
python3-pil (so under /usr/bin/python3)."""
from PIL import Image

from support.desktop import Failure

# A pixel counts as lit when any of its channels is brighter than this: the
# game's dark backgrounds stay below it.
DARK = 24

# Pillow's names for a pixel's bytes, by bits per pixel and byte order, in
# the one layout X servers on PCs give a true-colour visual: a byte each for
# red, green and blue, red the highest.
RAW_MODES = {(32, "little"): "BGRX", (32, "big"): "XRGB", (24, "little"): "BGR", (24, "big"): "RGB"}
TRUE_COLOUR_MASKS = (0xFF0000, 0x00FF00, 0x0000FF)


class Picture:
    """Pixels of the screen or of a window: their size, the place of their
    top left corner on the screen and each pixel as (r, g, b). `masks` are
    the red, green and blue bits of a pixel value, `order` its bytes' order."""

    def __init__(self, data, size, place, bytes_per_line, bits_per_pixel, masks, order):
        mode = RAW_MODES.get((bits_per_pixel, order))
        if mode is None or tuple(masks) != TRUE_COLOUR_MASKS:
            raise Failure(f"unexpected pixel layout: {bits_per_pixel} bits per pixel, {order} endian, "
                          f"masks {[hex(mask) for mask in masks]}")
        self.image = Image.frombuffer("RGB", size, bytes(data), "raw", mode, bytes_per_line, 1)
        self.width, self.height = size
        self.x, self.y = place

    def pixel(self, x, y):
        return self.image.getpixel((x, y))

    def rows(self, x, y, width, height):
        """The rectangle's pixels, row by row."""
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise Failure(f"{width}x{height} at ({x}, {y}) is outside the {self.width}x{self.height} picture")
        pixels = list(self.image.crop((x, y, x + width, y + height)).getdata())
        return [pixels[row * width:(row + 1) * width] for row in range(height)]

    def lit_share(self, x, y, width, height, step=1):
        """The share of lit pixels in the rectangle, every `step`th taken."""
        return lit_share([row[::step] for row in self.rows(x, y, width, height)[::step]])


def lit_share(rows):
    """The share of lit pixels in rows of pixels."""
    total = sum(len(row) for row in rows)
    return sum(1 for row in rows for pixel in row if max(pixel) > DARK) / total


def mismatch(own, seen, tolerance=DARK):
    """The share of pixels of two pictures of the same size that differ by
    more than `tolerance` in a channel."""
    own_pixels, seen_pixels = own.getdata(), seen.convert("RGB").getdata()
    differ = sum(1 for a, b in zip(own_pixels, seen_pixels) if max(abs(x - y) for x, y in zip(a, b)) > tolerance)
    return differ / max(1, len(own_pixels))


def gray(image):
    import numpy
    return numpy.asarray(image.convert("L"), dtype=numpy.float64)


def locate(screen, template, region):
    """The top-left corner within `region` (left, top, right, bottom) of the
    screen where `template` matches best, by the least sum of squared
    differences, computed for every place at once through the FFT."""
    import numpy
    left, top, right, bottom = region
    area = gray(screen.crop(region))
    pattern = gray(template)
    th, tw = pattern.shape
    ah, aw = area.shape
    if th > ah or tw > aw:
        raise Failure(f"a {tw}x{th} picture cannot lie in {aw}x{ah} pixels at ({left}, {top})")
    shape = (ah + th, aw + tw)
    spectrum = numpy.fft.rfft2(area, shape)
    correlation = numpy.fft.irfft2(spectrum * numpy.conj(numpy.fft.rfft2(pattern, shape)), shape)[:ah - th + 1,
                                                                                                   :aw - tw + 1]
    squares = numpy.cumsum(numpy.cumsum(numpy.pad(area ** 2, ((1, 0), (1, 0))), 0), 1)
    window = squares[th:, tw:] - squares[:-th, tw:] - squares[th:, :-tw] + squares[:-th, :-tw]
    ssd = window - 2 * correlation
    y, x = numpy.unravel_index(numpy.argmin(ssd), ssd.shape)
    return left + int(x), top + int(y)


def find(screen, image, area):
    """(mean difference per channel, (x, y)) of the place within `area`
    (left, top, right, bottom) of the Pillow image `screen` where the RGBA
    `image`, laid on the area's background, matches best."""
    from PIL import ImageChops, ImageStat
    laid = Image.new("RGB", image.size, screen.getpixel((area[0], area[1])))
    laid.paste(image, (0, 0), image)
    x, y = locate(screen, laid, area)
    seen = screen.convert("RGB").crop((x, y, x + laid.width, y + laid.height))
    return sum(ImageStat.Stat(ImageChops.difference(seen, laid)).mean) / 3, (x, y)


def save_png(path, size, layers, background=(0, 0, 0)):
    """Writes a PNG of a screen of `size` with each picture laid at its own
    place, bottom to top, on `background`: the screen as a compositor shows
    it, from the windows' own pixels."""
    screen = Image.new("RGB", size, background)
    for picture in layers:
        screen.paste(picture.image, (picture.x, picture.y))
    screen.save(path, "PNG")
