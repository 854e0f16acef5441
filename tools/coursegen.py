#!/usr/bin/env python3
"""Writes COURSE1.TXT and RACE.LST of every shipped course, each from one description.

A circuit is a centre line driven like a turtle (straights and arcs, in course units), each
piece with a half width of road. A cell is road when its centre lies within the half width of
the centre line. The scenery is laid out from the same grid: road rectangles over the road
cells, markings, the start gantry, walls, buildings and trees.

Every circuit starts eastward along rows 1 to 5, where the race puts its grid and its finish
line, and passes the far checkpoint at (3850, 6500) on its way round.

Usage: tools/coursegen.py [NAME [FOLDER]]
  without arguments every course is written into its own folder (data/ for "loop", the
  default course, else data/courses/NAME/); with NAME only that course, into FOLDER if given.
"""

import math
import sys
from pathlib import Path

SIZE = 82  # cells per side
CELL = 100  # course units per cell
STEP = 5  # units between centre-line samples

# Each course: its title line, the start of its centre line (x, z, heading), its pieces, sign
# cells and scenery.
#
# Pieces: (kind, length or radius, turn in degrees (+ left, - right), half width at the end).
# Right turns lower the heading: heading 0 runs along +z, 90 along +x.
#
# Sign cells (column, row, character) stand just off the road at the outside of the bends: ">"
# faces drivers travelling along x, "^" drivers travelling along z.
#
# Scenery: halls (x, z, depth, length, height, facade x), grandstands (x, z, length), walls
# (x, z, length) in planes of constant x, trees (x, z), and the centre-line dashes and kerbs of
# the start straight as ranges of x.
COURSES = {
    "loop": {
        "title": "KARTLOOP course 1: long straight, chicane, far side, hairpin, infield",
        "scenery_title": "KARTLOOP scenery for COURSE1.TXT (course units, heights above the road)",
        "start": (2150, 350, 90),  # at the start of the long straight
        "pieces": [
            ("straight", 3500, 0, 250),  # long start straight, rows 1..5, grid and finish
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
        ],
        "signs": [
            (68, 4, ">"),  # end of the start straight
            (72, 30, "^"),  # chicane
            (63, 64, "^"),  # far-side bend
            (11, 62, ">"),  # hairpin
            (48, 53, ">"),  # infield bend north
            (49, 21, "^"),  # infield bend west
            (10, 20, ">"),  # last bend, first half
            (8, 8, "^"),  # last bend, second half
        ],
        "halls": [(7000, 3900, 500, 1200, 160, 7000), (7500, 1300, 400, 1000, 120, 7500),
                  (300, 4800, 400, 1100, 140, 700)],
        "grandstands": [(2500, 700, 1000)],
        "walls": [(7250, 1200, 1500), (5750, 3800, 1800), (5050, 2500, 2200), (1150, 5000, 1100)],
        "trees": [(2200, 1200), (3800, 1100), (4600, 1300), (5300, 1200), (5700, 1000),
                  (3000, 1400), (5300, 3000), (5400, 3800), (5300, 4500), (5600, 2000),
                  (6000, 2400), (1500, 3000), (2500, 3200), (3500, 3000), (2000, 4000),
                  (3000, 4200), (3800, 4000), (2500, 4600), (3500, 4600), (2000, 7300),
                  (3000, 7600), (4000, 7300), (5000, 7600), (6000, 7300), (7000, 7000),
                  (7600, 6000), (2800, 5850), (3600, 5850), (4400, 5850), (5000, 5850),
                  (7600, 700)],
        "dashes": (2400, 6000),
        "kerbs": (3500, 4800),
    },
    "downs": {
        "title": "KARTLOOP course 2: the Downs, long fast sweepers on a wide road",
        "scenery_title": "KARTLOOP scenery for the Downs (course units, heights above the road)",
        "start": (1800, 350, 90),
        "pieces": [
            ("straight", 2700, 0, 250),  # start straight, rows 1..5, grid and finish
            ("arc", 1500, -90, 400),  # the long right sweeper down the east side
            ("arc", 2500, 30, 400),  # a fast left-right swerve
            ("arc", 2500, -30, 400),
            ("straight", 1200, 0, 400),
            ("arc", 1400, -90, 450),  # right onto the far side, wide on its outside
            ("straight", 3673, 0, 400),  # far side, through the checkpoint
            ("arc", 1200, -90, 400),  # right, north up the west side
            ("arc", 1500, -45, 400),  # the infield swerve: right, long left, right
            ("arc", 1500, 90, 400),
            ("arc", 1500, -45, 400),
            ("straight", 301, 0, 400),
            ("arc", 900, -100, 300),  # the last bend turns a little past east, so the cars
            ("arc", 2000, 10, 250),  # come onto the straight away from its outer edge
        ],
        "signs": [
            (58, 4, ">"),  # first sweeper
            (64, 21, "^"),  # swerve
            (69, 64, "^"),  # onto the far side
            (9, 61, ">"),  # onto the west side
            (7, 38, ">"),  # infield swerve
            (1, 5, "^"),  # last bend
        ],
        "halls": [(7400, 2400, 400, 1400, 150, 7400), (2200, 1100, 400, 600, 130, 2200)],
        "grandstands": [(2000, 700, 1200)],
        "walls": [(7250, 4200, 1600), (1850, 5000, 800)],
        "trees": [(2500, 1800), (3500, 1600), (4500, 1700), (3000, 2600), (4000, 2700),
                  (5000, 2600), (3500, 3600), (4500, 3700), (5200, 4200), (3000, 4600),
                  (4000, 4800), (5000, 5200), (3500, 5600), (4600, 5800), (2500, 7600),
                  (3500, 7700), (4500, 7600), (5500, 7700), (6500, 7500), (7700, 6500),
                  (7700, 800), (800, 7500), (1500, 7700), (6000, 3500), (6000, 4500)],
        "dashes": (1800, 4400),
        "kerbs": (3500, 4400),
    },
    "docks": {
        "title": "KARTLOOP course 3: the Docks, tight corners between the warehouses",
        "scenery_title": "KARTLOOP scenery for the Docks (course units, heights above the road)",
        "start": (2000, 350, 90),
        "pieces": [
            ("straight", 2800, 0, 250),  # start straight, rows 1..5, grid and finish
            ("arc", 500, -90, 300),  # a tight right down the quay
            ("straight", 700, 0, 300),
            ("arc", 600, 45, 300),  # chicane: left, right
            ("arc", 600, -45, 300),
            ("straight", 3151, 0, 300),
            ("arc", 600, -90, 300),  # right onto the far side
            ("straight", 3751, 0, 300),  # far side, through the checkpoint
            ("arc", 600, -90, 300),  # right, north
            ("straight", 1500, 0, 300),
            ("arc", 500, -90, 300),  # right, east into the infield
            ("straight", 1800, 0, 300),
            ("arc", 600, 180, 300),  # the hairpin, left round to the west
            ("straight", 1000, 0, 300),
            ("arc", 600, -90, 300),  # right, north
            ("straight", 800, 0, 300),
            ("arc", 600, -90, 250),  # right onto the start straight
        ],
        "signs": [
            (55, 3, ">"),  # first corner
            (58, 19, "^"),  # chicane
            (58, 61, "^"),  # onto the far side
            (4, 60, ">"),  # far side's end
            (4, 35, "^"),  # into the infield
            (38, 34, ">"),  # hairpin
            (11, 4, "^"),  # last corner
        ],
        "halls": [(6500, 1500, 600, 1800, 180, 6500), (6500, 3800, 600, 1600, 160, 6500),
                  (2500, 6800, 1400, 700, 150, 2500), (4500, 6900, 1200, 700, 170, 4500),
                  (2200, 1000, 800, 700, 140, 2200), (4100, 1200, 800, 700, 150, 4100),
                  (1500, 4500, 1000, 900, 160, 1500), (3300, 4300, 900, 1000, 150, 3300)],
        "grandstands": [(2600, 700, 900)],
        "walls": [(6150, 2000, 1500), (6150, 3800, 1500), (250, 4000, 1500)],
        "trees": [(6000, 7500), (7500, 7000), (1000, 7500), (7600, 600)],
        "dashes": (2400, 5000),
        "kerbs": (3500, 4800),
    },
}


