"""The player's ships, the home station and the disc-hull emblem ship.

Top-view ships are drawn in their own frame: nose towards +x, centre line on
y = 0, about 135 units long, lit from the upper left. The same drawing serves
the big ship pictures and the small purchase-button icons, so the two always
match.
"""

import math

from svgkit import PALETTE as P
from svgkit import ellipse_d, n, poly_d, smooth_d

LINE = P["hull_line"]

GREY = dict(hi=P["hull_hi"], light=P["hull_light"], mid=P["hull"], dark=P["hull_mid"],
            deep=P["hull_dark"], line=LINE)
STEEL = dict(hi=P["steel_hi"], light=P["steel_light"], mid=P["steel"], dark=P["steel_dark"],
             deep=P["steel_deep"], line=P["steel_line"])


def across(doc, y0, y1, pal, x=0.0):
    """Shading across a part that runs along x: lit edge on top, shadow below."""
    return doc.linear([(0, pal["hi"]), (0.3, pal["light"]), (0.62, pal["mid"]),
                       (1, pal["deep"])], x, y0, x, y1)


def dome(doc, cx, cy, r, pal):
    return doc.radial([(0, pal["hi"]), (0.45, pal["light"]), (0.8, pal["mid"]),
                       (1, pal["dark"])], cx, cy, r, cx - r * 0.45, cy - r * 0.5)


def capsule_d(x0, x1, y, hw, nose=1.0, tail=0.35):
    """A pod lying along x: round nose at x1, slightly rounded tail at x0."""
    rn = hw * nose
    rt = hw * tail
    return (f"M{n(x0 + rt)},{n(y - hw)} L{n(x1 - rn)},{n(y - hw)} "
            f"C{n(x1 - rn * 0.45)},{n(y - hw)} {n(x1)},{n(y - hw * 0.55)} {n(x1)},{n(y)} "
            f"C{n(x1)},{n(y + hw * 0.55)} {n(x1 - rn * 0.45)},{n(y + hw)} {n(x1 - rn)},{n(y + hw)} "
            f"L{n(x0 + rt)},{n(y + hw)} Q{n(x0)},{n(y + hw)} {n(x0)},{n(y + hw - rt)} "
            f"L{n(x0)},{n(y - hw + rt)} Q{n(x0)},{n(y - hw)} {n(x0 + rt)},{n(y - hw)}Z")


def exhaust(doc, x, y, r, color, strong=1.0, length=2.2):
    """Engine glow trailing behind a nozzle at (x, y), pointing to -x."""
    g = doc.radial([(0, P["white"], strong), (0.25, color, 0.9 * strong), (1, color, 0)],
                   x, y, r * length)
    doc.ellipse(x - r * 0.6, y, r * length, r * 1.25, fill=g)
    doc.ellipse(x, y, r * 0.55, r * 0.85, fill=P["white"], fill_opacity=0.9 * strong)


def sil(doc, shapes, width, color=P["silhouette"]):
    """Dark silhouette halo: lets a ship read on a light button face."""
    for d in shapes:
        doc.path(d, fill=color, stroke=color, stroke_width=width, stroke_linejoin="round")


# ---------------------------------------------------------------------------
# Talvessa: big disc forward, slender neck, a broad swept engine wing aft
# with a pod at each tip.

