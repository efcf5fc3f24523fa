#!/usr/bin/env python3
"""Checks a system's picture against its catalog, as a person would look.

The places come from the catalog's own text, worked out here from scratch
(the catalog reader's rules for the elements, then Kepler's equation), not
from the program: only the mapping of each view (its origin and scale,
which the SVG states) is read from the picture, and the scale bar that
states it is measured in the pixels too.

  plot_check.py size SVG
      the picture's width and height in whole pixels, for the browser's
      window.
  plot_check.py remake SVG
      the command the picture's heading gives for making it again.
  plot_check.py document SVG
      well-formed XML, self-contained: no script, no foreign or external
      content.
  plot_check.py wrapper SVG HTML
      writes an HTML page that holds the SVG and, once drawn, lists the box
      of every text in it; a browser's --dump-dom prints the list.
  plot_check.py labels SVG DOM
      every text's box from that list lies inside the picture.
  plot_check.py crowd SVG DOM
      no two texts overlap; in the top views no label covers another body's
      dot, and each lies within a few pixels of its own or at the end of a
      leader line from it.
  plot_check.py places CATALOG SVG PNG [NAME]
      the star and every planet are drawn where the catalog puts them, the
      belt's pixels lie between its nearest and farthest asteroid, each
      asteroid of a dotted belt has its dot, and the scale bar is as long as
      it says. NAME names the renderer in what is printed.

Ends with status 0 when everything holds, 1 with the reasons otherwise.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalog_reader  # noqa: E402 (beside this script)

SVG = "{http://www.w3.org/2000/svg}"
J2000 = 2451545.0
DAYS_PER_YEAR = 365.25

# The picture's colours: what marks what (plot/picture_style.h).
STAR = (0xFF, 0xE0, 0x66)
BELT = (0x20, 0xC9, 0x97)
SCALE = (0xFF, 0xFF, 0xFF)
PANEL = (0x12, 0x1A, 0x33)
PLANETS = ["#ff5c5c", "#4dabf7", "#9775fa", "#ff922b", "#f06595",
           "#5c7cfa", "#94d82d", "#e599f7", "#d8b48a", "#a5d8ff"]
STAR_RADIUS = 6
PLANET_RADIUS = 4
# The asteroids whose every place the picture keeps (plot/belt_density.h).
KEPT_PLACES = 10000
# The most asteroids a belt drawn over the star has (plot/top_view.cpp).
FEW_ASTEROIDS = 100

# How near a planet's drawn dot must be to its place, in pixels.
PLACE_TOLERANCE = 2.0

failures = []


def fail(why):
    failures.append(why)


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


# --- The catalog -----------------------------------------------------------

def catalog_bodies(path):
    """Every body of the catalog as the reader's tokens and grammar give it
    (catalog_reader.py): (name, parent, properties), a property group as a
    dict."""
    def values(properties):
        return {p.name: values(p.value) if isinstance(p.value, list) and p.value and
                isinstance(p.value[0], catalog_reader.Property) else p.value
                for p in properties}

    def report(line, text):
        fail("%s:%d: %s" % (path, line, text))

    with open(path, "rb") as f:
        data = f.read()
    parser = catalog_reader.Parser(catalog_reader.tokens(data, report))
    return [(d.name, d.parent, values(d.properties)) for d in parser.definitions()]


# --- Where the reader puts a body ----------------------------------------

def eccentric_anomaly(mean, e):
    """E - e sin E = M by bisection, to the last bit; M in radians."""
    mean = math.remainder(mean, 2 * math.pi)
    sign = -1 if mean < 0 else 1
    m = abs(mean)
    low, high = 0.0, math.pi
    for _ in range(200):
        middle = (low + high) / 2
        if middle - e * math.sin(middle) - m > 0:
            high = middle
        else:
            low = middle
        if high - low < 1e-15:
            break
    return sign * (low + high) / 2


def place(orbit, around_star, date=J2000):
    """(x, y) in the reference plane at the date, or None."""
    a = orbit.get("SemiMajorAxis", 0.0)
    e = orbit.get("Eccentricity", 0.0)
    if not (a > 0 and 0 <= e < 1):
        return None
    rad = math.pi / 180
    node = orbit.get("AscendingNode", 0.0) * rad
    if "ArgOfPericenter" in orbit:
        peri = orbit["ArgOfPericenter"] * rad
    else:
        peri = orbit.get("LongOfPericenter", 0.0) * rad - node
    if "MeanAnomaly" in orbit:
        mean = orbit["MeanAnomaly"] * rad
    else:
        mean = orbit.get("MeanLongitude", 0.0) * rad - node - peri
    epoch = orbit.get("Epoch", J2000)
    period = orbit.get("Period", 0.0) * (DAYS_PER_YEAR if around_star else 1.0)
    if date != epoch:
        if not period > 0:
            return None
        turns = (date - epoch) / period
        mean += 2 * math.pi * (turns - math.floor(turns))
    big_e = eccentric_anomaly(mean, e)
    # In the orbit's plane, pericentre along x'.
    xp = a * (math.cos(big_e) - e)
    yp = a * math.sqrt(1 - e * e) * math.sin(big_e)
    inc = orbit.get("Inclination", 0.0) * rad
    # Turn by the argument, tilt by the inclination, turn by the node.
    x1 = xp * math.cos(peri) - yp * math.sin(peri)
    y1 = xp * math.sin(peri) + yp * math.cos(peri)
    y2 = y1 * math.cos(inc)
    return (x1 * math.cos(node) - y2 * math.sin(node), x1 * math.sin(node) + y2 * math.cos(node))


# --- The picture -----------------------------------------------------------

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "an 8-bit RGB or RGBA PNG"
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = []
    for line in rows:
        pixels.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
    return pixels


def near(colour, want, tolerance=12):
    return all(abs(c - w) <= tolerance for c, w in zip(colour, want))


def belt_shade(colour):
    """How much of the belt's colour lies over the panel, 0 to 1, or None."""
    span = [b - p for b, p in zip(BELT, PANEL)]
    t = sum((c - p) * s for c, p, s in zip(colour, PANEL, span)) / sum(s * s for s in span)
    if t < 0.25 or t > 1.05:
        return None
    if all(abs(c - (p + t * s)) <= 8 for c, p, s in zip(colour, PANEL, span)):
        return t
    return None


