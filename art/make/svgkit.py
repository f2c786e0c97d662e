"""Small toolkit for writing the game's SVG pictures.

Everything here targets what Qt's QSvgRenderer draws faithfully (SVG Tiny 1.2):
plain paths and shapes, linear and radial gradients, opacity and transforms.
No filters, masks, clip paths, CSS or <text>: glows are stacked translucent
shapes, lettering is converted to outlines.
"""

import os
import random
import re

import gi
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

gi.require_version("HarfBuzz", "0.0")
from gi.repository import HarfBuzz  # noqa: E402


def n(v):
    """Compact number: two decimals are far below what a pixel can show."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{n(x)},{n(y)}" for x, y in points)


def poly_d(points, close=True):
    d = "M" + " L".join(f"{n(x)},{n(y)}" for x, y in points)
    return d + ("Z" if close else "")


def ellipse_d(cx, cy, rx, ry):
    return (f"M{n(cx - rx)},{n(cy)} A{n(rx)},{n(ry)} 0 1,0 {n(cx + rx)},{n(cy)} "
            f"A{n(rx)},{n(ry)} 0 1,0 {n(cx - rx)},{n(cy)}Z")


def smooth_d(points, close=True, tension=0.5):
    """Catmull-Rom spline through the points, as cubic Beziers."""
    p = list(points)
    m = len(p)
    if m < 3:
        return poly_d(p, close)
    out = [f"M{n(p[0][0])},{n(p[0][1])}"]
    rng = range(m) if close else range(m - 1)
    for i in rng:
        p0 = p[(i - 1) % m] if (close or i > 0) else p[i]
        p1 = p[i]
        p2 = p[(i + 1) % m]
        p3 = p[(i + 2) % m] if (close or i + 2 < m) else p2
        k = tension / 3.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        out.append(f"C{n(c1[0])},{n(c1[1])} {n(c2[0])},{n(c2[1])} {n(p2[0])},{n(p2[1])}")
    return " ".join(out) + ("Z" if close else "")


def attrs(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = n(v)
        parts.append(f'{k}="{v}"')
    return " ".join(parts)


# Where the game says each picture's size: the drawings are made at it.
CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue.h")
_PICTURE = re.compile(r'Picture\s+\w+\s*\{\s*"(\w+)"\s*,\s*\{\s*(\d+)\s*,\s*(\d+)\s*\}\s*\}\s*;')


def catalogue_sizes(path=CATALOGUE):
    """Each picture's size in logical pixels, by name, as the game lays it out."""
    with open(path, encoding="utf-8") as fh:
        return {m[1]: (int(m[2]), int(m[3])) for m in _PICTURE.finditer(fh.read())}


