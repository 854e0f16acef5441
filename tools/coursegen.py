#!/usr/bin/env python3
"""Writes data/COURSE1.TXT and data/RACE.LST from one description of the circuit.

The circuit is a centre line driven like a turtle (straights and arcs, in course units), each
piece with a half width of road. A cell is road when its centre lies within the half width of
the centre line. The scenery is laid out from the same grid: road rectangles over the road
cells, markings, the start gantry, walls, buildings and trees.

Usage: tools/coursegen.py [output folder, default data/]
"""

import math
import sys
from pathlib import Path

SIZE = 82  # cells per side
CELL = 100  # course units per cell
STEP = 5  # units between centre-line samples

START = (2150, 350, 90)  # x, z, heading at the start of the long straight

# (kind, length or radius, turn in degrees (+ left, - right), half width at the end).
# Right turns lower the heading: heading 0 runs along +z, 90 along +x.
PIECES = [
    ("straight", 3500, 0, 250),  # long start straight, rows 1..5, through the grid and finish
    ("arc", 1200, -90, 350),  # wide right bend into the east side
    ("straight", 1000, 0, 350),
    ("arc", 800, -35, 350),  # chicane: right, short straight, left
    ("straight", 710, 0, 350),
    ("arc", 800, 35, 350),
    ("straight", 1500, 0, 350),
    ("arc", 1000, -90, 350),  # right bend onto the far side
    ("straight", 2900, 0, 350),  # far side, past the checkpoint at (3850, 6500)
    ("arc", 650, -180, 350),  # hairpin back east
    ("straight", 1600, 0, 350),
    ("arc", 800, 90, 350),  # left bend north through the infield
    ("straight", 1600, 0, 350),
    ("arc", 800, 90, 350),  # left bend west
    ("straight", 1800, 0, 350),
    ("arc", 800, -90, 350),  # the long right turn back onto the start straight
    ("arc", 900, -90, 250),
]

# Sign cells (column, row, character) just off the road at the outside of the bends: ">" faces
# drivers travelling along x, "^" drivers travelling along z.
SIGNS = [
    (68, 4, ">"),  # end of the start straight
    (72, 30, "^"),  # chicane
    (63, 64, "^"),  # far-side bend
    (11, 62, ">"),  # hairpin
    (48, 53, ">"),  # infield bend north
    (49, 21, "^"),  # infield bend west
    (10, 20, ">"),  # last bend, first half
    (8, 8, "^"),  # last bend, second half
]

def centre_line():
    """Samples (x, z, half width) along the whole circuit."""
    x, z, heading = START
    width = PIECES[-1][3]
    points = []
    for kind, size, turn, end_width in PIECES:
        length = size if kind == "straight" else size * math.radians(abs(turn))
        steps = max(1, round(length / STEP))
        for i in range(steps):
            w = width + (end_width - width) * (i + 1) / steps
            if kind == "arc":
                heading += turn / steps
            x += math.sin(math.radians(heading)) * length / steps
            z += math.cos(math.radians(heading)) * length / steps
            points.append((x, z, w))
        width = end_width
    return points, (x, z, heading)


