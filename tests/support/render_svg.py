"""Draws one of the game's SVGs at an exact pixel size into a PNG the way the
game draws its art (art/svg_art.cpp: Qt's SVG image plugin through
QImageReader, premultiplied alpha), with Debian's PyQt6, so that a test
holds the screen against the game's own drawing without the game's build
folder:

    python3 -m support.render_svg PICTURE.svg WIDTH HEIGHT OUTPUT.png

Debian's python3-pyqt6, on the Qt and SVG plugin the game itself loads."""
import os
import sys


def main():
    svg, width, height, out = sys.argv[1:]
    # No display: drawing only.
    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    from PyQt6.QtCore import QSize
    from PyQt6.QtGui import QGuiApplication, QImage, QImageReader
    app = QGuiApplication([sys.argv[0]])  # noqa: F841 (fonts for the SVG's text)
    size = QSize(int(width), int(height))
    reader = QImageReader(svg, b"svg")
    reader.setScaledSize(size)
    image = reader.read()
    if image.isNull() or image.size() != size:
        sys.exit(f"render_svg: cannot draw {svg} at {width}x{height}: {reader.errorString()}")
    image.convertTo(QImage.Format.Format_ARGB32_Premultiplied)
    if not image.save(out, "PNG"):
        sys.exit(f"render_svg: cannot write {out}")


if __name__ == "__main__":
    main()
