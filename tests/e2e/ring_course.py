#!/usr/bin/env python3
"""A small ring course round the race's fixed places, for the runs that race a whole race of laps
in real time: rows 1..60 and columns 24..56, the road eight cells wide with rounded corners, a lap
of about 15 s. Its scenery paves the road in black tiles of up to five cells, short enough for
each to be seen from its whole length. Usage: ring_course.py FOLDER"""
import sys

folder = sys.argv[1]

def inside(c, r, left, top, right, bottom, radius):
    if c < left or c > right or r < top or r > bottom:
        return False
    cx = min(max(c, left + radius), right - radius)
    cy = min(max(r, top + radius), bottom - radius)
    return (c - cx) ** 2 + (r - cy) ** 2 <= radius ** 2
road = [[inside(c, r, 24, 1, 56, 60, 9) and not inside(c, r, 32, 9, 48, 52, 3) for c in range(82)]
        for r in range(82)]
with open(folder + "/COURSE1.TXT", "w", newline="") as f:
    f.write("Test ring\r\n")
    for r in range(82):
        f.write("%02d" % (r % 100) + "".join(" " if road[r][c] else "#" for c in range(82)) + "\r\n")
with open(folder + "/RACE.LST", "w", newline="") as f:
    f.write("Scenery of the test ring\r\nOBJECTS:\r\n")
    n = 0
    for r in range(82):
        c = 0
        while c < 82:
            if not road[r][c]:
                c += 1
                continue
            start = c
            while c < 82 and road[r][c] and c - start < 5:
                c += 1
            n += 1
            f.write('%-4d "RCTNGL"\r\n' % n)
            f.write("   point:       %d 20 %d size: %d 0 100\r\n" % (start * 100, r * 100, (c - start) * 100))
            f.write("   surface:     15x7 tarmac\r\n")
    f.write("ANIMATORS:\r\n")
