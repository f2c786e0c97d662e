#!/usr/bin/python3
"""Draws every picture of Velmora - Zorbex Radare into assets/.

    python3 art/make/make_art.py [output-folder]

Needs python3-fonttools, HarfBuzz for Python (gir1.2-harfbuzz-0.0, libharfbuzz-gobject0,
python3-gi) and the font packages listed in FONTS (all Debian).
The SVGs it writes are committed, so building the game needs none of this.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ships  # noqa: E402
from svgkit import (PALETTE as P, Doc, Font, beam, ellipse_d, glint, gold_relief, n,  # noqa: E402
                    poly_d, smooth_d, starfield)

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# (file, Debian package) of every face whose outlines end up in the pictures.
# The art in assets/ was drawn from these files, as Debian 12 ships them.
FONTS = {
    "title": ("/usr/share/fonts/truetype/adf/TribunADFStd-ExtraBold.otf", "fonts-adf-tribun"),
    "ui": ("/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf", "fonts-cantarell"),
    "ui_light": ("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "fonts-cantarell"),
    "display": ("/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf", "fonts-bebas-neue"),
}
# Where a later release ships a face otherwise, the file that stands in for
# it, with the instance of a variable font to take: Cantarell only as a
# variable font from Debian 13 on, Bebas Neue's one weight named Regular in
# unstable. Their outlines differ from the files above by fractions of a
# pixel.
STAND_INS = {
    "ui": ("/usr/share/fonts/opentype/cantarell/Cantarell-VF.otf", {"wght": 700}),
    "ui_light": ("/usr/share/fonts/opentype/cantarell/Cantarell-VF.otf", {"wght": 400}),
    "display": ("/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf", None),
}


def font_files():
    """(file, location or None) of each face as this machine has it, and the
    faces that are not the files the art was drawn from."""
    found, stand_ins = {}, []
    for key, (path, pkg) in FONTS.items():
        if os.path.exists(path):
            found[key] = (path, None)
        elif key in STAND_INS and os.path.exists(STAND_INS[key][0]):
            found[key] = STAND_INS[key]
            stand_ins.append(key)
        else:
            sys.exit(f"missing {path}: apt-get install {pkg}")
    return found, stand_ins


def load_fonts():
    found, _ = font_files()
    return {key: Font(path, location) for key, (path, location) in found.items()}


F = None  # filled in by main()


# ---------------------------------------------------------------------------
# Lettering

def gold_line(doc, font, text, cap, cx, baseline, tracking=0.0, depth=None, edge=None,
              bevel=None, sx=1.0):
    """One line of gold metallic capitals centred on cx; returns its ink box."""
    size = cap / font.cap
    d, box = font.outline(text, size, cx, baseline, tracking=tracking, anchor="middle", sx=sx)
    depth = cap * 0.055 if depth is None else depth
    edge = max(1.0, cap * 0.045) if edge is None else edge
    bevel = max(0.5, cap * 0.018) if bevel is None else bevel
    gold_relief(doc, d, baseline - cap, baseline, depth=depth, edge=edge, bevel=bevel)
    return box


def ornament_rule(doc, x0, x1, y, toward=1, w=1.2):
    """Gold rule that thins out away from the text, ending in a small diamond."""
    tip, root = (x0, x1) if toward > 0 else (x1, x0)
    g = doc.linear([(0, P["gold_hi"], 0), (0.6, P["gold_amber"], 0.85), (1, P["gold_light"])],
                   tip, 0, root, 0)
    doc.path(poly_d([(tip, y), (root, y - w), (root, y + w)]), fill=g)
    r = w * 2.6
    doc.path(poly_d([(root + toward * r * 0.9, y), (root + toward * 2 * r * 0.9, y - r),
                     (root + toward * 3 * r * 0.9, y), (root + toward * 2 * r * 0.9, y + r)]),
             fill=doc.linear([(0, P["gold_shine"]), (1, P["gold_mid"])], 0, y - r, 0, y + r),
             stroke=P["gold_edge"], stroke_width=0.6)


def plain_line(doc, font, text, cap, x, baseline, fill, anchor="start", tracking=0.0, **kw):
    d, box = font.outline(text, cap / font.cap, x, baseline, tracking=tracking, anchor=anchor)
    doc.path(d, fill=fill, **kw)
    return d, box


# ---------------------------------------------------------------------------
# Title screen and header

def make_start():
    doc = Doc("start.svg", background=P["black"])
    # a faint nebula and stars: depth without stealing light from the gold
    doc.ellipse(330, 300, 330, 150, fill=doc.radial(
        [(0, P["nebula"], 0.55), (0.55, P["nebula_mid"], 0.35), (1, P["black"], 0)], 330, 300, 330))
    doc.ellipse(150, 470, 170, 60, fill=doc.radial(
        [(0, P["nebula_rose"], 0.35), (1, P["black"], 0)], 150, 470, 170))
    starfield(doc, 7, 170, (4, 4, 641, 581), avoid=[(40, 24, 605, 218), (120, 492, 525, 536)])
    for x, y, r in ((58, 260, 4.5), (596, 96, 3.5), (560, 430, 4), (92, 540, 3)):
        glint(doc, x, y, r, color=P["glint_cool"], opacity=0.8)

    # title
    box1 = gold_line(doc, F["title"], "VELMORA", 60, 322.5, 116, tracking=5)
    ornament_rule(doc, 92, 230, 152, toward=1, w=1.3)
    ornament_rule(doc, 415, 553, 152, toward=-1, w=1.3)
    box2 = gold_line(doc, F["title"], "ZORBEX RADARE", 31, 322.5, 200, tracking=3.5)
    # glints where the light catches the metal
    glint(doc, box1[0] + 13, 116 - 57, 11, color=P["gold_glint"])
    glint(doc, box1[2] - 36, 116 - 8, 8, color=P["gold_glint"], opacity=0.9)
    glint(doc, box2[2] - 10, 200 - 27, 6.5, color=P["gold_glint"], opacity=0.9)

    # emblem: the gold ship riding a gold orbit ring
    ex, ey, es = 196.0, 330.0, 1.22
    ring = dict(cx=ex + 14 * es, cy=ey + 4, rx=182, ry=52)

    def orbit(front):
        cx, cy, rx, ry = ring["cx"], ring["cy"], ring["rx"], ring["ry"]
        sweep = "0,0" if front else "0,1"
        d = f"M{n(cx - rx)},{n(cy)} A{rx},{ry} 0 {sweep} {n(cx + rx)},{n(cy)}"
        with doc.group(transform=f"rotate(-8 {n(cx)} {n(cy)})"):
            doc.path(d, fill="none", stroke=P["gold_edge"], stroke_width=5.2)
            doc.path(d, fill="none", stroke=doc.linear(
                [(0, P["gold_dark"], 0.2), (0.3, P["gold"]), (0.5, P["gold_light"]),
                 (0.7, P["gold_amber"]), (1, P["gold_dark"], 0.2)], cx - rx, 0, cx + rx, 0),
                stroke_width=3.0)
            doc.path(d, fill="none", stroke=P["gold_glint"], stroke_width=0.8, stroke_opacity=0.7,
                     transform="translate(0,-0.8)")

    orbit(front=False)
    with doc.group(transform=f"translate({n(ex)},{n(ey)}) scale({es})"):
        ships.emblem_gold(doc, lw=1.3)
    orbit(front=True)
    glint(doc, ex - 64, ey - 27, 9, color=P["white"])

    # credits beside the emblem
    cx0 = 446
    doc.rect(cx0, 299.5, 150, 1, fill=doc.linear([(0, P["gold_rule"]), (1, P["gold_amber"], 0)],
                                                  cx0, 0, cx0 + 150, 0))
    plain_line(doc, F["ui_light"], "vytvořil", 12, cx0, 324, P["credits"])
    plain_line(doc, F["ui"], "tým Velmora", 19, cx0, 351,
               doc.linear([(0, P["gold_light"]), (0.55, P["gold_rule"]), (1, P["gold_band"])],
                          0, 336, 0, 351))
    plain_line(doc, F["ui_light"], "© 2026", 12, cx0, 376, P["credits"])
    doc.rect(cx0, 391.5, 150, 1, fill=doc.linear([(0, P["gold_rule"]), (1, P["gold_amber"], 0)],
                                                  cx0, 0, cx0 + 150, 0))

    # invitation
    base = 522
    d, box = F["ui"].outline("Klikněte pro začátek hry", 19 / F["ui"].cap, 322.5, base,
                             tracking=1.2, anchor="middle")
    doc.path(d, fill="none", stroke=P["lettering_edge"], stroke_width=2.4, stroke_linejoin="round")
    doc.path(d, fill=doc.linear([(0, P["gold_glint"]), (0.5, P["gold_pale"]),
                                 (1, P["lettering_low"])], 0, base - 19, 0, base + 5))
    for sgn in (-1, 1):
        # chevrons point at the words from both sides
        x = 322.5 + sgn * ((box[2] - box[0]) / 2 + 20)
        for k in (0, 1):
            xx = x + sgn * k * 7
            p = -sgn
            doc.path(poly_d([(xx - 3.5 * p, base - 14), (xx + 3.5 * p, base - 7.5),
                             (xx - 3.5 * p, base - 1)], close=False),
                     fill="none", stroke=P["gold_amber"], stroke_width=2.0, stroke_linejoin="round",
                     stroke_linecap="round", stroke_opacity=1.0 if k == 0 else 0.5)
    return doc


def make_header():
    doc = Doc("header.svg", background=P["black"])
    box = gold_line(doc, F["title"], "VELMORA", 25, 200, 29, tracking=3, depth=1.3, edge=1.3,
                    bevel=0.6)
    gold_line(doc, F["title"], "ZORBEX RADARE", 9.5, 200, 44.5, tracking=3.2, depth=0.6,
              edge=0.9, bevel=0)
    half = (box[2] - box[0]) / 2
    ornament_rule(doc, 200 - half - 112, 200 - half - 14, 19, toward=1, w=0.9)
    ornament_rule(doc, 200 + half + 14, 200 + half + 112, 19, toward=-1, w=0.9)
    glint(doc, box[0] + 6, 29 - 23, 5, color=P["gold_glint"], opacity=0.9)
    return doc


# ---------------------------------------------------------------------------
# Ships

def ship_picture(name, fn, scale=0.93, dx=75.0, dy=56.0, seed=1):
    doc = Doc(f"{name}.svg", background=P["black"])
    starfield(doc, seed, 14, (2, 2, 148, 110), max_r=0.7, bright=0.55)
    with doc.group(transform=f"translate({n(dx)},{n(dy)}) scale({scale})"):
        fn(doc)
    return doc


def ship_icon(name, fn, scale, dx=16.0, dy=16.0):
    """Small ship for a purchase button: tilted, foreshortened, dark-rimmed."""
    doc = Doc(f"icon_{name}.svg")
    with doc.group(transform=f"translate({n(dx)},{n(dy)}) rotate(-32) scale({scale},{n(scale * 0.78)})"):
        fn(doc, detail=0.3, halo=2.2 / scale)
    return doc


# ---------------------------------------------------------------------------
# Ship equipment (50 x 50)

def make_phaser():
    doc = Doc("phaser.svg", background=P["black"])
    x1, y1, x2, y2 = -2, 31, 52, 19
    beam(doc, x1, y1, x2, y2, core=P["phaser_core"], glow=P["orange"], widths=(8, 4.5, 2.2, 0.9),
         opacities=(0.1, 0.28, 0.85, 1.0), cap="butt")
    # emitter flare entering the square and a hit at the far edge
    doc.circle(3, 30, 5, fill=doc.radial([(0, P["phaser_flare_hi"]), (0.3, P["phaser_flare"], 0.8),
                                          (1, P["orange"], 0)], 3, 30, 5))
    for x, y, r in ((44, 20.6, 3.2), (49, 19.5, 5)):
        doc.circle(x, y, r, fill=doc.radial([(0, P["white"], 0.9), (0.4, P["flare"], 0.6),
                                             (1, P["orange"], 0)], x, y, r))
    rnd = random.Random(3)
    for _ in range(7):
        a = rnd.uniform(-2.6, 2.6)
        r = rnd.uniform(3, 7)
        doc.line(46, 20, 46 - r * math.cos(a) * 0.6, 20 + r * math.sin(a), stroke=P["orange_hi"],
                 stroke_width=0.5, stroke_opacity=0.8, stroke_linecap="round")
    return doc


def make_paprsek():
    doc = Doc("paprsek.svg", background=P["black"])
    # three parallel tractor beams with pulse rings travelling down them
    for off in (-11, 0, 11):
        x1, y1, x2, y2 = -4 + off, -4 - off, 54 + off, 54 - off
        beam(doc, x1, y1, x2, y2, core=P["green_hi"], glow=P["green"],
             widths=(7, 3.6, 1.8, 0.7), opacities=(0.12, 0.3, 0.9, 1.0), cap="butt")
    # motes of light caught in the beams
    rnd = random.Random(8)
    for _ in range(16):
        off = rnd.choice((-11, 0, 11))
        t = rnd.uniform(0.0, 1.0)
        x = -4 + off + 58 * t + rnd.uniform(-1.2, 1.2)
        y = -4 - off + 58 * t + rnd.uniform(-1.2, 1.2)
        doc.circle(x, y, rnd.uniform(0.5, 1.1), fill=P["beam_mote"],
                   fill_opacity=rnd.uniform(0.5, 1))
    glint(doc, 25, 25, 7, color=P["beam_glint"], opacity=0.9)
    return doc


def make_torpedo():
    doc = Doc("torpedo.svg", background=P["black"])
    cx, cy = 25, 25
    doc.circle(cx, cy, 24, fill=doc.radial([(0, P["torpedo_glow"], 0.55),
                                            (0.35, P["torpedo_red"], 0.3),
                                            (1, P["torpedo_rim"], 0)], cx, cy, 24))
    # spikes of light
    for a, r, w in ((0, 23, 1.6), (90, 23, 1.6), (45, 15, 1.1), (135, 15, 1.1), (22, 11, 0.7),
                    (112, 11, 0.7), (67, 11, 0.7), (157, 11, 0.7)):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        pts = [(cx + ca * r, cy + sa * r), (cx - sa * w, cy + ca * w), (cx - ca * r, cy - sa * r),
               (cx + sa * w, cy - ca * w)]
        doc.path(poly_d(pts), fill=doc.radial([(0, P["torpedo_spike_hi"]), (0.4, P["ember"], 0.7),
                                               (1, P["torpedo_spike"], 0)], cx, cy, r))
    doc.circle(cx, cy, 11, fill=doc.radial([(0, P["white"]), (0.3, P["torpedo_core"]),
                                            (0.6, P["torpedo_flame"], 0.9),
                                            (1, P["torpedo_core_rim"], 0)], cx, cy, 11))
    doc.circle(cx, cy, 4.2, fill=doc.radial([(0, P["white"]), (1, P["torpedo_heart"], 0.6)], cx, cy,
                                            4.2))
    return doc


def make_skrys():
    doc = Doc("skrys.svg")
    doc.rect(0, 0, 50, 50, fill=doc.linear([(0, P["plate_light"]), (0.45, P["plate_mid"]),
                                            (1, P["plate_dark"])],
                                           0, 0, 50, 50))
    # brushed streaks
    rnd = random.Random(11)
    for _ in range(26):
        y = rnd.uniform(0, 50)
        doc.line(0, y, 50, y + rnd.uniform(-2, 2),
                 stroke=P["white"] if rnd.random() < 0.5 else P["black"],
                 stroke_width=0.4, stroke_opacity=0.06)
    # raised treads in the classic alternating diamond-plate lay
    step = 8.0
    for j in range(-1, 8):
        for i in range(-1, 8):
            x = i * step + (step / 2 if j % 2 else 0)
            y = j * step + 2
            ang = 45 if (i + j) % 2 == 0 else -45
            with doc.group(transform=f"translate({n(x)},{n(y)}) rotate({ang})"):
                doc.rect(-3.4, -0.6, 7.2, 2.2, rx=1.1, fill=P["plate_shadow"], fill_opacity=0.55)
                doc.rect(-3.6, -1.1, 7.2, 2.2, rx=1.1, fill=doc.linear(
                    [(0, P["hull_hi"]), (0.5, P["tread_mid"]),
                     (1, P["tread_dark"])], 0, -1.1, 0, 1.1))
    # a frame of rivets tells it is a hatch, not a floor
    doc.rect(0.75, 0.75, 48.5, 48.5, fill="none", stroke=P["plate_shadow"], stroke_width=1.5)
    doc.rect(1.8, 1.8, 46.4, 46.4, fill="none", stroke=P["plate_edge"], stroke_width=0.6,
             stroke_opacity=0.6)
    for x, y in ((4.5, 4.5), (45.5, 4.5), (4.5, 45.5), (45.5, 45.5)):
        doc.circle(x + 0.4, y + 0.5, 1.8, fill=P["rivet_shadow"], fill_opacity=0.7)
        doc.circle(x, y, 1.8, fill=doc.radial([(0, P["white"]), (0.5, P["rivet_mid"]),
                                               (1, P["hull_dark"])],
                                              x, y, 1.8, x - 0.6, y - 0.7))
    return doc


# ---------------------------------------------------------------------------
# Station pictures (80 x 70)

def make_base():
    doc = Doc("base.svg", background=P["black"])
    starfield(doc, 5, 10, (1, 1, 79, 69), max_r=0.6, bright=0.5)
    ships.station(doc, 40, 37, arms=3, reach=34, sweep=75, phase=20, tilt=0.5, pod=0.85,
                  panel=5)
    return doc


def make_base_enlarged():
    doc = Doc("base_enlarged.svg", background=P["black"])
    starfield(doc, 6, 10, (1, 1, 79, 69), max_r=0.6, bright=0.5)
    ships.station(doc, 40, 35, arms=6, reach=29.5, sweep=40, phase=20, tilt=1.0, pod=0.8,
                  panel=4.2)
    return doc


# ---------------------------------------------------------------------------
# Base improvements (25 x 25)

def make_bar():
    doc = Doc("bar.svg", background=P["black"])
    c = 12.5
    # sunburst badge
    rays = []
    for k in range(16):
        a = math.radians(k * 22.5)
        r = 12.2 if k % 2 == 0 else 9.8
        rays.append((c + r * math.cos(a), c + r * math.sin(a)))
        a2 = math.radians(k * 22.5 + 11.25)
        rays.append((c + 8.6 * math.cos(a2), c + 8.6 * math.sin(a2)))
    doc.path(poly_d(rays), fill=doc.radial([(0, P["sun_hi"]), (0.6, P["sun"]), (1, P["sun_rim"])],
                                           c, c, 12.2), stroke=P["sun_edge"], stroke_width=0.5,
             stroke_linejoin="round")
    doc.circle(c, c, 8.2, fill=doc.radial([(0, P["sun_core_hi"]), (0.55, P["sun_core"]),
                                           (1, P["sun_core_rim"])],
                                          c, c, 8.2, c - 2.5, c - 3), stroke=P["sun_core_edge"],
               stroke_width=0.7)
    # cocktail glass with a cherry
    glass = poly_d([(7.4, 7.6), (17.6, 7.6), (13.2, 13.2), (13.2, 17.2), (15.6, 18.4), (9.4, 18.4),
                    (11.8, 17.2), (11.8, 13.2)])
    doc.path(glass, fill=P["cocktail_glass"], stroke=P["cocktail_edge"], stroke_width=0.4,
             stroke_linejoin="round")
    doc.path(poly_d([(8.8, 8.8), (16.2, 8.8), (12.5, 12.4)]), fill=P["cocktail"])
    doc.line(9.2, 8.6, 12, 11.6, stroke=P["cocktail_shine"], stroke_width=0.6, stroke_opacity=0.8)
    doc.line(15.5, 4.5, 12.8, 11, stroke=P["cocktail_edge"], stroke_width=0.6)
    doc.circle(15.8, 5.8, 1.6, fill=doc.radial([(0, P["cherry_hi"]), (1, P["cherry"])],
                                               15.3, 5.3, 1.8))
    return doc


def make_trh():
    doc = Doc("trh.svg", background=P["black"])
    hexa = [(12.5 + 11.6 * math.cos(math.radians(a)), 12.5 + 11.6 * math.sin(math.radians(a)))
            for a in range(-90, 270, 60)]
    doc.path(poly_d(hexa), fill=doc.linear([(0, P["market_hi"]), (0.5, P["market_mid"]),
                                            (1, P["market_deep"])],
                                           0, 1, 0, 24), stroke=P["market_edge"], stroke_width=0.8,
             stroke_linejoin="round")
    inner = [(12.5 + 9.3 * math.cos(math.radians(a)), 12.5 + 9.3 * math.sin(math.radians(a)))
             for a in range(-90, 270, 60)]
    doc.path(poly_d(inner), fill=doc.radial([(0, P["market_inner"]), (1, P["market_deep"])],
                                            12.5, 10, 10),
             stroke=P["market_rim"], stroke_width=0.5, stroke_opacity=0.8)
    # two opposed arrows: goods out, goods in
    arrow_r = poly_d([(6.2, 9.6), (14.4, 9.6), (14.4, 7.2), (18.8, 10.6), (14.4, 14.0),
                      (14.4, 11.6), (6.2, 11.6)])
    arrow_l = poly_d([(18.8, 15.4), (10.6, 15.4), (10.6, 13.0), (6.2, 16.4), (10.6, 19.8),
                      (10.6, 17.4), (18.8, 17.4)])
    with doc.group(transform="translate(12.5,13.5) scale(1.14) translate(-12.5,-13.5)"):
        for d, y0 in ((arrow_r, 7.2), (arrow_l, 13.0)):
            doc.path(d, fill=P["market_shadow"], transform="translate(0.4,0.5)")
            doc.path(d, fill=doc.linear([(0, P["market_arrow_glint"]), (0.45, P["market_arrow_hi"]),
                                         (1, P["market_arrow"])], 0, y0, 0, y0 + 6.8),
                     stroke=P["market_arrow_line"], stroke_width=0.35, stroke_linejoin="round")
    return doc


def make_garvon():
    doc = Doc("garvon.svg", background=P["black"])
    hair_back = smooth_d([(12.5, 1.2), (19.5, 3.2), (21.6, 10), (22.6, 19), (24, 25), (1, 25),
                          (2.4, 19), (3.4, 10), (5.5, 3.2)], close=True, tension=0.45)
    doc.path(hair_back, fill=doc.linear([(0, P["hair"]), (0.5, P["hair_dark"]),
                                         (1, P["hair_deep"])],
                                        0, 1, 0, 25))
    # shoulders in armour
    doc.path("M3,25 C4,21 8,20 12.5,20 C17,20 21,21 22,25Z",
             fill=doc.linear([(0, P["armour_light"]), (1, P["armour_dark"])], 0, 20, 0, 25),
             stroke=P["armour_line"], stroke_width=0.4)
    doc.rect(10.5, 17, 4, 4, fill=P["neck"])
    face = smooth_d([(12.5, 4.2), (17.4, 6.4), (18.2, 11.5), (16.6, 16.4), (12.5, 19.4),
                     (8.4, 16.4), (6.8, 11.5), (7.6, 6.4)], close=True, tension=0.5)
    doc.path(face, fill=doc.radial([(0, P["skin_hi"]), (0.6, P["skin"]), (1, P["skin_shadow"])],
                                   11.5, 10.5, 9, 10.5, 9),
             stroke=P["skin_line"], stroke_width=0.45)
    # ridged brow, the clan's mark
    doc.path("M8,8.4 C10,6.6 15,6.6 17,8.4 L16.6,9.4 C14.6,8.4 10.4,8.4 8.4,9.4Z",
             fill=P["brow_ridge"])
    for x in (10.2, 12.5, 14.8):
        doc.line(x, 5.6, x, 7.6, stroke=P["brow_ridge_line"], stroke_width=0.6)
    # fierce eyes, brows, nose, mouth, war paint
    doc.path("M8.6,9.8 L11.4,10.6", stroke=P["brow"], stroke_width=0.9, fill="none",
             stroke_linecap="round")
    doc.path("M16.4,9.8 L13.6,10.6", stroke=P["brow"], stroke_width=0.9, fill="none",
             stroke_linecap="round")
    for x in (10, 15):
        doc.ellipse(x, 11.5, 1.1, 0.6, fill=P["eye_white"])
        doc.circle(x + (0.3 if x < 12 else -0.3), 11.5, 0.45, fill=P["pupil"])
    doc.path("M12.5,11.4 L11.6,14.6 L13.4,14.6Z", fill=P["nose"])
    # a short braided beard
    doc.path("M8.2,14.2 C8.6,17.8 10.4,20.6 12.5,21.4 C14.6,20.6 16.4,17.8 16.8,14.2 "
             "C15.8,15.8 14.4,16.9 12.5,16.9 C10.6,16.9 9.2,15.8 8.2,14.2Z",
             fill=doc.linear([(0, P["beard"]), (1, P["hair_shadow"])], 0, 14, 0, 21.4))
    doc.line(12.5, 17.4, 12.5, 20.6, stroke=P["braid"], stroke_width=0.45)
    doc.path("M10.6,16.2 C11.8,15.6 13.2,15.6 14.4,16.2", stroke=P["mouth"], stroke_width=0.6,
             fill="none", stroke_linecap="round")
    for sx in (-1, 1):
        doc.path(poly_d([(12.5 + sx * 3.2, 13.2), (12.5 + sx * 5.4, 12.6), (12.5 + sx * 5.2, 13.5),
                         (12.5 + sx * 3.4, 14.0)]), fill=P["war_paint"])
    # long hair falling in front of the shoulders
    for sx in (-1, 1):
        lock = smooth_d([(12.5 + sx * 5.6, 3.4), (12.5 + sx * 7.2, 8), (12.5 + sx * 6.4, 14),
                         (12.5 + sx * 6.8, 20), (12.5 + sx * 8.6, 25), (12.5 + sx * 5.4, 25),
                         (12.5 + sx * 4.6, 20), (12.5 + sx * 5.0, 14), (12.5 + sx * 5.2, 8),
                         (12.5 + sx * 3.0, 4.2)], close=True, tension=0.5)
        doc.path(lock, fill=doc.linear([(0, P["hair_lock"]), (1, P["hair_shadow"])],
                                       12.5 + sx * 4, 0, 12.5 + sx * 8, 0))
        doc.path(smooth_d([(12.5 + sx * 6.2, 6), (12.5 + sx * 5.8, 13), (12.5 + sx * 6.2, 20)],
                          close=False), fill="none", stroke=P["hair_strand"], stroke_width=0.45,
                 stroke_opacity=0.8)
    doc.path("M6.5,4.2 C9,1.8 16,1.8 18.5,4.2 C16,3.4 9,3.4 6.5,4.2Z", fill=P["hair_sheen"],
             fill_opacity=0.8)
    return doc


def make_stit():
    doc = Doc("stit.svg")
    doc.rect(0, 0, 25, 25, fill=doc.linear([(0, P["shield_light"]), (0.5, P["shield"]),
                                            (1, P["shield_deep"])],
                                           0, 0, 25, 25))
    rnd = random.Random(42)
    blues = [P["shield_shadow"], P["shield_dark"], P["shield_mid"], P["shield_bright"],
             P["shield_pale"], P["shield_glint"]]
    for _ in range(70):
        x, y = rnd.uniform(-2, 27), rnd.uniform(-2, 27)
        r = rnd.uniform(0.8, 3.6)
        c = rnd.choice(blues)
        doc.ellipse(x, y, r, r * rnd.uniform(0.6, 1.0), fill=c,
                    fill_opacity=rnd.uniform(0.25, 0.6))
    # faint energy cells of the shield grid
    hx = []
    for j in range(5):
        for i in range(4):
            cx = i * 7.6 + (3.8 if j % 2 else 0)
            cy = j * 6.5
            h = [(cx + 4.3 * math.cos(math.radians(a)), cy + 4.3 * math.sin(math.radians(a)))
                 for a in range(30, 390, 60)]
            hx.append(poly_d(h))
    doc.path(" ".join(hx), fill="none", stroke=P["shield_grid"], stroke_width=0.45,
             stroke_opacity=0.35)
    doc.ellipse(8, 7, 7, 5, fill=doc.radial([(0, P["white"], 0.45), (1, P["white"], 0)], 8, 7, 7))
    doc.rect(0.4, 0.4, 24.2, 24.2, fill="none", stroke=P["shield_rim"], stroke_width=0.8)
    return doc


def make_federace():
    doc = Doc("federace.svg", background=P["black"])
    shield = smooth_d([(12, 0.8), (18.5, 2.6), (22.6, 2.8), (22.2, 11), (19.4, 18.4), (12, 24.2),
                       (4.6, 18.4), (1.8, 11), (1.4, 2.8), (5.5, 2.6)], close=True, tension=0.25)
    doc.path(shield, fill=doc.linear([(0, P["gold_light"]), (0.35, P["gold"]),
                                      (0.6, P["gold_band"]),
                                      (1, P["gold_umber"])], 0, 0, 24, 25),
             stroke=P["gold_edge"], stroke_width=0.7)
    inner = smooth_d([(12, 3.2), (17.6, 4.6), (20.2, 4.8), (19.9, 11), (17.6, 17), (12, 21.6),
                      (6.4, 17), (4.1, 11), (3.8, 4.8), (6.4, 4.6)], close=True, tension=0.25)
    doc.path(inner, fill=doc.linear([(0, P["white"]), (0.3, P["badge_silver"]),
                                     (0.6, P["steel_hi"]),
                                     (1, P["badge_silver_dark"])], 4, 3, 20, 21),
             stroke=P["armour_dark"], stroke_width=0.45)
    # gold star on a silver orbit
    doc.path(ellipse_d(12, 12, 6.6, 2.4), fill="none", stroke=P["badge_orbit"], stroke_width=1.2,
             transform="rotate(-20 12 12)")
    doc.path(ellipse_d(12, 12, 6.6, 2.4), fill="none", stroke=P["badge_silver_light"],
             stroke_width=0.6,
             transform="rotate(-20 12 12)")
    star = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        r = 5.0 if k % 2 == 0 else 2.1
        star.append((12 + r * math.cos(a), 11.6 + r * math.sin(a)))
    doc.path(poly_d(star), fill=doc.linear([(0, P["gold_glint"]), (0.5, P["gold"]),
                                            (1, P["gold_dark"])],
                                           0, 6.6, 0, 16), stroke=P["gold_edge"],
             stroke_width=0.45, stroke_linejoin="round")
    doc.path("M3.2,4.2 C6,3.8 8.5,2.8 12,1.9", fill="none", stroke=P["white"], stroke_width=0.6,
             stroke_opacity=0.8, stroke_linecap="round")
    return doc


def make_zbran():
    doc = Doc("zbran.svg", background=P["black"])
    # the turret at the lower left fires up to the right
    beam(doc, 7, 18, 27, -2, core=P["turret_beam"], glow=P["orange"], widths=(6, 3.4, 1.8, 0.8),
         opacities=(0.14, 0.32, 0.9, 1.0), cap="butt")
    doc.circle(9, 16, 4.2, fill=doc.radial([(0, P["white"]), (0.35, P["flare"], 0.85),
                                            (1, P["orange"], 0)], 9, 16, 4.2))
    doc.path("M0.8,25 L0.8,21.5 C0.8,17.6 3.6,15.6 6.2,15.6 C8.8,15.6 11.6,17.6 11.6,21.5 L11.6,25Z",
             fill=doc.radial([(0, P["hull_hi"]), (0.6, P["turret_mid"]), (1, P["turret_dark"])],
                             4.6, 18, 8),
             stroke=P["turret_line"], stroke_width=0.6)
    doc.path("M5.4,18.4 L8.6,15.2 L10.2,16.8 L7,20Z", fill=P["hull_dark"], stroke=P["turret_line"],
             stroke_width=0.4)
    doc.line(1.6, 22.4, 10.8, 22.4, stroke=P["hull_deep"], stroke_width=0.6)
    return doc


def make_vykricnik():
    doc = Doc("vykricnik.svg", background=P["black"])
    bar = "M2.6,2.6 C2.6,1.3 3.7,0.8 5,0.8 C6.3,0.8 7.4,1.3 7.4,2.6 L6.2,19.4 C6.1,20.3 5.6,20.7 5,20.7 C4.4,20.7 3.9,20.3 3.8,19.4Z"
    red = doc.linear([(0, P["alarm_hi"]), (0.35, P["signal_red"]), (1, P["alarm_dark"])],
                     2.6, 0, 7.4, 0)
    doc.path(bar, fill=red, stroke=P["alarm_edge"], stroke_width=0.6)
    doc.circle(5, 25.6, 2.5, fill=doc.radial([(0, P["cherry_hi"]), (0.45, P["signal_red"]),
                                              (1, P["alarm_dark"])],
                                              5, 25.6, 2.5, 4.2, 24.8),
               stroke=P["alarm_edge"], stroke_width=0.6)
    doc.line(4.1, 2.4, 4.6, 15, stroke=P["alarm_glint"], stroke_width=0.7, stroke_opacity=0.7,
             stroke_linecap="round")
    return doc


# ---------------------------------------------------------------------------
# About window

def make_about():
    doc = Doc("about.svg", background=P["black"])
    with doc.group(transform="translate(59,36) scale(0.5)"):
        ships.emblem_outline(doc, P["about_line"], lw=2.4)
    return doc


def make_about_title():
    doc = Doc("about_title.svg")
    font = F["display"]
    cap = 19.0
    text = "VELMORA - ZORBEX RADARE"
    width = font.advance(text, cap / font.cap, 2.0)
    d, box = font.outline(text, cap / font.cap, 147, 22.0, tracking=2.0, anchor="middle",
                          sx=min(1.0, 286 / width))
    # marquee lettering: a yellow outer contour, a dark gap, the yellow letter
    doc.path(d, fill=P["marquee_shadow"], stroke=P["marquee_shadow"], stroke_width=3.4,
             stroke_linejoin="round",
             transform="translate(0.8,0.8)")
    doc.path(d, fill="none", stroke=P["marquee"], stroke_width=3.4, stroke_linejoin="round")
    doc.path(d, fill="none", stroke=P["marquee_gap"], stroke_width=1.7, stroke_linejoin="round")
    doc.path(d, fill=P["marquee"])
    doc.path(d, fill=doc.linear([(0, P["white"], 0.55), (0.45, P["white"], 0), (1, P["white"], 0)],
                                0, 22.0 - cap, 0, 22.0))
    return doc


# ---------------------------------------------------------------------------
# Application icon

def make_app_icon():
    doc = Doc("app_icon.svg")
    c = 128
    doc.circle(c, c + 3, 118, fill=P["black"], fill_opacity=0.35)
    doc.circle(c, c, 118, fill=doc.linear([(0, P["gold_light"]), (0.3, P["gold"]),
                                           (0.55, P["gold_dark"]), (0.75, P["gold_amber"]),
                                           (1, P["gold_umber"])], 20, 10, 236, 246),
               stroke=P["gold_edge"], stroke_width=3)
    doc.circle(c, c, 104, fill=doc.radial([(0, P["medallion"]), (0.7, P["medallion_dark"]),
                                           (1, P["medallion_deep"])],
                                          c, c - 20, 110), stroke=P["gold_edge"], stroke_width=3)
    rnd = random.Random(9)
    for _ in range(40):
        a = rnd.uniform(0, 2 * math.pi)
        r = 100 * math.sqrt(rnd.random())
        doc.circle(c + r * math.cos(a), c + r * math.sin(a), rnd.choice([0.8, 1.1, 1.5]),
                   fill=P["white"], fill_opacity=rnd.uniform(0.3, 0.8))
    doc.path(f"M{c - 96},{c - 30} A102,102 0 0,1 {c + 30},{c - 96}", fill="none",
             stroke=P["gold_glint"], stroke_width=3, stroke_opacity=0.7, stroke_linecap="round")
    with doc.group(transform=f"translate({c},{c + 4}) rotate(-18) scale(0.96) translate(-16,-3.5)"):
        ships.emblem_gold(doc, lw=3.0, detail=0.3, glow=True)
    return doc


# ---------------------------------------------------------------------------

def build():
    global F
    F = load_fonts()
    return [
        make_start(),
        make_header(),
        ship_picture("corvane", ships.corvane, scale=0.9, dx=72, seed=3),
        ship_picture("brisel", ships.brisel, scale=1.0, dx=79, seed=4),
        ship_picture("nomaro", ships.nomaro, scale=1.0, dx=77, seed=5),
        ship_picture("talvessa", ships.talvessa, scale=0.93, dx=78, seed=6),
        make_phaser(),
        make_paprsek(),
        make_torpedo(),
        make_skrys(),
        make_base(),
        make_base_enlarged(),
        make_bar(),
        make_trh(),
        make_garvon(),
        make_stit(),
        make_federace(),
        make_zbran(),
        make_vykricnik(),
        make_about(),
        make_about_title(),
        ship_icon("brisel", ships.brisel, 0.31),
        ship_icon("nomaro", ships.nomaro, 0.212, dx=16.6),
        ship_icon("talvessa", ships.talvessa, 0.198, dx=17.4, dy=15.4),
        make_app_icon(),
    ]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else ASSETS
    os.makedirs(out, exist_ok=True)
    docs = build()
    for doc in docs:
        doc.write(out)
    print(f"wrote {len(docs)} pictures to {out}")


if __name__ == "__main__":
    main()