def centroid(pixels, x, y, radius, want):
    """The middle of the pixels of colour `want` within `radius` of (x, y)."""
    sx = sy = n = 0
    height, width = len(pixels), len(pixels[0])
    r = int(math.ceil(radius))
    for j in range(max(0, int(y) - r), min(height, int(y) + r + 2)):
        for i in range(max(0, int(x) - r), min(width, int(x) + r + 2)):
            if (i + 0.5 - x) ** 2 + (j + 0.5 - y) ** 2 <= radius * radius and \
                    near(pixels[j][i], want):
                sx += i + 0.5
                sy += j + 0.5
                n += 1
    return (sx / n, sy / n) if n else None


class View:
    def __init__(self, group):
        self.id = group.get("id")
        self.x0 = float(group.get("data-origin-x"))
        self.y0 = float(group.get("data-origin-y"))
        self.per_au = group.get("data-px-per-au")
        self.inner = group.get("data-inner-au")
        self.per_decade = group.get("data-px-per-decade")

    def pixel(self, x, y):
        if self.per_au is not None:
            s = float(self.per_au)
            return (self.x0 + x * s, self.y0 - y * s)
        r = math.hypot(x, y)
        inner = float(self.inner)
        if r <= inner:
            return (self.x0, self.y0)
        scaled = math.log10(r / inner) * float(self.per_decade) / r
        return (self.x0 + x * scaled, self.y0 - y * scaled)


def document(svg_path):
    tree = ET.parse(svg_path)
    root = tree.getroot()
    if root.tag != SVG + "svg":
        fail("the root is no svg element")
    for element in root.iter():
        tag = element.tag.replace(SVG, "")
        if tag in ("script", "image", "foreignObject", "use", "style", "a"):
            fail("the picture holds a %s element" % tag)
        for name, value in element.attrib.items():
            if name.startswith("on"):
                fail("the picture holds an event handler %s" % name)
            if "href" in name or "url(" in value:
                fail("the picture refers to something outside: %s=%s" % (name, value))
    return root


def views_of(root):
    return [View(g) for g in root.iter(SVG + "g") if g.get("id") in ("top-view", "log-view")]