def talvessa(doc, detail=1.0, halo=None):
    disc_c, disc_r = (30.0, 0.0), 35.0
    body = smooth_d([(4, -7.5), (-24, -8.5), (-52, -10), (-60, -6), (-60, 6), (-52, 10),
                     (-24, 8.5), (4, 7.5)], close=True, tension=0.3)
    wing = poly_d([(-22, -8), (-44, -33), (-62, -33), (-54, -8), (-54, 8), (-62, 33),
                   (-44, 33), (-22, 8)])
    pod_t = capsule_d(-72, -30, -33, 5.6, nose=1.5)
    pod_b = capsule_d(-72, -30, 33, 5.6, nose=1.5)
    disc = ellipse_d(disc_c[0], disc_c[1], disc_r, disc_r)
    if halo:
        sil(doc, [wing, pod_t, pod_b, body, disc], halo)

    for y in (-33, 33):
        exhaust(doc, -72, y, 4.0, P["engine_blue"], 0.9)
    exhaust(doc, -60, 0, 3.2, P["engine_blue"], 0.6)

    doc.path(wing, fill=doc.linear([(0, P["hull_light"]), (0.45, P["hull"]), (0.55, P["hull_mid"]),
                                    (1, P["hull_dark"])], 0, -33, 0, 33),
             stroke=LINE, stroke_width=0.8, stroke_linejoin="round")
    if detail >= 0.5:
        for sy in (-1, 1):
            doc.path(poly_d([(-28, sy * 10), (-46, sy * 29), (-56, sy * 29), (-50, sy * 10)]),
                     fill="none", stroke=P["hull_dark"], stroke_width=0.5)
            doc.line(-25, sy * 8.5, -44, sy * 31.5, stroke=P["hull_hi"] if sy < 0 else
                     P["hull_mid"], stroke_width=0.7, stroke_opacity=0.7)
            doc.circle(-50, sy * 20, 0.8, fill=P["lamp_red"] if sy < 0 else P["lamp_green"])
    doc.path(body, fill=across(doc, -10, 10, GREY), stroke=LINE, stroke_width=0.8)
    for y, d in ((-33, pod_t), (33, pod_b)):
        doc.path(d, fill=across(doc, y - 5.6, y + 5.6, GREY), stroke=LINE, stroke_width=0.8)
        if detail >= 0.5:
            # a glowing field ring near each pod's nose
            doc.rect(-41, y - 5.6, 3, 11.2, fill=doc.linear(
                [(0, P["engine_blue_hi"]), (0.5, P["engine_blue"]),
                 (1, P["engine_blue_deep"])], 0, y - 5.6, 0, y + 5.6))
            for x in (-64, -56, -48):
                doc.line(x, y - 5.4, x, y + 5.4, stroke=P["hull_dark"], stroke_width=0.6)
            doc.line(-70, y - 2.5, -34, y - 2.5, stroke=P["hull_hi"], stroke_width=0.8,
                     stroke_opacity=0.6)
    if detail >= 0.5:
        doc.line(-58, 0, 2, 0, stroke=P["hull_dark"], stroke_width=0.6)
        for x in (-46, -34, -20, -8):
            doc.line(x, -8, x, 8, stroke=P["hull_dark"], stroke_width=0.5)
        doc.line(-56, -5, 0, -4.5, stroke=P["hull_hi"], stroke_width=0.6, stroke_opacity=0.7)
        for k in range(4):
            doc.rect(-18 + k * 4.5, 2, 2.4, 1.8, fill=P["window"], fill_opacity=0.8)

    # the disc: shaded plate, inner rings, bridge dome, a ring of lit windows
    cx, cy = disc_c
    doc.path(disc, fill=doc.radial([(0, P["hull_hi"]), (0.35, P["hull_light"]),
                                    (0.8, P["hull"]), (1, P["hull_mid"])],
                                   cx, cy, disc_r, cx - 12, cy - 14),
             stroke=LINE, stroke_width=0.9)
    if detail >= 0.5:
        doc.circle(cx, cy, disc_r - 3.2, fill="none", stroke=P["hull_dark"], stroke_width=0.6)
        doc.circle(cx, cy, 22, fill="none", stroke=P["hull_dark"], stroke_width=0.7)
        doc.circle(cx, cy, 22.8, fill="none", stroke=P["hull_hi"], stroke_width=0.5,
                   stroke_opacity=0.6)
        for k in range(12):
            a = math.radians(k * 30 + 15)
            doc.line(cx + 12 * math.cos(a), cy + 12 * math.sin(a), cx + 22 * math.cos(a),
                     cy + 22 * math.sin(a), stroke=P["hull_dark"], stroke_width=0.5)
        for k in range(36):
            a = math.radians(k * 10)
            doc.circle(cx + (disc_r - 6.5) * math.cos(a), cy + (disc_r - 6.5) * math.sin(a), 0.7,
                       fill=P["window"], fill_opacity=0.9)
        # a few darker hull plates break the symmetry
        for a0, a1 in ((200, 240), (300, 330), (60, 95)):
            r0, r1 = 22.6, disc_r - 8.2
            p = [(cx + r0 * math.cos(math.radians(a)), cy + r0 * math.sin(math.radians(a)))
                 for a in (a0, a1)]
            q = [(cx + r1 * math.cos(math.radians(a)), cy + r1 * math.sin(math.radians(a)))
                 for a in (a1, a0)]
            d = (f"M{n(p[0][0])},{n(p[0][1])} A{r0},{r0} 0 0,1 {n(p[1][0])},{n(p[1][1])} "
                 f"L{n(q[0][0])},{n(q[0][1])} A{n(r1)},{n(r1)} 0 0,0 {n(q[1][0])},{n(q[1][1])}Z")
            doc.path(d, fill=P["hull_dark"], fill_opacity=0.35)
    doc.circle(cx, cy, 12, fill=dome(doc, cx, cy, 12, GREY), stroke=LINE, stroke_width=0.7)
    doc.circle(cx, cy, 5, fill=dome(doc, cx, cy, 5, GREY), stroke=P["hull_dark"],
               stroke_width=0.5)
    doc.circle(cx + 1.5, cy, 1.6, fill=P["window_pale"])
    # rim highlight on the lit side
    doc.path(f"M{n(cx - disc_r * 0.93)},{n(cy - disc_r * 0.37)} A{disc_r - 1},{disc_r - 1} 0 0,1 "
             f"{n(cx + disc_r * 0.2)},{n(cy - disc_r * 0.97)}", fill="none",
             stroke=P["white"], stroke_width=1.0, stroke_opacity=0.55, stroke_linecap="round")


# ---------------------------------------------------------------------------
# Nomaro: long and sleek, a flat rounded fore-body, small twin pods aft.

