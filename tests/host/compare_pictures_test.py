"""compare-pictures against pictures written here with every PNG filter and several colour types,
so that a decoding fault shows as a difference between pictures of the same pixels."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/compare-pictures"


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(lines, bpp, kinds):
    """The scanlines filtered, line i with filter kinds[i % len(kinds)]."""
    out = bytearray()
    previous = bytes(len(lines[0]))
    for i, line in enumerate(lines):
        kind = kinds[i % len(kinds)]
        out.append(kind)
        for x, value in enumerate(line):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((value - predictor) & 0xFF)
        previous = line
    return bytes(out)


def write_png(path, pixels, colour=2, kinds=(0, 1, 2, 3, 4)):
    """pixels: rows of (r, g, b). colour 2 (RGB), 6 (RGBA, opaque) or 3 (palette)."""
    height, width = len(pixels), len(pixels[0])
    extra = b""
    if colour == 3:
        palette = sorted({p for row in pixels for p in row})
        index = {p: i for i, p in enumerate(palette)}
        lines = [bytes(index[p] for p in row) for row in pixels]
        extra = chunk(b"PLTE", b"".join(bytes(p) for p in palette))
        bpp = 1
    else:
        channels = 4 if colour == 6 else 3
        lines = [b"".join(bytes(p) + (b"\xff" if colour == 6 else b"") for p in row) for row in pixels]
        bpp = channels
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
                chunk(b"IDAT", zlib.compress(filtered(lines, bpp, kinds))) + chunk(b"IEND", b""))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def picture(width=40, height=30):
    """A picture whose neighbouring pixels all differ, so that each filter's predictor matters, in
    few enough colours for a palette."""
    colour = lambda k: (k * 37 % 256, k * k % 256, k * 5 % 256)
    return [[colour((x * 7 + y * 13) % 199) for x in range(width)] for y in range(height)]


def painted(pixels, x0, y0, w, h, colour=(255, 0, 255)):
    out = [list(row) for row in pixels]
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            out[y][x] = colour
    return out


class ComparePictures(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.TemporaryDirectory()
        self.a = os.path.join(self.top.name, "a")
        self.b = os.path.join(self.top.name, "b")
        os.makedirs(self.a)
        os.makedirs(self.b)

    def tearDown(self):
        self.top.cleanup()

    def run_script(self, *extra):
        result = subprocess.run([sys.executable, SCRIPT, *extra, self.a, self.b],
                                capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr

    def test_same_pixels_in_any_filter_and_colour_type_are_alike(self):
        # The second picture's last pixel has left 1, up 4, up-left 2: the Paeth predictor takes up
        # over an up-left as near.
        ties = [[(2, 2, 2), (4, 4, 4)], [(1, 1, 1), (9, 9, 9)]]
        cases = [(2, (1,)), (2, (2,)), (2, (3,)), (2, (4,)), (6, (0, 1, 2, 3, 4)), (3, (4, 3, 2, 1, 0))]
        for pixels in (picture(), ties):
            write_png(os.path.join(self.a, "p.png"), pixels, colour=2, kinds=(0,))
            for colour, kinds in cases:
                with self.subTest(size=len(pixels), colour=colour, filters=kinds):
                    write_png(os.path.join(self.b, "p.png"), pixels, colour=colour, kinds=kinds)
                    rc, out, err = self.run_script()
                    self.assertEqual((rc, out, err), (0, "p.png: alike\n", ""))

    def test_differing_regions_are_boxed(self):
        pixels = picture()
        write_png(os.path.join(self.a, "p.png"), pixels)
        # Two blocks 10 pixels apart, and one 2 pixels from the second: two regions.
        changed = painted(painted(painted(pixels, 2, 3, 4, 2), 16, 3, 3, 3), 21, 4, 1, 1)
        write_png(os.path.join(self.b, "p.png"), changed, kinds=(4, 3))
        rc, out, _ = self.run_script()
        self.assertEqual(rc, 1)
        self.assertEqual(out, "p.png: 18 pixels differ in 2 regions\n"
                              "  2,3 4x2 (8 pixels)\n"
                              "  16,3 6x3 (10 pixels)\n")
        rc, out, _ = self.run_script("--gap", "0")
        self.assertIn("in 3 regions", out)
        self.assertIn("  21,4 1x1 (1 pixels)\n", out)

    def test_a_differing_pixel_at_the_last_corner_is_found(self):
        pixels = picture()
        write_png(os.path.join(self.a, "p.png"), pixels)
        write_png(os.path.join(self.b, "p.png"), painted(pixels, 39, 29, 1, 1), colour=3)
        rc, out, _ = self.run_script()
        self.assertEqual((rc, out), (1, "p.png: 1 pixels differ in 1 regions\n  39,29 1x1 (1 pixels)\n"))

    def test_sizes_and_pictures_on_one_side_are_named(self):
        write_png(os.path.join(self.a, "p.png"), picture(40, 30))
        write_png(os.path.join(self.b, "p.png"), picture(30, 40))
        os.makedirs(os.path.join(self.b, "de"))
        write_png(os.path.join(self.b, "de", "q.png"), picture())
        rc, out, _ = self.run_script()
        self.assertEqual(rc, 1)
        self.assertEqual(out, "de/q.png: only in %s\np.png: sizes differ, 40x30 and 30x40\n" % self.b)

    def test_an_unreadable_picture_fails_plainly(self):
        pixels = picture()
        write_png(os.path.join(self.a, "p.png"), pixels)
        path = os.path.join(self.b, "p.png")
        write_png(path, pixels)
        with open(path, "r+b") as f:
            f.seek(60)
            f.write(b"\0\0\0\0")
        rc, out, err = self.run_script()
        self.assertEqual(rc, 2)
        self.assertIn("p.png", err)

    def test_the_marked_picture_shows_both_and_the_differences(self):
        pixels = picture()
        write_png(os.path.join(self.a, "p.png"), pixels)
        write_png(os.path.join(self.b, "p.png"), painted(pixels, 5, 5, 2, 2, (0, 0, 0)))
        marked = os.path.join(self.top.name, "marked")
        rc, _, _ = self.run_script("--marked", marked)
        self.assertEqual(rc, 1)
        # The marked picture is read back by the script itself against one made here.
        os.makedirs(os.path.join(self.top.name, "m"))
        grey = (128, 128, 128)
        width = len(pixels[0])
        expected = []
        for y, row in enumerate(pixels):
            line = list(row) + [grey] * 4 + list(painted(pixels, 5, 5, 2, 2, (0, 0, 0))[y]) + [grey] * 4
            for x, (r, g, b) in enumerate(row):
                if 5 <= x < 7 and 5 <= y < 7:
                    line.append((255, 0, 0))
                elif 4 <= x <= 7 and 4 <= y <= 7:
                    line.append((0, 160, 255))
                else:
                    level = 160 + (r + g + b) // 12
                    line.append((level, level, level))
            expected.append(line)
        self.assertEqual(len(expected[0]), 3 * width + 8)
        write_png(os.path.join(self.top.name, "m", "p.png"), expected)
        result = subprocess.run([sys.executable, SCRIPT, marked, os.path.join(self.top.name, "m")],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, "p.png: alike\n"))


if __name__ == "__main__":
    unittest.main()