class Doc:
    """One SVG picture: defs, body and an id counter for its gradients. Its
    width, height and view box are the size the game's catalogue gives it."""

    _sizes = None

    def __init__(self, name, background=None):
        if Doc._sizes is None:
            Doc._sizes = catalogue_sizes()
        stem = os.path.splitext(name)[0]
        if stem not in Doc._sizes:
            raise KeyError(f"{stem} is not in {os.path.normpath(CATALOGUE)}")
        self.name = name
        self.w, self.h = Doc._sizes[stem]
        self.defs = []
        self.body = []
        self._ids = 0
        self._paint = {}
        self._prefix = os.path.splitext(name)[0].replace("_", "")
        if background:
            self.rect(0, 0, self.w, self.h, fill=background)

    def uid(self, kind):
        self._ids += 1
        return f"{self._prefix}{kind}{self._ids}"

    # -- paint servers -------------------------------------------------
    def _stops(self, stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else None
            a = f'<stop offset="{n(off)}" stop-color="{col}"'
            if op is not None and op < 1:
                a += f' stop-opacity="{n(op)}"'
            out.append(a + "/>")
        return "".join(out)

    def _server(self, kind, geometry, stops):
        """Identical gradients are written once and shared."""
        body = geometry + ">" + self._stops(stops)
        key = (kind, body)
        if key not in self._paint:
            gid = self.uid("g" if kind == "linearGradient" else "r")
            self.defs.append(f'<{kind} id="{gid}" {body}</{kind}>')
            self._paint[key] = f"url(#{gid})"
        return self._paint[key]

    def linear(self, stops, x1, y1, x2, y2, user=True):
        units = "userSpaceOnUse" if user else "objectBoundingBox"
        return self._server("linearGradient",
                            f'gradientUnits="{units}" x1="{n(x1)}" y1="{n(y1)}" '
                            f'x2="{n(x2)}" y2="{n(y2)}"', stops)

    def radial(self, stops, cx, cy, r, fx=None, fy=None, user=True):
        units = "userSpaceOnUse" if user else "objectBoundingBox"
        f = ""
        if fx is not None:
            f = f' fx="{n(fx)}" fy="{n(fy)}"'
        return self._server("radialGradient",
                            f'gradientUnits="{units}" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{f}',
                            stops)

    # -- elements --------------------------------------------------------
    def add(self, text):
        self.body.append(text)

    def path(self, d, **kw):
        self.body.append(f'<path d="{d}" {attrs(**kw)}/>')

    def rect(self, x, y, w, h, **kw):
        self.body.append(f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" {attrs(**kw)}/>')

    def circle(self, cx, cy, r, **kw):
        self.body.append(f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" {attrs(**kw)}/>')

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.body.append(f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" {attrs(**kw)}/>')

    def line(self, x1, y1, x2, y2, **kw):
        self.body.append(f'<line x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}" {attrs(**kw)}/>')

    def polyline(self, points, **kw):
        self.body.append(f'<polyline points="{pts(points)}" {attrs(**kw)}/>')

    def group(self, transform=None, **kw):
        """Context manager: everything added inside lands in one <g>."""
        doc = self

        class _G:
            def __enter__(self_):
                a = attrs(transform=transform, **kw)
                doc.body.append(f"<g {a}>" if a else "<g>")
                return doc

            def __exit__(self_, *exc):
                doc.body.append("</g>")
                return False

        return _G()

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
                f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">')
        defs = ("<defs>" + "".join(self.defs) + "</defs>") if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"

    def write(self, folder):
        path = os.path.join(folder, self.name)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(self.svg())
        return path


# ---------------------------------------------------------------------------
# Lettering: glyph outlines of a Debian font become SVG path data.

# The pictures' words are Czech: the language picks the font's Czech forms,
# should it have any, whatever the locale of the machine that draws them.
CZECH = HarfBuzz.language_from_string(b"cs")


class Font:
    """A Debian font: HarfBuzz lays out a line with all the font's positioning
    (kerning, marks), fontTools draws the glyphs it chose."""

    def __init__(self, path, location=None):
        """`location` picks the instance of a variable font ({"wght": 700})."""
        self.path = path
        self.tt = TTFont(path)
        self.gs = self.tt.getGlyphSet(location=location) if location else self.tt.getGlyphSet()
        self.names = self.tt.getGlyphOrder()
        self.upm = self.tt["head"].unitsPerEm
        os2 = self.tt["OS/2"]
        cap = getattr(os2, "sCapHeight", 0) or 0
        if not cap:
            bp = BoundsPen(self.gs)
            self.gs[self.tt.getBestCmap()[ord("H")]].draw(bp)
            cap = bp.bounds[3]
        self.cap = cap / self.upm
        face = HarfBuzz.face_create(HarfBuzz.blob_create_from_file(path), 0)
        self.hb = HarfBuzz.font_create(face)
        if location:
            HarfBuzz.font_set_variations(self.hb, [HarfBuzz.variation_from_string(f"{axis}={value}".encode())[1]
                                                   for axis, value in location.items()])

    def glyphs(self, text):
        """The line as HarfBuzz lays it out: each glyph's name, advance and
        offset (x right, y up), in font units."""
        buf = HarfBuzz.buffer_create()
        HarfBuzz.buffer_add_utf8(buf, text.encode(), 0, -1)
        HarfBuzz.buffer_set_language(buf, CZECH)
        HarfBuzz.buffer_guess_segment_properties(buf)
        HarfBuzz.shape(self.hb, buf, [])
        out = []
        for info, pos in zip(HarfBuzz.buffer_get_glyph_infos(buf),
                             HarfBuzz.buffer_get_glyph_positions(buf)):
            if info.codepoint == 0:
                ch = text.encode()[info.cluster:].decode(errors="ignore")[:1]
                raise KeyError(f"{os.path.basename(self.path)} has no glyph for {ch!r}")
            out.append((self.names[info.codepoint], pos.x_advance, pos.x_offset, pos.y_offset))
        return out

    def advance(self, text, size, tracking=0.0):
        """The line's width at `size` pixels to the em; `tracking` widens each
        gap between glyphs."""
        s = size / self.upm
        x = 0.0
        for i, (_, adv, _, _) in enumerate(self.glyphs(text)):
            if i:
                x += tracking
            x += adv * s
        return x

    def outline(self, text, size, x, baseline, tracking=0.0, sx=1.0, anchor="start"):
        """Path data of the text, baseline at `baseline`. sx squeezes horizontally.

        Returns (d, (x0, y0, x1, y1)) with the ink bounds."""
        width = self.advance(text, size, tracking) * sx
        if anchor == "middle":
            x -= width / 2
        elif anchor == "end":
            x -= width
        s = size / self.upm
        pen = SVGPathPen(self.gs, ntos=n)
        bounds = BoundsPen(self.gs)
        for name, adv, dx, dy in self.glyphs(text):
            # font units grow upwards, SVG downwards
            m = (s * sx, 0, 0, -s, x + dx * s * sx, baseline - dy * s)
            self.gs[name].draw(TransformPen(pen, m))
            self.gs[name].draw(TransformPen(bounds, m))
            # Summed in pixels glyph by glyph: the same sums in another order
            # can round a coordinate that falls on a half the other way, and
            # move the committed pictures by a hundredth of a pixel.
            x += (adv * s + tracking) * sx
        return pen.getCommands(), bounds.bounds


# ---------------------------------------------------------------------------
# Shared look.

PALETTE = {
    # black and white, and the stars
    "black": "#000000", "white": "#ffffff", "star_warm": "#fff1d6", "star_cool": "#dfe8ff",
    "star_blue": "#cfdcff", "glint_cool": "#e6eeff",
    # gold, from the glint to the deepest shadow of the relief
    "gold_glint": "#fffbe6", "gold_disc_glint": "#fffdf0", "gold_window": "#fffbe0",
    "gold_pod_glint": "#fff8dc", "gold_shine": "#fff6d0", "gold_light": "#fff3c4",
    "gold_bevel": "#fff3c0", "gold_disc_line": "#fff2c0", "gold_face_glint": "#fff1b8",
    "gold_cream": "#ffe9a0", "gold_hi": "#ffe58a", "gold_wing_hi": "#ffe38a",
    "gold_pale": "#ffe08a", "gold_dome_hi": "#ffd86a", "gold_tube_hi": "#ffd760",
    "gold_face_hi": "#ffd35c", "gold_rule": "#f2c14e", "gold": "#f2b83a", "gold_disc": "#f0b53a",
    "gold_amber": "#e9a92c", "lettering_low": "#e0a530", "gold_pod": "#e0a030",
    "gold_tube": "#d49522", "gold_dome": "#d0921f", "gold_mid": "#c98a1e",
    "gold_disc_rim": "#c0831c", "gold_under": "#b8791a", "gold_band": "#b77818",
    "gold_seam": "#9a6414", "gold_dark": "#8a5510", "gold_side": "#6e420a", "gold_umber": "#6a3f08",
    "gold_tube_deep": "#5a3406", "gold_deep": "#4a2a06", "lettering_edge": "#3a2200",
    "gold_side_deep": "#2e1903", "gold_edge": "#241300", "credits": "#c9b27a",
    # hull metal
    "hull_hi": "#eef2f6", "hull_light": "#c3cad3", "hull": "#9aa3ae", "hull_mid": "#737c88",
    "hull_dark": "#4b525c", "hull_deep": "#2b3038", "hull_line": "#1a1d22",
    # warship steel (darker, bluish)
    "steel_edge": "#d6dde6", "steel_seam": "#c4ccd6", "steel_hi": "#9aa4b0",
    "steel_light": "#7c8691", "steel": "#5f6873", "steel_dark": "#3a414a", "steel_deep": "#20252b",
    "steel_line": "#0e1013", "silhouette": "#101215",
    # the tread plate of the hideout and its rivets
    "plate_edge": "#d8dee5", "rivet_mid": "#aeb6bf", "tread_mid": "#a9b1ba",
    "plate_light": "#a7afb8", "plate_mid": "#7d858f", "tread_dark": "#5d646e",
    "plate_dark": "#50565e", "plate_shadow": "#2a2e34", "rivet_shadow": "#1e2126",
    # the base's turret, armour and silver badge
    "badge_silver_light": "#f4f7fa", "badge_silver": "#d8dee6", "armour_light": "#a8b0ba",
    "turret_mid": "#8a929c", "badge_silver_dark": "#5a6470", "badge_orbit": "#4a525c",
    "armour_dark": "#3a4048", "turret_dark": "#3a3f47", "armour_line": "#15181c",
    "turret_line": "#0d0f12",
    # lights and windows
    "window": "#cfeeff", "porthole": "#cdefff", "window_pale": "#bfe9ff",
    "porthole_warm": "#ffe9a8", "window_warm": "#ffe7a0", "engine_blue_hi": "#dff6ff",
    "engine_blue": "#7fd4ff", "engine_blue_deep": "#2a7aa8", "conduit_glow": "#6fb4ff",
    "conduit": "#2a5aa8", "lamp_red": "#ff5a4a", "lamp_red_hi": "#ff6a4a", "lamp_green": "#5aff8a",
    "hub_glint": "#ffd0c0",
    # engines and fire
    "flame_hi": "#ffe27a", "engine_gold": "#ffc84a", "flame": "#ffa424", "flame_rim": "#ff8a00",
    "orange_hi": "#ffd27a", "orange": "#ff8c1a", "exhaust_light": "#ffb27a",
    "exhaust_pale": "#ffb070", "exhaust_orange": "#ff7a3a", "ember": "#ff6a3a",
    "reactor_hi": "#ffe0b0", "reactor": "#ff9a3a", "reactor_rim": "#7a2a08",
    "engine_tip_hi": "#ffb4a0", "engine_red": "#ff4a2e", "engine_tip_dark": "#b0140c",
    "engine_tip_deep": "#4a0604", "signal_red": "#ff2a1a", "strut_red": "#d23a24",
    "hull_stripe": "#b8322a", "red_dark": "#7a0a06",
    # beams: the phaser's orange, the tractor's green, the turret's
    "phaser_core": "#fff2d0", "phaser_flare_hi": "#fff6e0", "phaser_flare": "#ffb347",
    "flare": "#ffc870", "turret_beam": "#fff3d6", "green_hi": "#d8ffd0", "green": "#3dff5a",
    "beam_glint": "#eaffea", "beam_mote": "#f0fff0",
    # the torpedo's ball of light
    "torpedo_heart": "#fff0d0", "torpedo_core": "#ffe6a0", "torpedo_spike_hi": "#ffe0c0",
    "torpedo_flame": "#ff7a30", "torpedo_glow": "#ff5a2a", "torpedo_spike": "#ff2a10",
    "torpedo_core_rim": "#e0201a", "torpedo_red": "#d0201a", "torpedo_rim": "#600000",
    # the bar's sunburst and cocktail
    "sun_core_hi": "#fffbd0", "sun_hi": "#fff3a0", "sun_core": "#ffd23a", "sun": "#ffb21a",
    "sun_core_rim": "#ff8a10", "sun_rim": "#e2560a", "sun_core_edge": "#a0400a",
    "sun_edge": "#7a2a04", "cocktail_shine": "#ffd9a0", "cocktail": "#ff5a1a",
    "cocktail_glass": "#7a1a0a", "cocktail_edge": "#4a0e04", "cherry_hi": "#ffb0a0",
    "cherry": "#c0100a",
    # the market's red hexagon and arrows
    "market_arrow_glint": "#ffe0d0", "market_arrow_hi": "#ff6a5a", "market_arrow": "#d0282a",
    "market_rim": "#d0454a", "market_hi": "#c0282a", "market_mid": "#7a0c10",
    "market_inner": "#6a0a0e", "market_deep": "#3a0406", "market_arrow_line": "#2a0204",
    "market_edge": "#1e0203", "market_shadow": "#1a0102",
    # the warning's red
    "alarm_glint": "#ffd0c8", "alarm_hi": "#ff8a7a", "alarm_dark": "#a00808",
    "alarm_edge": "#3a0202",
    # the guard's face, hair and war paint
    "eye_white": "#fff4e0", "skin_hi": "#e8b48a", "skin": "#c4865a", "hair_strand": "#a07048",
    "nose": "#9a5c34", "hair_sheen": "#8a6040", "neck": "#8a5a3a", "brow_ridge": "#8a5232",
    "braid": "#7a5030", "skin_shadow": "#7a4a2a", "brow_ridge_line": "#7a4628",
    "hair_lock": "#6a4428", "hair": "#5a3a22", "beard": "#4a2e1a", "mouth": "#4a1c0c",
    "skin_line": "#3a2010", "hair_dark": "#2e1c10", "pupil": "#2a1206", "hair_shadow": "#1e1208",
    "brow": "#1a0c04", "hair_deep": "#140b05", "war_paint": "#c0181a",
    # the shield's blues
    "shield_grid": "#bfe2ff", "shield_glint": "#a8d4ff", "shield_pale": "#7ab4ff",
    "shield_bright": "#4a8ae8", "shield_light": "#3a7ad8", "shield_mid": "#2a62c2",
    "shield": "#1f4fa8", "shield_dark": "#163c8c", "shield_deep": "#0c2466",
    "shield_shadow": "#0a1e5a", "shield_rim": "#061440",
    # night skies: the title's nebula, the icon's medallion
    "nebula": "#1a1440", "nebula_mid": "#0c0a24", "nebula_rose": "#2a0f22", "medallion": "#1c2a5a",
    "medallion_dark": "#0a1030", "medallion_deep": "#04060f",
    # the About window: marquee yellow, the ship's line
    "marquee": "#ffff00", "marquee_shadow": "#6a5200", "marquee_gap": "#1a1400",
    "about_line": "#b4e61e",
}

GOLD_FACE = [(0, PALETTE["gold_glint"]), (0.18, PALETTE["gold_hi"]), (0.42, PALETTE["gold_amber"]),
             (0.5, PALETTE["gold_dark"]), (0.54, PALETTE["gold_band"]),
             (0.74, PALETTE["gold_face_hi"]), (0.9, PALETTE["gold_face_glint"]),
             (1, PALETTE["gold_mid"])]
GOLD_SIDE = [(0, PALETTE["gold_side"]), (1, PALETTE["gold_side_deep"])]


def gold_relief(doc, d, top, bottom, depth=3.0, edge=2.2, bevel=0.9, dx=0.55, dy=0.85,
                face=None):
    """Gold metallic relief of an outline: extruded edge, dark rim, lit bevel, banded face."""
    side = doc.linear(GOLD_SIDE, 0, top, 0, bottom)
    steps = max(1, int(round(depth / 0.75)))
    for i in range(steps, 0, -1):
        t = depth * i / steps
        doc.path(d, fill=side if i > 1 else PALETTE["gold_dark"],
                 transform=f"translate({n(t * dx)},{n(t * dy)})")
    doc.path(d, fill="none", stroke=PALETTE["gold_edge"], stroke_width=edge,
             stroke_linejoin="round")
    if bevel:
        doc.path(d, fill="none", stroke=PALETTE["gold_bevel"], stroke_width=bevel,
                 stroke_linejoin="round",
                 stroke_opacity=0.85, transform=f"translate({n(-bevel * 0.5)},{n(-bevel * 0.6)})")
    doc.path(d, fill=doc.linear(face or GOLD_FACE, 0, top, 0, bottom))


def glint(doc, x, y, r, color=PALETTE["white"], opacity=1.0, thin=0.12):
    """Four-pointed sparkle made of two slim diamonds and a soft core."""
    w = r * thin
    doc.path(poly_d([(x - r, y), (x, y - w), (x + r, y), (x, y + w)]), fill=color,
             fill_opacity=opacity)
    doc.path(poly_d([(x, y - r), (x + w, y), (x, y + r), (x - w, y)]), fill=color,
             fill_opacity=opacity)
    doc.circle(x, y, r * 0.28,
               fill=doc.radial([(0, color, opacity), (1, color, 0)], x, y, r * 0.28))


def starfield(doc, seed, count, box, avoid=(), max_r=1.1, bright=0.8):
    """Sparse stars; `avoid` is a list of (x0, y0, x1, y1) areas kept empty."""
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    placed = 0
    tries = 0
    tints = [PALETTE["white"], PALETTE["star_cool"], PALETTE["star_warm"], PALETTE["star_blue"]]
    while placed < count and tries < count * 50:
        tries += 1
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        if any(a[0] <= x <= a[2] and a[1] <= y <= a[3] for a in avoid):
            continue
        r = rnd.choice([0.35, 0.45, 0.5, 0.6, 0.7, 0.8, max_r])
        op = rnd.uniform(0.25, bright) * (0.6 + 0.4 * r / max_r)
        doc.circle(x, y, r, fill=rnd.choice(tints), fill_opacity=op)
        placed += 1


def beam(doc, x1, y1, x2, y2, core, glow, widths=(9, 5, 2.4, 1.0), opacities=(0.12, 0.25, 0.7, 1.0),
         cap="round"):
    """A light beam: soft wide halo layers under a hot thin core."""
    cols = [glow] * (len(widths) - 1) + [core]
    for w, op, c in zip(widths, opacities, cols):
        doc.line(x1, y1, x2, y2, stroke=c, stroke_width=w, stroke_opacity=op,
                 stroke_linecap=cap)