def nomaro(doc, detail=1.0, halo=None):
    fore = smooth_d([(70, 0), (64, -12), (46, -17.5), (24, -15), (10, -7), (10, 7), (24, 15),
                     (46, 17.5), (64, 12)], close=True, tension=0.55)
    spine = smooth_d([(14, -5.5), (-20, -6.5), (-50, -9), (-62, -8), (-62, 8), (-50, 9),
                      (-20, 6.5), (14, 5.5)], close=True, tension=0.25)
    fin_t = poly_d([(-30, -6), (-50, -20), (-62, -20), (-54, -7)])
    fin_b = poly_d([(-30, 6), (-50, 20), (-62, 20), (-54, 7)])
    pod_t = capsule_d(-70, -42, -18, 4.2, nose=1.6)
    pod_b = capsule_d(-70, -42, 18, 4.2, nose=1.6)
    if halo:
        sil(doc, [fin_t, fin_b, pod_t, pod_b, spine, fore], halo)

    for y in (-18, 18):
        exhaust(doc, -70, y, 3.2, P["engine_blue"], 0.95)
    exhaust(doc, -62, 0, 3.0, P["engine_blue"], 0.7)

    doc.path(fin_t, fill=across(doc, -20, -6, GREY), stroke=LINE, stroke_width=0.7)
    doc.path(fin_b, fill=across(doc, 6, 20, GREY), stroke=LINE, stroke_width=0.7)
    for y, d in ((-18, pod_t), (18, pod_b)):
        doc.path(d, fill=across(doc, y - 4.2, y + 4.2, GREY), stroke=LINE, stroke_width=0.7)
        if detail >= 0.5:
            doc.line(-67, y - 1.8, -47, y - 1.8, stroke=P["hull_hi"], stroke_width=0.7,
                     stroke_opacity=0.7)
            doc.line(-60, y - 4, -60, y + 4, stroke=P["hull_dark"], stroke_width=0.5)
    doc.path(spine, fill=across(doc, -9, 9, GREY), stroke=LINE, stroke_width=0.8)
    if detail >= 0.5:
        doc.line(-58, -3.2, 12, -2.6, stroke=P["hull_hi"], stroke_width=0.7, stroke_opacity=0.7)
        for x in (-46, -32, -18, -4):
            doc.line(x, -6.5, x, 6.5, stroke=P["hull_dark"], stroke_width=0.5)
        for k in range(5):
            doc.rect(-30 + k * 6, 1.6, 3, 1.6, fill=P["window"], fill_opacity=0.75)
    doc.path(fore, fill=doc.radial([(0, P["hull_hi"]), (0.45, P["hull_light"]), (0.85, P["hull"]),
                                    (1, P["hull_mid"])], 42, 0, 34, 34, -10),
             stroke=LINE, stroke_width=0.9)
    if detail >= 0.5:
        inner = smooth_d([(62, 0), (57, -8.5), (45, -12), (30, -10.5), (22, -5), (22, 5),
                          (30, 10.5), (45, 12), (57, 8.5)], close=True, tension=0.55)
        doc.path(inner, fill="none", stroke=P["hull_dark"], stroke_width=0.6)
        # bridge canopy and a row of ports along the flat fore-body
        doc.ellipse(50, 0, 6.5, 4.2, fill=dome(doc, 50, 0, 6.5, GREY), stroke=LINE,
                    stroke_width=0.6)
        doc.ellipse(52, -0.8, 2.5, 1.5, fill=P["window_pale"], fill_opacity=0.9)
        for k in range(6):
            a = math.radians(-150 + k * 60)
            doc.circle(42 + 17 * math.cos(a) * 1.1, 11.5 * math.sin(a), 0.65, fill=P["window"])
        doc.line(24, 0, 43, 0, stroke=P["hull_dark"], stroke_width=0.6)
        doc.path("M16,-8 C30,-16 52,-18 64,-11", fill="none", stroke=P["white"],
                 stroke_width=0.9, stroke_opacity=0.55, stroke_linecap="round")


# ---------------------------------------------------------------------------
# Brisel: a compact flat warship in dark steel, armed wings, three engines.

def brisel(doc, detail=1.0, halo=None):
    hull = poly_d([(52, 0), (40, -6), (18, -10), (4, -30), (-22, -38), (-34, -36), (-30, -22),
                   (-40, -14), (-40, 14), (-30, 22), (-34, 36), (-22, 38), (4, 30), (18, 10),
                   (40, 6)])
    guns = [poly_d([(-8, sy * 26), (24, sy * 26), (26, sy * 24.5), (26, sy * 23), (-8, sy * 22)])
            for sy in (-1, 1)]
    if halo:
        sil(doc, [hull] + guns, halo)
    for y in (-8, 0, 8):
        exhaust(doc, -42, y, 2.6, P["exhaust_orange"], 0.95, length=2.6)
    # gun barrels sit under the wing edge, so draw them first
    for sy in (-1, 1):
        doc.path(guns[0 if sy < 0 else 1], fill=across(doc, sy * 26 - 2, sy * 26 + 2, STEEL),
                 stroke=STEEL["line"], stroke_width=0.6)
        doc.circle(26, sy * 23.75, 0.9, fill=P["ember"])
    doc.path(hull, fill=doc.linear([(0, STEEL["hi"]), (0.35, STEEL["light"]), (0.5, STEEL["mid"]),
                                    (1, STEEL["deep"])], -10, -38, 10, 38),
             stroke=STEEL["line"], stroke_width=0.9, stroke_linejoin="round")
    # wing plates: the upper wing catches the light, the lower one sits in shade
    doc.path(poly_d([(16, -11), (2, -29), (-20, -35), (-28, -24), (-18, -12)]),
             fill=STEEL["hi"], fill_opacity=0.18)
    doc.path(poly_d([(16, 11), (2, 29), (-20, 35), (-28, 24), (-18, 12)]),
             fill=P["black"], fill_opacity=0.25)
    # raised central spine with the bridge
    spine = poly_d([(46, 0), (34, -4.5), (-38, -7), (-38, 7), (34, 4.5)])
    doc.path(spine, fill=across(doc, -7, 7, STEEL), stroke=STEEL["line"], stroke_width=0.7)
    if detail >= 0.5:
        doc.line(44, -0.6, -36, -4.2, stroke=P["steel_seam"], stroke_width=0.6, stroke_opacity=0.7)
        for x in (-28, -14, 0, 14):
            doc.line(x, -6, x, 6, stroke=STEEL["line"], stroke_width=0.5)
        for sy in (-1, 1):
            doc.path(poly_d([(12, sy * 12), (0, sy * 27), (-18, sy * 32)], close=False),
                     fill="none", stroke=STEEL["line"], stroke_width=0.5)
            doc.path(poly_d([(-18, sy * 14), (-28, sy * 22)], close=False), fill="none",
                     stroke=STEEL["line"], stroke_width=0.5)
            # hazard stripes and running lights at the wing tips
            doc.line(-30, sy * 34, -20, sy * 36.5, stroke=P["strut_red"], stroke_width=1.1)
            doc.circle(-22, sy * 37, 0.9, fill=P["lamp_red"] if sy < 0 else P["lamp_green"])
            doc.rect(-12, sy * 18 - 2, 10, 4, fill=STEEL["deep"], stroke=STEEL["line"],
                     stroke_width=0.4)
        # engine block
        doc.rect(-41, -12, 7, 24, fill=STEEL["deep"], stroke=STEEL["line"], stroke_width=0.5)
        for y in (-8, 0, 8):
            doc.rect(-42, y - 2.4, 3, 4.8, fill=P["exhaust_light"])
    doc.ellipse(24, 0, 6, 3.2, fill=doc.radial([(0, P["reactor_hi"]), (0.5, P["reactor"]),
                                                (1, P["reactor_rim"])],
                                                22, -1, 6.5), stroke=STEEL["line"],
                stroke_width=0.6)
    doc.path("M50,-0.8 L40,-5 L18,-9.2 L4,-29", fill="none", stroke=P["steel_edge"],
             stroke_width=0.7,
             stroke_opacity=0.55, stroke_linejoin="round")


