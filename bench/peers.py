#!/usr/bin/python3
"""tavrel-convert beside Pillow and ImageMagick on the pictures where they differ most.

Run by scripts/peers.sh with Debian's python3 (python3-pil), tesseract and ImageMagick:
    /usr/bin/python3 bench/peers.py build-bench/tavrel-convert [--no-speed]
Prints, for the same run on the same machine:
  - a 64-megapixel JPEG to 240 x 64 with Floyd-Steinberg: tavrel-convert (a whole
    process) against Pillow's thumbnail() plus convert('1'), medians of alternate runs;
  - a text screenshot shrunk 2:1, read back by tesseract: the share of its characters
    read right from tavrel-convert (Auto), Pillow and ImageMagick;
  - a 1-pixel line drawing at 2:1 with the Auto threshold: the drawn pixels kept;
  - a photo with Auto and Floyd-Steinberg: the tone error of the one-bit picture,
    blurred, against the photo's own light.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFilter, ImageFont

CONVERT = os.path.abspath(next((a for a in sys.argv[1:] if not a.startswith("--")),
                               "build-bench/tavrel-convert"))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# The screenshot's text: DejaVu Sans of this size, a line of so many pixels.
TEXT_PIXELS = int(os.environ.get("PEERS_TEXT_PIXELS", "16"))
LINE_PIXELS = TEXT_PIXELS + TEXT_PIXELS // 3
TEXT = [
    "The quick brown fox jumps over",
    "the lazy dog. Pack my box with",
    "five dozen liquor jugs: 0123456789",
    "Sphinx of black quartz, judge my vow",
    "How vexingly quick daft zebras jump",
]


def tavrel(path, width, height, *options):
    """The one-bit picture tavrel-convert makes, as a Pillow picture ('1')."""
    out = subprocess.run([CONVERT, "-s", f"{width}x{height}", "--preset", "hex", "-m",
                          "horizontal", *options, path], check=True, capture_output=True,
                         text=True).stdout
    data = bytes.fromhex("".join(out.split()))
    row = (width + 7) // 8
    picture = Image.new("1", (width, height), 1)
    for y in range(height):
        for x in range(width):
            if data[y * row + x // 8] & (0x80 >> (x % 8)):
                picture.putpixel((x, y), 0)
    return picture


def timed(run, times=5):
    seen = []
    for _ in range(times):
        start = time.perf_counter()
        run()
        seen.append(time.perf_counter() - start)
    return seen


def big_jpeg(folder):
    path = os.path.join(folder, "big64.jpg")
    side = 8000
    base = Image.radial_gradient("L").resize((side, side))
    noise = Image.effect_noise((side, side), 40)
    ramp = Image.linear_gradient("L").resize((side, side))
    Image.merge("RGB", (base, Image.blend(noise, ramp, 0.5), ramp)).save(path, quality=90)
    return path


def speed(folder):
    path = big_jpeg(folder)

    def pillow():
        picture = Image.open(path)
        picture.thumbnail((240, 64))
        picture.convert("1")

    def ours():
        subprocess.run([CONVERT, "-s", "240x64", "--dither", "floyd-steinberg", "-o",
                        os.devnull, path], check=True)

    mine, theirs = [], []
    for _ in range(5):
        mine += timed(ours, 1)
        theirs += timed(pillow, 1)
    a, b = statistics.median(mine), statistics.median(theirs)
    print(f"64-megapixel JPEG to 240x64, Floyd-Steinberg: tavrel-convert {a * 1000:.0f} ms, "
          f"Pillow thumbnail + convert('1') {b * 1000:.0f} ms: {a / b:.2f} x")


def levenshtein(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        last, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            last, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, last + (ca != cb))
    return row[-1]


def legibility(picture):
    """The share of the text's characters tesseract reads right (1 - edit distance)."""
    big = picture.convert("L").resize((picture.width * 4, picture.height * 4), Image.NEAREST)
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        big.save(f.name)
        read = subprocess.run(["tesseract", f.name, "-", "--psm", "6"], capture_output=True,
                              text=True).stdout
    want = " ".join(TEXT)
    got = " ".join(read.split())
    return max(0.0, 1 - levenshtein(got, want) / len(want))