def check_scale_bar(root, pixels, view, renderer):
    bar = next((g for g in root.iter(SVG + "g") if g.get("id") == "scale-bar"), None)
    if bar is None:
        fail("no scale bar")
        return
    au, length = float(bar.get("data-au")), float(bar.get("data-px"))
    if abs(au * float(view.per_au) - length) > 0.01:
        fail("the scale bar's %g AU are %g px, the view's scale makes them %g px"
             % (au, length, au * float(view.per_au)))
    path = next(bar.iter(SVG + "path"))
    x, y = (float(v) for v in re.match(r"M([-\d.]+) ([-\d.]+)", path.get("d")).groups())
    row = int(y) - 1  # the bar is 2 px thick, centred on a pixel edge
    white = [i for i in range(len(pixels[row])) if near(pixels[row][i], SCALE, 20)
             and x - 3 <= i <= x + length + 3]
    measured = (white[-1] - white[0] + 1) if white else 0
    print("%s: scale bar %g AU: %d px drawn, %.1f px stated" % (renderer, au, measured, length))
    if abs(measured - length) > 2:
        fail("%s: the scale bar is %d px long, not %.1f" % (renderer, measured, length))


def places(catalog, svg_path, png_path, renderer):
    root = document(svg_path)
    pixels = read_png(png_path)
    width, height = float(root.get("width")), float(root.get("height"))
    if (len(pixels[0]), len(pixels)) != (int(width), int(math.ceil(height))):
        fail("%s: the PNG is %dx%d, the picture %gx%g"
             % (renderer, len(pixels[0]), len(pixels), width, height))
    bodies = catalog_bodies(catalog)
    star = None
    planets, asteroids = [], []
    for name, parent, props in bodies:
        orbit = props.get("EllipticalOrbit", {})
        if props.get("Class") == "asteroid":
            asteroids.append(place(orbit, True))
            star = parent
        elif "/" not in parent or parent.count("/") == 0:
            planets.append((name, place(orbit, True)))
            star = parent
    views = views_of(root)
    if not views:
        fail("no top view")
    for view in views:
        marks = [(view.x0, view.y0, STAR_RADIUS)]
        drawn = []
        for k, (name, where) in enumerate(planets):
            if where is not None and k < len(PLANETS):
                px = view.pixel(*where)
                drawn.append((k, name, px))
                marks.append((px[0], px[1], PLANET_RADIUS))
        # A mark covered by one drawn after it cannot be measured.
        def covered(index):
            x, y, r = marks[index]
            return any(math.hypot(x - x2, y - y2) < r + r2 + 1
                       for x2, y2, r2 in marks[index + 1:])
        if covered(0):
            print("%s %s: the star is covered by a planet" % (renderer, view.id))
        else:
            found = centroid(pixels, view.x0, view.y0, STAR_RADIUS + 3, STAR)
            if found is None:
                fail("%s %s: no star at %.1f, %.1f" % (renderer, view.id, view.x0, view.y0))
            else:
                offset = math.hypot(found[0] - view.x0, found[1] - view.y0)
                print("%s %s: %s (star) off by %.2f px" % (renderer, view.id, star, offset))
                if offset > PLACE_TOLERANCE:
                    fail("%s %s: the star is %.2f px from its place" % (renderer, view.id, offset))
        for n, (k, name, (x, y)) in enumerate(drawn):
            if covered(n + 1):
                print("%s %s: %s is covered by a later mark" % (renderer, view.id, name))
                continue
            found = centroid(pixels, x, y, PLANET_RADIUS + 4, rgb(PLANETS[k]))
            if found is None:
                fail("%s %s: %s is not drawn at %.1f, %.1f" % (renderer, view.id, name, x, y))
                continue
            offset = math.hypot(found[0] - x, found[1] - y)
            print("%s %s: %s at %.1f, %.1f off by %.2f px" % (renderer, view.id, name, x, y, offset))
            if offset > PLACE_TOLERANCE:
                fail("%s %s: %s is %.2f px from its place" % (renderer, view.id, name, offset))
        placed = [a for a in asteroids if a is not None]
        if view.id == "top-view":
            check_belt(root, pixels, view, placed, marks, renderer)
            check_scale_bar(root, pixels, view, renderer)
        else:
            # The log view draws the first asteroids, as many as it keeps.
            check_belt(root, pixels, view, placed[:KEPT_PLACES], marks, renderer)