# ---------------------------------------------------------------------------
# Corvane: the old freighter every career starts with, seen from the side.

def corvane(doc):
    # engine cylinders on struts above and below the box hull
    for y, r in ((-29.0, 7.0), (27.0, 7.0)):
        strut_y0, strut_y1 = (y + r, -13) if y < 0 else (12, y - r)
        for x in (-40, -8):
            doc.path(poly_d([(x, strut_y0), (x + 7, strut_y0), (x + 9, strut_y1),
                             (x + 2, strut_y1)]),
                     fill=across(doc, min(strut_y0, strut_y1), max(strut_y0, strut_y1), GREY),
                     stroke=LINE, stroke_width=0.6)
    for y, r in ((-29.0, 7.0), (27.0, 7.0)):
        exhaust(doc, -70, y, 4.2, P["exhaust_pale"], 0.75, length=2.0)
        body = f"M-68,{n(y - r)} L18,{n(y - r)} L18,{n(y + r)} L-68,{n(y + r)}Z"
        doc.path(body, fill=across(doc, y - r, y + r, GREY), stroke=LINE, stroke_width=0.8)
        # riveted rings, a bright streak along the top
        for x in range(-60, 16, 10):
            doc.line(x, y - r, x, y + r, stroke=P["hull_dark"], stroke_width=0.6)
            doc.circle(x + 2.2, y - r + 1.6, 0.45, fill=P["hull_dark"])
        doc.line(-66, y - r * 0.55, 16, y - r * 0.55, stroke=P["white"], stroke_width=0.9,
                 stroke_opacity=0.5)
        # nozzle at the stern
        doc.path(f"M-68,{n(y - r + 1)} L-73,{n(y - r - 0.5)} L-73,{n(y + r + 0.5)} L-68,{n(y + r - 1)}Z",
                 fill=across(doc, y - r, y + r, GREY), stroke=LINE, stroke_width=0.6)
        # red tip: a painted cone that glows at its point
        tip = (f"M18,{n(y - r)} C26,{n(y - r)} 34,{n(y - r * 0.35)} 36,{n(y)} "
               f"C34,{n(y + r * 0.35)} 26,{n(y + r)} 18,{n(y + r)}Z")
        doc.path(tip, fill=doc.linear([(0, P["engine_tip_hi"]), (0.3, P["engine_red"]),
                                       (0.7, P["engine_tip_dark"]),
                                       (1, P["engine_tip_deep"])], 0, y - r, 0, y + r),
                 stroke=LINE, stroke_width=0.8)
        doc.circle(33, y, 2.6, fill=doc.radial([(0, P["white"], 0.9), (0.5, P["lamp_red_hi"], 0.6),
                                                 (1, P["signal_red"], 0)], 33, y, 5))
        doc.line(18, y - r, 18, y + r, stroke=P["hull_dark"], stroke_width=1.2)

    # long box hull
    hull = "M-56,-14 L26,-14 L32,-9 L32,8 L26,12 L-56,12Z"
    doc.path(hull, fill=doc.linear([(0, P["hull_hi"]), (0.15, P["hull_light"]), (0.55, P["hull"]),
                                    (0.85, P["hull_mid"]), (1, P["hull_dark"])], 0, -14, 0, 12),
             stroke=LINE, stroke_width=0.9, stroke_linejoin="round")
    doc.path("M26,-14 L32,-9 L32,8 L26,12Z", fill=P["black"], fill_opacity=0.18)
    doc.path("M-56,12 L26,12 L26,8 L-56,8Z", fill=P["black"], fill_opacity=0.2)
    for x in (-40, -22, -4, 14):
        doc.line(x, -14, x, 12, stroke=P["hull_dark"], stroke_width=0.7)
        doc.line(x + 0.8, -13, x + 0.8, 11, stroke=P["hull_hi"], stroke_width=0.4,
                 stroke_opacity=0.6)
    for k in range(13):
        doc.rect(-52 + k * 6, -5.5, 2.6, 2.6, fill=P["porthole"] if k % 4 else P["porthole_warm"],
                 fill_opacity=0.9)
    doc.line(-55, -12.6, 25, -12.6, stroke=P["white"], stroke_width=0.9, stroke_opacity=0.6)
    # cargo hatches and the hull number band
    doc.rect(-36, 1, 12, 6, fill="none", stroke=P["hull_dark"], stroke_width=0.6)
    doc.rect(-18, 1, 12, 6, fill="none", stroke=P["hull_dark"], stroke_width=0.6)
    doc.rect(-54, 2, 12, 3, fill=P["hull_stripe"], fill_opacity=0.85)
    # antenna mast on the roof
    doc.line(-46, -14, -50, -22, stroke=P["hull_light"], stroke_width=0.8)
    doc.circle(-50, -22.5, 1, fill=P["lamp_red"])
    # spar to the sphere
    doc.path("M32,-2.8 L56,-1.8 L56,1.8 L32,2.8Z", fill=across(doc, -3, 3, GREY), stroke=LINE,
             stroke_width=0.6)
    doc.path("M42,-2.6 L45,-5 L48,-5 L48,5 L45,5 L42,2.6Z", fill=across(doc, -6, 6, GREY),
             stroke=LINE,
             stroke_width=0.5)
    # the sphere: command module with a band of ports
    cx, cy, r = 67.0, 0.0, 12.5
    doc.circle(cx, cy, r, fill=doc.radial([(0, P["white"]), (0.25, P["hull_hi"]),
                                           (0.6, P["hull"]), (1, P["hull_deep"])],
                                          cx, cy, r, cx - 4.5, cy - 5.5),
               stroke=LINE, stroke_width=0.9)
    doc.path(f"M{n(cx - r)},{n(cy)} A{r},{n(r * 0.32)} 0 0,0 {n(cx + r)},{n(cy)}", fill="none",
             stroke=P["hull_dark"], stroke_width=0.8)
    for k, a in enumerate(range(-60, 61, 24)):
        x = cx + r * 0.82 * math.sin(math.radians(a))
        y = cy + r * 0.3 * math.cos(math.radians(a)) - 2.2
        doc.circle(x, y, 1.1 * math.cos(math.radians(a)) + 0.2, fill=P["window"])
    doc.path(f"M{n(cx - 9)},{n(cy - 7)} A{r - 2.5},{r - 2.5} 0 0,1 {n(cx + 3)},{n(cy - 10.5)}",
             fill="none", stroke=P["white"], stroke_width=1.1, stroke_opacity=0.7,
             stroke_linecap="round")


