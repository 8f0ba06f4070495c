#!/usr/bin/env python3
"""Whether two pictures of one state agree: at most LIMIT % of the pixels may differ by more than
LEVELS in any channel. Prints the figures; exits 1 when they do not agree."""
import subprocess
import sys


def rgb(path):
    out = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], capture_output=True, check=True)
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True, text=True)
    return out.stdout, tuple(int(v) for v in size.stdout.split())


def main():
    first, second = sys.argv[1], sys.argv[2]
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    levels = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    (a, size_a), (b, size_b) = rgb(first), rgb(second)
    if size_a != size_b:
        print(f"FAIL: {first} is {size_a}, {second} is {size_b}")
        return 1
    pixels = size_a[0] * size_a[1]
    differing = worst = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        if d > levels:
            differing += 1
        worst = max(worst, d)
    share = 100.0 * differing / pixels
    verdict = "agree" if share <= limit else "FAIL: disagree"
    print(f"{verdict}: {differing} of {pixels} pixels ({share:.2f} %, limit {limit} %) differ by more than "
          f"{levels} levels; the largest difference is {worst}")
    return 0 if share <= limit else 1


if __name__ == "__main__":
    sys.exit(main())