def check_belt(root, pixels, view, asteroids, marks, renderer):
    if not asteroids:
        return
    group = next(g for g in root.iter(SVG + "g") if g.get("id") == view.id)
    density = next((g for g in group.iter(SVG + "g") if g.get("class") == "density"), None)
    dots = next((p for p in group.iter(SVG + "path") if p.get("data-dot-px")), None)
    slack = 1.0
    if dots is not None:
        slack = float(dots.get("data-dot-px")) * math.sqrt(2) / 2 + 1
    if density is not None:
        slack = float(density.get("data-cell-au")) * float(view.per_au) * math.sqrt(2) + 1
    distances = []
    for x, y in asteroids:
        px, py = view.pixel(x, y)
        distances.append(math.hypot(px - view.x0, py - view.y0))
    low, high = min(distances) - slack, max(distances) + slack
    # A belt of few is drawn over the star, a larger one under it.
    over_star = density is None and len(asteroids) <= FEW_ASTEROIDS
    if not over_star and max(distances) < STAR_RADIUS + 1.5:
        print("%s %s: the belt lies under the star's dot at this scale" % (renderer, view.id))
        return
    panel = next(r for r in root.iter(SVG + "rect") if r.get("fill") == "#121a33" and
                 abs(float(r.get("x")) + float(r.get("width")) / 2 - view.x0) < 1)
    left, top = float(panel.get("x")), float(panel.get("y"))
    size = float(panel.get("width"))
    inside = outside = 0
    for j in range(int(top) + 1, int(top + size) - 1):
        for i in range(int(left) + 1, int(left + size) - 1):
            if belt_shade(pixels[j][i]) is None:
                continue
            r = math.hypot(i + 0.5 - view.x0, j + 0.5 - view.y0)
            if low <= r <= high:
                inside += 1
            else:
                outside += 1
                if outside <= 5:
                    print("%s %s: a belt pixel at %d, %d, %.1f px from the star"
                          % (renderer, view.id, i, j, r))
    print("%s %s: %d belt pixels between %.1f and %.1f px from the star, %d outside"
          % (renderer, view.id, inside, low, high, outside))
    if inside == 0:
        fail("%s %s: no belt drawn" % (renderer, view.id))
    if outside > 0:
        fail("%s %s: %d belt pixels lie outside the belt's bounds" % (renderer, view.id, outside))
    if density is None:
        missing = 0
        for x, y in asteroids:
            px, py = view.pixel(x, y)
            i, j = int(px), int(py)
            # Under a planet, drawn after it, or a star drawn after it.
            if any(math.hypot(px - x, py - y) < r + slack
                   for x, y, r in (marks[1:] if over_star else marks)):
                continue
            if not any(belt_shade(pixels[b][a]) is not None
                       for b in range(j - 1, j + 2) for a in range(i - 1, i + 2)
                       if 0 <= b < len(pixels) and 0 <= a < len(pixels[0])):
                missing += 1
        print("%s %s: %d of %d asteroids have their dot"
              % (renderer, view.id, len(asteroids) - missing, len(asteroids)))
        # A label drawn over a dot hides it.
        if missing > len(asteroids) // 50:
            fail("%s %s: %d asteroids have no dot where they are" % (renderer, view.id, missing))


def wrapper(svg_path, html_path):
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    svg = re.sub(r"^<\?xml[^>]*\?>\s*", "", svg)
    script = """
const svg = document.querySelector("#picture svg");
const lines = [];
const where = (e) => {
  const view = e.closest("#top-view, #log-view");
  return (view ? view.id : "-") + " " + (e.getAttribute("data-body") || "-");
};
for (const text of svg.querySelectorAll("text")) {
  const b = text.getBBox();
  lines.push("text " + where(text) + " " + [b.x, b.y, b.width, b.height].join(" ") + " " +
             text.textContent);
}
for (const dot of svg.querySelectorAll("circle[data-body]")) {
  if (dot.getAttribute("fill") === "none") continue;
  lines.push("dot " + where(dot) + " " + ["cx", "cy", "r"].map(
      (a) => dot.getAttribute(a)).join(" "));
}
for (const line of svg.querySelectorAll("line[data-body]")) {
  lines.push("leader " + where(line) + " " + ["x1", "y1", "x2", "y2"].map(
      (a) => line.getAttribute(a)).join(" "));
}
document.getElementById("boxes").textContent = lines.join("\\n");
"""
    with open(html_path, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><head><meta charset="utf-8"></head>'
                '<body style="margin:0"><div id="picture">' + svg + '</div>'
                '<pre id="boxes"></pre><script>' + script + '</script></body></html>')


def laid_out(dom_path):
    """What the wrapper's page listed: texts (view, body, box, words), dots
    (view, body, centre, radius) and leader lines (view, body, ends)."""
    with open(dom_path, encoding="utf-8") as f:
        dom = f.read()
    match = re.search(r'<pre id="boxes">(.*?)</pre>', dom, re.S)
    texts, dots, leaders = [], [], []
    for line in (match.group(1).strip().split("\n") if match else []):
        kind, view, body, *rest = line.split(" ")
        if kind == "text":
            x, y, w, h = (float(v) for v in rest[:4])
            texts.append((view, body, (x, y, x + w, y + h), " ".join(rest[4:])))
        elif kind == "dot":
            dots.append((view, body, tuple(float(v) for v in rest)))
        elif kind == "leader":
            leaders.append((view, body, tuple(float(v) for v in rest)))
    return texts, dots, leaders