# ---------------------------------------------------------------------------
# The home station: a hub with long curved arms that end in habitat pods.

def _station_geometry(arms, reach, sweep, phase):
    """Arm centre lines in the station's own plane, hub at the origin."""
    out = []
    for k in range(arms):
        base = phase + k * 360.0 / arms
        line = []
        for i in range(13):
            t = i / 12.0
            r = 7.5 + (reach - 7.5) * t
            a = math.radians(base + sweep * t * t)
            line.append((r * math.cos(a), r * math.sin(a)))
        out.append(line)
    return out


def station(doc, cx, cy, arms=4, reach=34.0, sweep=70.0, phase=20.0, tilt=0.5, hub_r=9.0,
            tube=2.6, pod=1.0, panel=6.0):
    """Draws the station; tilt is the squash of its plane (1 = seen face-on)."""
    lines = _station_geometry(arms, reach, sweep, phase)

    def proj(p, z=0.0):
        return (cx + p[0], cy + p[1] * tilt - z * math.sqrt(max(0.0, 1 - tilt * tilt)))

    side = math.sqrt(max(0.0, 1 - tilt * tilt))
    # arms whose tips lie beyond the hub are drawn before it, the rest after
    arm_items = []
    for line in lines:
        arm_items.append((line[-1][1], line, [proj(p) for p in line]))
    far = [a for a in arm_items if a[0] < 0] if tilt < 0.95 else []
    near = [a for a in arm_items if a not in far]

    def draw_arm(item):
        _, line, p2 = item
        d = smooth_d(p2, close=False, tension=0.5)
        doc.path(d, fill="none", stroke=LINE, stroke_width=tube + 1.4, stroke_linecap="round")
        doc.path(d, fill="none", stroke=P["hull_mid"], stroke_width=tube, stroke_linecap="round")
        hi = [(x - 0.35, y - tube * 0.28) for x, y in p2]
        doc.path(smooth_d(hi, close=False), fill="none", stroke=P["hull_hi"],
                 stroke_width=tube * 0.35, stroke_linecap="round", stroke_opacity=0.85)
        # strut rings along the arm
        for i in (4, 8):
            x, y = p2[i]
            doc.circle(x, y, tube * 0.62, fill=P["hull_dark"], stroke=LINE, stroke_width=0.4)
        # habitat pod at the tip: a small cylinder across the arm with lit ports
        tx, ty = p2[-1]
        px, py = p2[-2]
        ang = math.degrees(math.atan2(ty - py, tx - px))
        s = pod
        with doc.group(transform=f"translate({n(tx)},{n(ty)}) rotate({n(ang)})"):
            doc.rect(-3.2 * s, -4.6 * s, 6.4 * s, 9.2 * s, rx=2.2 * s,
                     fill=doc.linear([(0, P["hull_hi"]), (0.5, P["hull"]), (1, P["hull_dark"])],
                                     -3.2, -4.6, 3.2, 4.6),
                     stroke=LINE, stroke_width=0.6)
            doc.rect(-0.9 * s, -3.2 * s, 1.8 * s, 1.6 * s, fill=P["window"])
            doc.rect(-0.9 * s, 1.6 * s, 1.8 * s, 1.6 * s, fill=P["window_warm"])
        # solar panel sticking out of the pod
        for sgn in (-1, 1):
            a = math.radians(ang + 90 * sgn)
            x0, y0 = tx + 4.6 * s * math.cos(a), ty + 4.6 * s * math.sin(a)
            x1, y1 = tx + (4.6 * s + panel) * math.cos(a), ty + (4.6 * s + panel) * math.sin(a)
            doc.line(x0, y0, x1, y1, stroke=P["conduit"], stroke_width=2.4 * s)
            doc.line(x0, y0, x1, y1, stroke=P["conduit_glow"], stroke_width=0.7, stroke_opacity=0.8)

    def draw_hub():
        # spire below, then the hub drum, then the upper spire with its beacon
        if side > 0.05:
            doc.path(poly_d([(cx - 2.2, cy), (cx + 2.2, cy), (cx + 0.8, cy + 18 * side),
                             (cx - 0.8, cy + 18 * side)]), fill=across(doc, cy, cy + 18, GREY),
                     stroke=LINE, stroke_width=0.5)
            h = 6.0 * side
            body = (f"M{n(cx - hub_r)},{n(cy)} L{n(cx - hub_r)},{n(cy - h)} "
                    f"A{n(hub_r)},{n(hub_r * tilt)} 0 0,1 {n(cx + hub_r)},{n(cy - h)} "
                    f"L{n(cx + hub_r)},{n(cy)} A{n(hub_r)},{n(hub_r * tilt)} 0 0,1 "
                    f"{n(cx - hub_r)},{n(cy)}Z")
            doc.path(body, fill=doc.linear([(0, P["hull_dark"]), (0.3, P["hull_hi"]),
                                            (0.7, P["hull"]), (1, P["hull_deep"])],
                                           cx - hub_r, 0, cx + hub_r, 0),
                     stroke=LINE, stroke_width=0.6)
            for k in range(7):
                a = math.radians(200 - k * 20)
                x = cx + hub_r * 0.92 * math.cos(a)
                y = cy - h * 0.45 - hub_r * tilt * math.sin(a)
                doc.circle(x, y, 0.6, fill=P["window"])
            top = cy - h
            doc.ellipse(cx, top, hub_r, hub_r * tilt, fill=dome(doc, cx, top, hub_r, GREY),
                        stroke=LINE, stroke_width=0.6)
            doc.ellipse(cx, top, hub_r * 0.55, hub_r * 0.55 * tilt, fill="none",
                        stroke=P["hull_dark"], stroke_width=0.5)
            doc.path(poly_d([(cx - 1.1, top), (cx + 1.1, top), (cx + 0.4, top - 11 * side),
                             (cx - 0.4, top - 11 * side)]),
                     fill=doc.linear([(0, P["hull_hi"]), (1, P["hull_dark"])],
                                     cx - 1.1, 0, cx + 1.1, 0),
                     stroke=LINE, stroke_width=0.35)
            bx, by = cx, top - 11 * side - 0.8
            doc.circle(bx, by, 3, fill=doc.radial([(0, P["lamp_red_hi"], 0.9),
                                                   (1, P["signal_red"], 0)],
                                                  bx, by, 3))
            doc.circle(bx, by, 0.9, fill=P["hub_glint"])
        else:
            doc.circle(cx, cy, hub_r, fill=dome(doc, cx, cy, hub_r, GREY), stroke=LINE,
                       stroke_width=0.7)
            doc.circle(cx, cy, hub_r * 0.62, fill="none", stroke=P["hull_dark"],
                       stroke_width=0.6)
            for k in range(10):
                a = math.radians(k * 36)
                doc.circle(cx + hub_r * 0.8 * math.cos(a), cy + hub_r * 0.8 * math.sin(a), 0.6,
                           fill=P["window"])
            doc.circle(cx, cy, hub_r * 0.36, fill=dome(doc, cx, cy, hub_r * 0.36, GREY),
                       stroke=LINE, stroke_width=0.5)
            doc.circle(cx, cy, 1.3, fill=P["lamp_red_hi"])

    for a in sorted(far, key=lambda t: t[0]):
        draw_arm(a)
    draw_hub()
    for a in sorted(near, key=lambda t: t[0]):
        draw_arm(a)