def text_screenshot(folder):
    path = os.path.join(folder, "text.png")
    picture = Image.new("RGB", (480, 128), "white")
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(FONT, TEXT_PIXELS)
    for i, line in enumerate(TEXT):
        draw.text((4, 2 + LINE_PIXELS * i), line, font=font, fill="black")
    picture.save(path)
    return path


def text(folder):
    path = text_screenshot(folder)
    ours = tavrel(path, 240, 64)
    pillow = Image.open(path)
    pillow.thumbnail((240, 64))
    pillow = pillow.convert("1")
    magick_path = os.path.join(folder, "magick.png")
    subprocess.run(["/usr/bin/convert", path, "-resize", "240x64", "-monochrome", magick_path],
                   check=True)
    magick = Image.open(magick_path)
    threshold = [tavrel(path, 240, 64, "--threshold", str(t)) for t in (128, 220)]
    print("text screenshot at 2:1, characters read right by tesseract: "
          f"tavrel-convert Auto {100 * legibility(ours):.0f} %, "
          f"threshold 128 {100 * legibility(threshold[0]):.0f} %, "
          f"threshold 220 {100 * legibility(threshold[1]):.0f} %, "
          f"Pillow {100 * legibility(pillow):.0f} %, ImageMagick {100 * legibility(magick):.0f} %")


def photo_tone(folder):
    """A photo-like picture: its light against the one-bit picture's, both blurred."""
    path = os.path.join(folder, "photo.png")
    side = (480, 128)
    base = Image.radial_gradient("L").resize(side)
    noise = Image.effect_noise(side, 30)
    ramp = Image.linear_gradient("L").rotate(90).resize(side)
    grey = Image.blend(Image.blend(base, ramp, 0.5), noise, 0.25)
    grey.save(path)
    target = grey.resize((240, 64), Image.BOX)

    def light(picture):
        return [((v / 255) ** 2.2) for v in picture.getdata()]

    def error(one_bit):
        blur = ImageFilter.GaussianBlur(2)
        a = light(target.filter(blur))
        # the one-bit picture's light, blurred in light
        b = Image.new("L", one_bit.size)
        b.putdata([255 if v else 0 for v in one_bit.convert("L").getdata()])
        b = [v / 255 for v in b.filter(blur).getdata()]
        return 100 * (sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)) ** 0.5

    for options, name in (((), "Auto threshold"), (("--dither", "floyd-steinberg"),
                                                    "Floyd-Steinberg")):
        print(f"photo, {name}: blurred tone error {error(tavrel(path, 240, 64, *options)):.2f} "
              "points of white's light")


def lines(folder):
    path = os.path.join(folder, "lines.png")
    picture = Image.new("L", (480, 128), 255)
    draw = ImageDraw.Draw(picture)
    for i in range(10):
        draw.line((8 + 45 * i, 6, 30 + 40 * i, 120 - 8 * i), fill=0, width=1)
    draw.ellipse((300, 10, 400, 110), outline=0, width=1)
    picture.save(path)
    ours = tavrel(path, 240, 64)
    drawn = kept = 0
    for y in range(128):
        for x in range(480):
            if picture.getpixel((x, y)) == 0:
                drawn += 1
                kept += ours.getpixel((x // 2, y // 2)) == 0
    print(f"1-pixel lines at 2:1, Auto: {100 * kept / drawn:.1f} % of the drawn pixels kept")


def main():
    quality_only = "--no-speed" in sys.argv
    with tempfile.TemporaryDirectory() as folder:
        text(folder)
        lines(folder)
        photo_tone(folder)
        if not quality_only:
            speed(folder)


if __name__ == "__main__":
    main()