def centre_line(course):
    """Samples (x, z, half width) along the whole circuit."""
    pieces = course["pieces"]
    x, z, heading = course["start"]
    width = pieces[-1][3]
    points = []
    for kind, size, turn, end_width in pieces:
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


def course_text(course, road):
    signs = {(row, col): c for col, row, c in course["signs"]}
    lines = [course["title"]]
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
    """The lines of the objects section, numbered as they are added, and the footprints of
    everything that stands up, checked to keep off the road."""

    def __init__(self):
        self.lines = []
        self.count = 0
        self.upright = []

    def stands(self, x, z, dx, dz):
        self.upright.append((x, z, dx, dz))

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


def add_markings(objects, course):
    objects.rectangle(4080, 0, 100, 40, 0, 500, "4x8 white", "start and finish line")
    for i, x in enumerate(range(*course["dashes"], 300)):  # dashed centre line of the straight
        objects.rectangle(x, 0, 340, 150, 0, 20, "4x8 white", "centre line" if i == 0 else "")
    for i, x in enumerate(range(*course["kerbs"], 200)):  # kerbs along the start grid
        for z in (100, 570):
            objects.rectangle(x, 0, z, 100, 0, 30, "4x8 white", "kerbs" if i == 0 else "")


def add_halls(objects, course):
    # Halls outside the circuit: a facade of constant x toward the track and white ends, the
    # ends first so that the facade paints over them.
    for i, (x, z, depth, length, height, facade_x) in enumerate(course["halls"]):
        objects.stands(x, z, depth, length)
        for end_z in (z, z + length):
            offsets = [(0, 0, 0), (0, height, 0), (depth, height, 0), (depth, 0, 0)]
            objects.quad((x, 0, end_z), "plain", offsets, "halls" if i == 0 else "")
        objects.rectangle(facade_x, 0, z, 0, height, length, "8x5 brick")