# ---------------------------------------------------------------------------
# The emblem ship: a broad disc hull on a short neck above a slim body, with a
# swept engine wing and a pod at each tip, the same layout as Talvessa.
# It is built in 3-D and projected orthographically, seen from the front left
# and above, so the emblem, the application icon and the line drawing all
# show one consistent craft.

YAW, PITCH = math.radians(16), math.radians(27)


def view(p):
    x, y, z = p
    x1 = x * math.cos(YAW) - y * math.sin(YAW)
    y1 = x * math.sin(YAW) + y * math.cos(YAW)
    return (x1, -z * math.cos(PITCH) - y1 * math.sin(PITCH))


def _tube(a, b, ra, rb, steps=10):
    """Outline of a tapered capsule around the projected segment a-b.

    Under an orthographic view a rounded tube projects exactly to the hull
    of two circles, so the outline is two arcs joined by tangents."""
    (ax, ay), (bx, by) = view(a), view(b)
    dx, dy = bx - ax, by - ay
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    phi = math.asin(max(-1.0, min(1.0, (ra - rb) / L)))
    base = math.atan2(uy, ux)
    pts = []
    for i in range(steps + 1):
        t = base + math.pi / 2 + phi + (math.pi - 2 * phi) * i / steps
        pts.append((ax + ra * math.cos(t), ay + ra * math.sin(t)))
    for i in range(steps + 1):
        t = base - math.pi / 2 - phi + (math.pi + 2 * phi) * i / steps
        pts.append((bx + rb * math.cos(t), by + rb * math.sin(t)))
    return smooth_d(pts, close=True, tension=0.3)


def _flat(points3):
    return poly_d([view(p) for p in points3])


DISC = dict(c=(-40.0, 0.0), r=62.0, z0=6.0, z1=13.0)
BODY = dict(a=(0.0, 0.0, -27.0), b=(96.0, 0.0, -27.0), ra=8.5, rb=7.0)
PODS = [dict(a=(60.0, s * 44.0, -27.0), b=(116.0, s * 44.0, -27.0), ra=6.6,
             rb=6.0) for s in (1, -1)]