def box_distance(box, x, y):
    dx = max(box[0] - x, 0, x - box[2])
    dy = max(box[1] - y, 0, y - box[3])
    return math.hypot(dx, dy)


def labels(svg_path, dom_path):
    root = document(svg_path)
    width, height = float(root.get("width")), float(root.get("height"))
    texts, _, _ = laid_out(dom_path)
    if not texts:
        fail("the browser listed no text boxes")
        return
    count = 0
    for _, _, (x, y, right, bottom), words in texts:
        w, h, words = right - x, bottom - y, words.split(" ")
        count += 1
        if x < 0 or y < 0 or x + w > width or y + h > height:
            fail("the label '%s' reaches out of the picture: %.1f, %.1f to %.1f, %.1f"
                 % (" ".join(words), x, y, x + w, y + h))
    print("%d labels, all inside the %gx%g picture" % (count, width, height)
          if not failures else "%d labels" % count)


# How near a label beside its dot must be to it, and how far a leader
# line's ends may be from the dot's edge and the label, in pixels.
BESIDE = 4.0
LEADER_END = 2.5


def crowd(svg_path, dom_path):
    """No two texts overlap; in the top views no label covers another
    body's dot, and each stands within a few pixels of its own dot, nearer
    it than any other, or at the end of a leader line from it."""
    document(svg_path)
    texts, dots, leaders = laid_out(dom_path)
    # Glyph boxes reach a little past the letters: a hair's overlap is none.
    shrink = 0.5
    for i, (_, _, a, words_a) in enumerate(texts):
        for _, _, b, words_b in texts[i + 1:]:
            if (a[0] + shrink < b[2] - shrink and b[0] + shrink < a[2] - shrink and
                    a[1] + shrink < b[3] - shrink and b[1] + shrink < a[3] - shrink):
                fail("the labels '%s' and '%s' overlap" % (words_a, words_b))
    labelled = beside = led = 0
    for view, body, box, words in texts:
        if body == "-":
            continue
        labelled += 1
        own = [d for v, b, d in dots if v == view and b == body]
        if len(own) != 1:
            fail("%s: the label '%s' names no one dot" % (view, words))
            continue
        x, y, r = own[0]
        for v, other, (ox, oy, orad) in dots:
            if v == view and other != body and box_distance(box, ox, oy) < orad - shrink:
                fail("%s: the label '%s' covers the dot of %s" % (view, words, other))
        own_distance = box_distance(box, x, y) - r
        if own_distance <= BESIDE:
            beside += 1
            # Beside its dot, and nearer it than any other's: read as its.
            for v, other, (ox, oy, orad) in dots:
                if v == view and other != body and box_distance(box, ox, oy) - orad <= own_distance:
                    fail("%s: the label '%s' is as near the dot of %s as its own"
                         % (view, words, other))
            continue
        joined = any(v == view and b == body and
                     abs(math.hypot(x1 - x, y1 - y) - r) <= LEADER_END and
                     box_distance(box, x2, y2) <= LEADER_END
                     for v, b, (x1, y1, x2, y2) in leaders)
        if joined:
            led += 1
        else:
            fail("%s: the label '%s' is %.1f px from its dot, with no line to it"
                 % (view, words, box_distance(box, x, y) - r))
    print("%d texts, none overlapping; %d labels of the top views: %d beside their dot, "
          "%d joined to it by a line" % (len(texts), labelled, beside, led))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    command, args = argv[1], argv[2:]
    if command == "size":
        root = ET.parse(args[0]).getroot()
        print(int(math.ceil(float(root.get("width")))), int(math.ceil(float(root.get("height")))))
        return 0
    if command == "remake":
        desc = ET.parse(args[0]).getroot().find(SVG + "desc").text
        print(desc[desc.index("Made again by: ") + len("Made again by: "):])
        return 0
    if command == "document":
        document(args[0])
    elif command == "wrapper":
        wrapper(args[0], args[1])
    elif command == "labels":
        labels(args[0], args[1])
    elif command == "crowd":
        crowd(args[0], args[1])
    elif command == "places":
        places(args[0], args[1], args[2], args[3] if len(args) > 3 else args[2])
    else:
        print(__doc__)
        return 2
    for why in failures:
        print("FAIL: " + why, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