def add_grandstands(objects, course):
    # White stands rising away from the road toward +z.
    for i, (x, z, length) in enumerate(course["grandstands"]):
        objects.stands(x, z, length, 100)
        objects.quad((x, 0, z), "plain", [(0, 0, 0), (0, 90, 100), (length, 90, 100),
                                          (length, 0, 0)], "grandstand" if i == 0 else "")


def add_walls(objects, course):
    # Low olive barriers in planes of constant x, beside the north-south stretches.
    for i, (x, z, length) in enumerate(course["walls"]):
        objects.stands(x, z, 0, length)
        objects.rectangle(x, 0, z, 0, 30, length, "8x5 concrete", "barriers" if i == 0 else "")


def add_trees(objects, course):
    for i, (x, z) in enumerate(course["trees"]):
        objects.stands(x - 40, z - 40, 80, 80)
        comment = "trees, two crossed triangles each" if i == 0 else ""
        objects.triangle((x - 40, 0, z), "2x12 pine", [(0, 0, 0), (40, 150, 0), (80, 0, 0)],
                         comment)
        objects.triangle((x, 0, z - 40), "2x12 pine", [(0, 0, 0), (0, 150, 40), (0, 0, 80)])


def add_gantry(objects):
    # Posts beside the road and a banner over it, on the finish line.
    objects.stands(4080, 20, 0, 40)
    objects.stands(4080, 640, 0, 40)
    objects.rectangle(4080, 0, 20, 0, 110, 40, "8x5 steel", "start gantry over the finish line")
    objects.rectangle(4080, 0, 640, 0, 110, 40, "8x5 steel")
    objects.rectangle(4080, 110, 20, 0, 30, 660, "banner")


def check_upright_off_road(objects, road):
    for x, z, dx, dz in objects.upright:
        for row in range(z // CELL, (z + dz) // CELL + 1):
            for col in range(x // CELL, (x + dx) // CELL + 1):
                assert not road[row][col], f"scenery at {x}, {z} stands on the road"


def object_text(course, road):
    objects = Objects()
    # The scene is painted in list order: ground first, upright scenery after.
    add_road(objects, road)
    add_markings(objects, course)
    # Far things before near ones, as seen from the track: halls, trees, then the barriers
    # that line the road, then the gantry over it.
    add_halls(objects, course)
    add_grandstands(objects, course)
    add_trees(objects, course)
    add_walls(objects, course)
    add_gantry(objects)
    check_upright_off_road(objects, road)
    lines = [course["scenery_title"], "OBJECTS:"] + objects.lines + ["ANIMATORS:", ""]
    return "\r\n".join(lines), objects.count


def default_folder(name):
    root = Path(__file__).resolve().parent.parent / "data"
    return root if name == "loop" else root / "courses" / name


def write_course(name, folder):
    course = COURSES[name]
    points, end = centre_line(course)
    start = course["start"]
    gap = math.hypot(end[0] - start[0], end[1] - start[1])
    assert gap < 10 and abs((end[2] - start[2]) % 360) < 1e-6, f"{name} not closed: {end}"
    road = road_grid(points)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "COURSE1.TXT").write_bytes(course_text(course, road).encode("ascii"))
    text, count = object_text(course, road)
    (folder / "RACE.LST").write_bytes(text.encode("ascii"))
    total = count + 2 * len(course["signs"])
    print(f"{name}: {count} objects + {len(course['signs'])} signs = {total} scene polygons")
    assert total <= 500


def main():
    if len(sys.argv) > 3 or (len(sys.argv) > 1 and sys.argv[1] not in COURSES):
        sys.exit(f"usage: coursegen.py [NAME [FOLDER]], NAME one of {', '.join(COURSES)}")
    if len(sys.argv) == 1:
        for name in COURSES:
            write_course(name, default_folder(name))
        return
    name = sys.argv[1]
    write_course(name, Path(sys.argv[2]) if len(sys.argv) > 2 else default_folder(name))


if __name__ == "__main__":
    main()