def emblem_shapes():
    cx, cy0 = view((DISC["c"][0], DISC["c"][1], DISC["z1"]))
    _, cy1 = view((DISC["c"][0], DISC["c"][1], DISC["z0"]))
    r = DISC["r"]
    ry = r * math.sin(PITCH)
    dome_r, dome_h = 21.0, 15.0
    dry = dome_r * math.sin(PITCH)
    dh = dome_h * math.cos(PITCH)
    br, bh = 7.0, 4.0
    _, btop = view((DISC["c"][0], 0, DISC["z1"] + dome_h * 0.98))
    s = {}
    s["disc_under"] = (f"M{n(cx - r)},{n(cy0)} A{n(r)},{n(ry)} 0 0,0 {n(cx + r)},{n(cy0)} "
                       f"L{n(cx + r)},{n(cy1)} A{n(r)},{n(ry)} 0 0,1 {n(cx - r)},{n(cy1)}Z")
    s["disc"] = ellipse_d(cx, cy0, r, ry)
    s["dome"] = (f"M{n(cx - dome_r)},{n(cy0)} C{n(cx - dome_r)},{n(cy0 - dh * 1.2)} "
                 f"{n(cx - dome_r * 0.45)},{n(cy0 - dh * 1.35)} {n(cx)},{n(cy0 - dh * 1.35)} "
                 f"C{n(cx + dome_r * 0.45)},{n(cy0 - dh * 1.35)} {n(cx + dome_r)},{n(cy0 - dh * 1.2)} "
                 f"{n(cx + dome_r)},{n(cy0)} A{n(dome_r)},{n(dry)} 0 0,1 {n(cx - dome_r)},{n(cy0)}Z")
    s["bridge"] = (f"M{n(cx - br)},{n(btop)} C{n(cx - br)},{n(btop - bh * 1.6)} "
                   f"{n(cx + br)},{n(btop - bh * 1.6)} {n(cx + br)},{n(btop)} "
                   f"A{n(br)},{n(br * math.sin(PITCH))} 0 0,1 {n(cx - br)},{n(btop)}Z")
    s["disc_centre"] = (cx, cy0, r, ry)
    s["neck"] = _tube((2.0, 0.0, 6.0), (26.0, 0.0, -25.0), 6.5, 8.0)
    s["body"] = _tube(BODY["a"], BODY["b"], BODY["ra"], BODY["rb"])
    for side, pod in zip(("far", "near"), PODS):
        sy = pod["a"][1]
        s["pod_" + side] = _tube(pod["a"], pod["b"], pod["ra"], pod["rb"])
        s["wing_" + side] = _flat([(52, 0, -27), (88, 0, -27), (106, sy, -27), (82, sy, -27)])
    return s


def _engine_glow(doc, p3, r, strong=1.0, color=P["engine_gold"]):
    x, y = view(p3)
    x += r * 1.2
    y -= r * 0.25
    g = doc.radial([(0, P["white"], strong), (0.35, P["flame_hi"], 0.85 * strong),
                    (0.7, P["flame"], 0.35 * strong), (1, P["flame_rim"], 0)], x, y, r * 1.9)
    doc.ellipse(x, y, r * 1.9, r * 1.25, fill=g)