def road_grid(points):
    road = [[False] * SIZE for _ in range(SIZE)]
    for x, z, w in points:
        for row in range(max(0, int((z - w) // CELL)), min(SIZE, int((z + w) // CELL) + 1)):
            for col in range(max(0, int((x - w) // CELL)), min(SIZE, int((x + w) // CELL) + 1)):
                cx, cz = col * CELL + 50, row * CELL + 50
                if (cx - x) ** 2 + (cz - z) ** 2 <= w * w:
                    road[row][col] = True
    for i in range(SIZE):  # the outer ring is never road
        road[0][i] = road[SIZE - 1][i] = road[i][0] = road[i][SIZE - 1] = False
    return road


def course_text(road):
    signs = {(row, col): c for col, row, c in SIGNS}
    lines = ["KARTLOOP course 1: long straight, chicane, far side, hairpin, infield"]
    for row in range(SIZE):
        cells = ""
        for col in range(SIZE):
            if (row, col) in signs:
                assert not road[row][col], f"sign on the road at {col}, {row}"
                cells += signs[(row, col)]
            elif road[row][col]:
                cells += " "
            elif row in (0, SIZE - 1) or col in (0, SIZE - 1):
                cells += "#"
            else:
                cells += "."
        lines.append(f"{row:02d}{cells}")
    return "".join(line + "\r\n" for line in lines)


def road_rectangles(road, largest=5):
    """Covers the road cells with rectangles of at most largest x largest cells."""
    covered = [[False] * SIZE for _ in range(SIZE)]
    rectangles = []
    for row in range(SIZE):
        for col in range(SIZE):
            if not road[row][col] or covered[row][col]:
                continue
            width = 0
            while (width < largest and col + width < SIZE and road[row][col + width]
                   and not covered[row][col + width]):
                width += 1
            height = 1
            while height < largest and row + height < SIZE and all(
                    road[row + height][c] and not covered[row + height][c]
                    for c in range(col, col + width)):
                height += 1
            for r in range(row, row + height):
                for c in range(col, col + width):
                    covered[r][c] = True
            rectangles.append((col * CELL, row * CELL, width * CELL, height * CELL))
    return rectangles


class Objects:
    """The lines of the objects section, numbered as they are added."""

    def __init__(self):
        self.lines = []
        self.count = 0

    def _head(self, keyword, comment):
        self.count += 1
        if comment:
            self.lines.append(f"; {comment}")
        self.lines.append(f"{self.count:<4} \"{keyword}\"")

    @staticmethod
    def _numbers(label, *values):
        return f"   {label + ':':<13}" + " ".join(str(v) for v in values)

    def rectangle(self, x, y, z, dx, dy, dz, surface, comment=""):
        """x and y rise together: dx = 0 stands it upright, dy = 0 lays it flat."""
        self._head("RCTNGL", comment)
        assert min(x, y, z, dx, dy, dz) >= 0
        # The six characters after the third number (" size:") are skipped by the reader.
        self.lines.append(self._numbers("point", x, y + 20, z) + " size: "
                          + f"{dx} {dy} {dz}")
        self.lines.append(self._numbers("surface", surface))

    def _pointed(self, keyword, base, surface, offsets, comment):
        self._head(keyword, comment)
        x, y, z = base
        self.lines.append(self._numbers("point", x, y + 20, z))
        self.lines.append(self._numbers("surface", surface))
        for offset in offsets:
            assert min(offset) >= 0
            self.lines.append(self._numbers("vertex", *offset))

    def quad(self, base, surface, offsets, comment=""):
        self._pointed("QUAD", base, surface, offsets, comment)

    def triangle(self, base, surface, offsets, comment=""):
        self._pointed("TRNGLE", base, surface, offsets, comment)


def add_road(objects, road):
    for i, (x, z, dx, dz) in enumerate(road_rectangles(road)):
        objects.rectangle(x, 0, z, dx, 0, dz, "15x7 tarmac", "road surface" if i == 0 else "")


def add_markings(objects):
    objects.rectangle(4080, 0, 100, 40, 0, 500, "4x8 white", "start and finish line")
    for i, x in enumerate(range(2400, 6000, 300)):  # dashed centre line of the straight
        objects.rectangle(x, 0, 340, 150, 0, 20, "4x8 white", "centre line" if i == 0 else "")
    for i, x in enumerate(range(3500, 4800, 200)):  # kerbs along the start grid
        for z in (100, 570):
            objects.rectangle(x, 0, z, 100, 0, 30, "4x8 white", "kerbs" if i == 0 else "")


# Footprints (x, z, dx, dz) of everything that stands up, checked to keep off the road.
UPRIGHT = []


def stands(x, z, dx, dz):
    UPRIGHT.append((x, z, dx, dz))


def add_halls(objects):
    # Halls outside the circuit: a facade of constant x toward the track and white ends, the
    # ends first so that the facade paints over them.
    halls = [(7000, 3900, 500, 1200, 160, 7000), (7500, 1300, 400, 1000, 120, 7500),
             (300, 4800, 400, 1100, 140, 700)]
    for i, (x, z, depth, length, height, facade_x) in enumerate(halls):
        stands(x, z, depth, length)
        for end_z in (z, z + length):
            offsets = [(0, 0, 0), (0, height, 0), (depth, height, 0), (depth, 0, 0)]
            objects.quad((x, 0, end_z), "plain", offsets, "halls" if i == 0 else "")
        objects.rectangle(facade_x, 0, z, 0, height, length, "8x5 brick")


def add_grandstand(objects):
    # A white stand rising away from the start straight on its infield side.
    stands(2500, 700, 1000, 100)
    objects.quad((2500, 0, 700), "plain", [(0, 0, 0), (0, 90, 100), (1000, 90, 100),
                                             (1000, 0, 0)], "grandstand")


def add_walls(objects):
    # Low olive barriers in planes of constant x, beside the north-south stretches.
    walls = [(7250, 1200, 1500), (5750, 3800, 1800), (5050, 2500, 2200), (1150, 5000, 1100)]
    for i, (x, z, length) in enumerate(walls):
        stands(x, z, 0, length)
        objects.rectangle(x, 0, z, 0, 30, length, "8x5 concrete", "barriers" if i == 0 else "")


TREES = [(2200, 1200), (3800, 1100), (4600, 1300), (5300, 1200), (5700, 1000), (3000, 1400),
         (5300, 3000), (5400, 3800), (5300, 4500), (5600, 2000), (6000, 2400),
         (1500, 3000), (2500, 3200), (3500, 3000), (2000, 4000), (3000, 4200), (3800, 4000),
         (2500, 4600), (3500, 4600), (2000, 7300), (3000, 7600), (4000, 7300), (5000, 7600),
         (6000, 7300), (7000, 7000), (7600, 6000), (2800, 5850), (3600, 5850), (4400, 5850),
         (5000, 5850), (7600, 700)]


def add_trees(objects):
    for i, (x, z) in enumerate(TREES):
        stands(x - 40, z - 40, 80, 80)
        comment = "trees, two crossed triangles each" if i == 0 else ""
        objects.triangle((x - 40, 0, z), "2x12 pine", [(0, 0, 0), (40, 150, 0), (80, 0, 0)],
                         comment)
        objects.triangle((x, 0, z - 40), "2x12 pine", [(0, 0, 0), (0, 150, 40), (0, 0, 80)])


def add_gantry(objects):
    # Posts beside the road and a banner over it, on the finish line.
    stands(4080, 20, 0, 40)
    stands(4080, 640, 0, 40)
    objects.rectangle(4080, 0, 20, 0, 110, 40, "8x5 steel", "start gantry over the finish line")
    objects.rectangle(4080, 0, 640, 0, 110, 40, "8x5 steel")
    objects.rectangle(4080, 110, 20, 0, 30, 660, "banner")


def check_upright_off_road(road):
    for x, z, dx, dz in UPRIGHT:
        for row in range(z // CELL, (z + dz) // CELL + 1):
            for col in range(x // CELL, (x + dx) // CELL + 1):
                assert not road[row][col], f"scenery at {x}, {z} stands on the road"


def object_text(road):
    objects = Objects()
    # The scene is painted in list order: ground first, upright scenery after.
    add_road(objects, road)
    add_markings(objects)
    # Far things before near ones, as seen from the track: halls, trees, then the barriers
    # that line the road, then the gantry over it.
    add_halls(objects)
    add_grandstand(objects)
    add_trees(objects)
    add_walls(objects)
    add_gantry(objects)
    check_upright_off_road(road)
    lines = ["KARTLOOP scenery for COURSE1.TXT (course units, heights above the road)",
             "OBJECTS:"] + objects.lines + ["ANIMATORS:", ""]
    return "\r\n".join(lines), objects.count


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "data")
    points, end = centre_line()
    gap = math.hypot(end[0] - START[0], end[1] - START[1])
    assert gap < 10 and abs((end[2] - START[2]) % 360) < 1e-6, f"circuit not closed: {end}"
    road = road_grid(points)
    (folder / "COURSE1.TXT").write_bytes(course_text(road).encode("ascii"))
    text, count = object_text(road)
    (folder / "RACE.LST").write_bytes(text.encode("ascii"))
    total = count + 2 * len(SIGNS)
    print(f"{count} objects + {len(SIGNS)} signs = {total} scene polygons")
    assert total <= 500


if __name__ == "__main__":
    main()
