#!/usr/bin/env python3
"""A crude driver who knows nothing but the picture, as a newcomer does: it finds the road (the
black of the tarmac) just below the horizon and steers the pointer toward its middle, full throttle
along the straights and off the pedal in the bends. Usage:

    picture_driver.py MODE WINDOW SECONDS SCREEN_WIDTH SCREEN_HEIGHT

race: drives until the results of the race stand on the picture (exit 0), at most SECONDS (1).
off:  holds the wheel straight at full throttle until the car is off the road (0), or SECONDS (1).
stay: drives for SECONDS: 0 when every picture showed the car on the road, 2 when one did not."""
import subprocess
import sys
import time

WIDTH, HEIGHT = 400, 200  # the picture, at 1:1 under the 14-pixel menu strip
MENU = 14
BLACK, WHITE = (0, 0, 0), (240, 240, 240)


def picture(window):
    rgb = subprocess.run(["import", "-window", window, "-crop", f"{WIDTH}x{HEIGHT}+0+{MENU}",
                          "-depth", "8", "rgb:-"], capture_output=True).stdout
    return rgb if len(rgb) >= WIDTH * HEIGHT * 3 else None


def pixel(rgb, x, y):
    i = 3 * (y * WIDTH + x)
    return rgb[i], rgb[i + 1], rgb[i + 2]


def road_columns(rgb):
    """The road's columns in the nearest band below the horizon that shows any."""
    for top, bottom in ((104, 112), (112, 130), (130, 160)):
        xs = [x for y in range(top, bottom) for x in range(0, WIDTH, 2)
              if pixel(rgb, x, y) == BLACK]
        if xs:
            return xs
    return []


def grass(p):
    r, g, b = p
    return g > r + 40 and g > b + 40


def on_road(rgb):
    """The ground just ahead of the car, at the bottom middle of the picture, is not grass (the
    road is tarmac, with white markings here and there)."""
    samples = [pixel(rgb, x, y) for y in range(190, 200, 3) for x in range(170, 231, 10)]
    return sum(1 for p in samples if grass(p)) * 2 < len(samples)


def results_shown(rgb):
    """The table's "RESULTS" heading: white letters in its corner of the picture."""
    return sum(1 for y in range(47, 55) for x in range(64, 120) if pixel(rgb, x, y) == WHITE) >= 30


def steer(rgb, straight, width, height):
    xs = [] if straight else road_columns(rgb)
    error = sum(xs) / len(xs) - WIDTH / 2 if xs else 0
    x = int(min(max(width / 2 + error * 5, 0), width - 1))
    y = height // 8 if abs(error) < 50 else height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)])


def main():
    mode, window, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    width, height = int(sys.argv[4]), int(sys.argv[5])
    end = time.time() + seconds
    while time.time() < end:
        rgb = picture(window)
        if rgb is None:
            time.sleep(0.05)
            continue
        if mode == "race" and results_shown(rgb):
            return 0
        if mode == "off" and not on_road(rgb):
            return 0
        if mode == "stay" and not on_road(rgb):
            return 2
        steer(rgb, mode == "off", width, height)
    return 0 if mode == "stay" else 1


sys.exit(main())