def emblem_gold(doc, lw=1.2, detail=1.0, glow=True):
    """The ship in polished gold relief; lw is the weight of the dark contour."""
    s = emblem_shapes()
    cx, cy, r, ry = s["disc_centre"]
    edge = P["gold_edge"]

    def tube_face(a3, b3, rad):
        (ax, ay), (bx, by) = view(a3), view(b3)
        dx, dy = bx - ax, by - ay
        L = math.hypot(dx, dy)
        nx, ny = dy / L, -dx / L   # screen normal pointing up
        mx, my = (ax + bx) / 2, (ay + by) / 2
        return doc.linear([(0, P["gold_shine"]), (0.22, P["gold_tube_hi"]), (0.55, P["gold_tube"]),
                           (0.8, P["gold_dark"]), (1, P["gold_tube_deep"])],
                          mx + nx * rad, my + ny * rad, mx - nx * rad, my - ny * rad)

    def part(d, fill):
        doc.path(d, fill=fill, stroke=edge, stroke_width=lw, stroke_linejoin="round")

    def pod(side, pdef):
        if glow:
            _engine_glow(doc, pdef["b"], pdef["rb"], 1.0)
        part(s["pod_" + side], tube_face(pdef["a"], pdef["b"], pdef["ra"]))
        if detail >= 0.5:
            (ax, ay), (bx, by) = view(pdef["a"]), view(pdef["b"])
            for t in (0.3, 0.62):
                x = ax + (bx - ax) * t
                y = ay + (by - ay) * t
                doc.line(x, y - pdef["ra"] * 0.95, x + 0.6, y + pdef["ra"] * 0.95,
                         stroke=P["gold_dark"],
                         stroke_width=lw * 0.6)
            x, y = view((pdef["a"][0] + 3, pdef["a"][1], pdef["a"][2]))
            doc.ellipse(x - 1, y, pdef["ra"] * 0.45, pdef["ra"] * 0.75, fill=P["gold_pod_glint"],
                        stroke=edge, stroke_width=lw * 0.5)
            doc.path(f"M{n(ax + 2)},{n(ay - pdef['ra'] * 0.55)} L{n(bx - 2)},{n(by - pdef['rb'] * 0.55)}",
                     fill="none", stroke=P["gold_glint"], stroke_width=lw * 0.9, stroke_opacity=0.8,
                     stroke_linecap="round")

    def wing(side, sy):
        _, y0 = view((70, 0, -27))
        _, y1 = view((90, sy, -27))
        part(s["wing_" + side], doc.linear([(0, P["gold_wing_hi"]), (0.6, P["gold_mid"]),
                                            (1, P["gold_dark"])],
                                           0, min(y0, y1), 0, max(y0, y1)))

    far, near = PODS
    pod("far", far)
    wing("far", far["a"][1])
    if glow:
        _engine_glow(doc, BODY["b"], BODY["rb"], 0.8)
    part(s["body"], tube_face(BODY["a"], BODY["b"], BODY["ra"]))
    if detail >= 0.5:
        (ax, ay), (bx, by) = view(BODY["a"]), view(BODY["b"])
        doc.path(f"M{n(ax + 4)},{n(ay - 5)} L{n(bx - 3)},{n(by - 4.2)}", fill="none",
                 stroke=P["gold_glint"], stroke_width=lw, stroke_opacity=0.8,
                 stroke_linecap="round")
        for t in (0.45, 0.6, 0.75):
            x = ax + (bx - ax) * t
            y = ay + (by - ay) * t
            doc.line(x, y - 8.5, x + 0.8, y + 8.5, stroke=P["gold_dark"], stroke_width=lw * 0.6)
        # the glowing deflector dish at the bow of the body
        x, y = view((BODY["a"][0] + 2, 0, BODY["a"][2]))
        doc.ellipse(x - 2, y, 4.6, 6.8, fill=doc.radial([(0, P["white"]), (0.5, P["gold_cream"]),
                                                         (1, P["gold_pod"])], x - 3, y - 1, 7),
                    stroke=edge, stroke_width=lw * 0.6)
    part(s["neck"], doc.linear([(0, P["gold_wing_hi"]), (0.5, P["gold_tube"]),
                                (1, P["gold_umber"])], cx, 0, cx + 70, 0))
    doc.path(s["disc_under"], fill=doc.linear([(0, P["gold_pale"]), (0.45, P["gold_under"]),
                                               (1, P["gold_deep"])],
                                              0, cy, 0, cy + ry + 8),
             stroke=edge, stroke_width=lw, stroke_linejoin="round")
    if detail >= 0.5:
        for k in range(1, 14):
            a = math.radians(180 - k * 180 / 14)
            x = cx + r * 0.985 * math.cos(a)
            y = cy + ry * math.sin(a) + 3.4
            doc.ellipse(x, y, 1.5 * abs(math.sin(a)) + 0.4, 1.1, fill=P["gold_window"])
    doc.path(s["disc"], fill=doc.radial([(0, P["gold_disc_glint"]), (0.2, P["gold_cream"]),
                                         (0.52, P["gold_disc"]),
                                         (0.84, P["gold_disc_rim"]), (1, P["gold_dark"])],
                                        cx, cy, r, cx - r * 0.3, cy - ry * 0.45),
             stroke=edge, stroke_width=lw)
    if detail >= 0.5:
        doc.ellipse(cx, cy, r * 0.76, ry * 0.76, fill="none", stroke=P["gold_dark"],
                    stroke_width=lw * 0.7)
        doc.ellipse(cx, cy + 0.9, r * 0.76, ry * 0.76, fill="none", stroke=P["gold_disc_line"],
                    stroke_width=lw * 0.5, stroke_opacity=0.7)
        for k in range(10):
            a = math.radians(k * 36 + 18)
            x0, y0 = cx + r * 0.4 * math.cos(a), cy + ry * 0.4 * math.sin(a)
            x1, y1 = cx + r * 0.76 * math.cos(a), cy + ry * 0.76 * math.sin(a)
            doc.line(x0, y0, x1, y1, stroke=P["gold_seam"], stroke_width=lw * 0.5,
                     stroke_opacity=0.8)
    doc.path(s["dome"], fill=doc.linear([(0, P["gold_glint"]), (0.35, P["gold_dome_hi"]),
                                         (0.75, P["gold_dome"]),
                                         (1, P["gold_dark"])], cx - 20, cy - 14, cx + 12, cy + 6),
             stroke=edge, stroke_width=lw, stroke_linejoin="round")
    doc.path(s["bridge"], fill=doc.linear([(0, P["white"]), (1, P["gold_amber"])],
                                          0, cy - 16, 0, cy - 8),
             stroke=edge, stroke_width=lw * 0.8)
    # the sheen that sells the polish
    doc.path(f"M{n(cx - r * 0.84)},{n(cy - ry * 0.3)} A{n(r * 0.92)},{n(ry * 0.85)} 0 0,1 "
             f"{n(cx - r * 0.12)},{n(cy - ry * 0.84)}", fill="none", stroke=P["white"],
             stroke_width=lw * 1.6, stroke_opacity=0.75, stroke_linecap="round")
    wing("near", near["a"][1])
    pod("near", near)


def emblem_outline(doc, color, lw=1.0, back=P["black"]):
    """Line drawing of the emblem ship. Parts are filled with the background
    colour only so that nearer parts hide the lines of farther ones."""
    s = emblem_shapes()
    cx, cy, r, ry = s["disc_centre"]
    kw = dict(fill=back, stroke=color, stroke_width=lw, stroke_linejoin="round")
    for key in ("pod_far", "wing_far", "body", "neck", "disc_under", "disc", "dome", "bridge",
                "wing_near", "pod_near"):
        doc.path(s[key], **kw)
        if key == "disc":
            doc.ellipse(cx, cy, r * 0.76, ry * 0.76, fill="none", stroke=color,
                        stroke_width=lw * 0.7)
        if key == "body":
            x, y = view((BODY["a"][0] + 2, 0, BODY["a"][2]))
            doc.ellipse(x - 2, y, 4.6, 6.8, fill="none", stroke=color, stroke_width=lw * 0.7)
