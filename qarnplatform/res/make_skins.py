#!/usr/bin/env python3
"""Draws the skins of the program's dialogs into a folder.

Frames (PNG with per-pixel alpha) are computed here pixel by pixel; bitmaps
with labels are drawn with ImageMagick and the CJK font, so that the labels
are part of the pictures. Bitmaps are 24-bit; light grey RGB(192, 192, 192)
marks the parts an image button leaves transparent.

usage: make_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import struct
import subprocess
import sys
import zlib

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
]

KEY = "rgb(192,192,192)"          # transparent colour of image buttons
BODY = "rgb(246,250,253)"         # dialog body
TITLE_TOP = "rgb(64,150,230)"
TITLE_BOTTOM = "rgb(34,112,196)"
EDGE = "rgb(104,160,214)"
TEXT = "rgb(40,52,64)"


def find_font():
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return path
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", "WenQuanYi Micro Hei"],
                             capture_output=True, text=True, check=True).stdout.strip()
        if out:
            return out
    except (OSError, subprocess.CalledProcessError):
        pass
    sys.exit("make_skins: the CJK font (fonts-wqy-microhei) is not installed")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), straight alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def frame_skin(path, width, height, inset=10):
    """A soft shadow round the content area, opaque under the content."""
    def pixel(x, y):
        dx = max(inset - x, 0, x - (width - 1 - inset))
        dy = max(inset - y, 0, y - (height - 1 - inset))
        if dx == 0 and dy == 0:
            return (246, 250, 253, 255)
        distance = (dx * dx + dy * dy) ** 0.5
        if distance >= inset:
            return (0, 0, 0, 0)
        alpha = int(110 * (1.0 - distance / inset) ** 2)
        return (20, 50, 90, alpha)
    write_png(path, width, height, pixel)


class Magick:
    def __init__(self, convert, font):
        self.convert = convert
        self.font = font

    def run(self, args, out, bmp=True):
        target = ("BMP3:" if bmp else "PNG32:") + out
        extra = ["-type", "TrueColor", "-alpha", "off", "-compress", "none"] if bmp else []
        subprocess.run([self.convert] + args + extra + [target], check=True)

    def text(self, x, y, size, colour, label, gravity="NorthWest"):
        return ["-font", self.font, "-pointsize", str(size), "-fill", colour,
                "-gravity", gravity, "-annotate", "+%d+%d" % (x, y), label, "-gravity", "NorthWest"]

    def dialog_background(self, out, width, height, caption, warning=False):
        args = ["-size", "%dx%d" % (width, height), "xc:" + BODY,
                "(", "-size", "%dx29" % width, "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
                "-geometry", "+0+0", "-composite",
                "-fill", "none", "-stroke", EDGE, "-draw", "rectangle 0,0 %d,%d" % (width - 1, height - 1),
                "-stroke", "none"]
        args += self.text(10, 6, 13, "white", caption)
        if warning:
            # A warning sign left of the question.
            args += ["-fill", "rgb(250,190,40)", "-stroke", "rgb(200,130,20)",
                     "-draw", "polygon 58,44 90,100 26,100", "-stroke", "none"]
            args += self.text(52, 58, 30, "rgb(90,60,0)", "!")
        self.run(args, out)

    def push_button(self, out, label, fill_top, fill_bottom, text_colour="white",
                    width=70, height=24, corner=4, size=13, key=KEY):
        # The third image masks the gradient with the rounded shape.
        box = "%dx%d" % (width, height)
        shape = "roundrectangle 0,0 %d,%d %d,%d" % (width - 1, height - 1, corner, corner)
        args = ["-size", box, "xc:" + key,
                "(", "-size", box, "gradient:%s-%s" % (fill_top, fill_bottom), ")",
                "(", "-size", box, "xc:black", "-fill", "white", "-draw", shape, ")",
                "-composite",
                "-fill", "none", "-stroke", "rgb(70,110,160)", "-draw", shape,
                "-stroke", "none"]
        args += self.text(0, 0, size, text_colour, label, gravity="Center")
        self.run(args, out)

    def close_button(self, out, hover):
        back = "rgb(222,70,60)" if hover else TITLE_TOP
        args = ["-size", "27x22", "xc:" + KEY, "-fill", back, "-draw", "rectangle 0,0 26,21",
                "-stroke", "white", "-strokewidth", "2",
                "-draw", "line 9,6 18,15", "-draw", "line 18,6 9,15"]
        self.run(args, out)

    def radio_strip(self, out):
        # Two rows of six glyphs: checked, unchecked, hover checked, hover
        # unchecked, pressed, disabled. Row 0 orange, row 1 green.
        args = ["-size", "132x11", "xc:" + BODY]
        for row, (ring, dot, hover) in enumerate([("rgb(220,120,30)", "rgb(240,130,20)", "rgb(255,236,210)"),
                                                  ("rgb(60,150,70)", "rgb(40,160,60)", "rgb(220,246,222)")]):
            for index in range(6):
                x = (row * 6 + index) * 11
                cx, cy = x + 5, 5
                inner = hover if index in (2, 3) else "white"
                outline = ring
                if index == 4:
                    inner = "rgb(200,200,200)"
                if index == 5:
                    inner, outline = "rgb(230,230,230)", "rgb(170,170,170)"
                args += ["-fill", inner, "-stroke", outline,
                         "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + 5, cy)]
                if index in (0, 2):
                    args += ["-fill", dot, "-stroke", "none",
                             "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + 2, cy)]
        args += ["-stroke", "none"]
        self.run(args, out)

    def check_box(self, out, checked, hover):
        border = "rgb(40,140,60)" if hover else "rgb(110,130,150)"
        inner = "rgb(226,246,228)" if hover else "white"
        args = ["-size", "15x15", "xc:" + BODY, "-fill", inner, "-stroke", border,
                "-draw", "rectangle 1,1 13,13"]
        if checked:
            args += ["-fill", "none", "-stroke", "rgb(30,140,50)", "-strokewidth", "2",
                     "-draw", "polyline 3,7 6,10 11,4"]
        self.run(args, out)


def skin_main(doc, draw):
    """The command line of the skin scripts: OUTPUT_FOLDER [CONVERT_PROGRAM].
    draw(magick, path) draws every picture; path(name) is its file."""
    if len(sys.argv) < 2:
        sys.exit(doc)
    out = sys.argv[1]
    convert = sys.argv[2] if len(sys.argv) > 2 else "convert"
    os.makedirs(out, exist_ok=True)
    draw(Magick(convert, find_font()), lambda name: os.path.join(out, name))


def draw(m, path):
    # Message box: frame 240 x 160, background 220 x 140, buttons 70 x 24.
    frame_skin(path("msgbox_frame.png"), 240, 160)
    m.dialog_background(path("msgbox_bg.bmp"), 220, 140, "提示")
    m.push_button(path("ok_normal.bmp"), "确定", "rgb(80,160,235)", "rgb(40,116,200)")
    m.push_button(path("ok_hover.bmp"), "确定", "rgb(120,190,250)", "rgb(60,140,222)")
    m.push_button(path("cancel_normal.bmp"), "取消", "rgb(252,252,252)", "rgb(214,222,230)", TEXT)
    m.push_button(path("cancel_hover.bmp"), "取消", "rgb(255,255,255)", "rgb(232,238,244)", "rgb(34,112,196)")
    m.push_button(path("retry_normal.bmp"), "重试", "rgb(250,176,70)", "rgb(226,130,30)")
    m.push_button(path("retry_hover.bmp"), "重试", "rgb(255,200,110)", "rgb(240,150,50)")
    m.close_button(path("close_normal.bmp"), hover=False)
    m.close_button(path("close_hover.bmp"), hover=True)

    # Exit dialog: frame 360 x 190, background 340 x 170.
    frame_skin(path("exit_frame.png"), 360, 190)
    m.dialog_background(path("exit_bg.bmp"), 340, 170, "退出提示", warning=True)

    # Image radio buttons and check boxes.
    m.radio_strip(path("radio_strip.bmp"))
    m.check_box(path("check_hover_checked.bmp"), True, True)
    m.check_box(path("check_hover_unchecked.bmp"), False, True)
    m.check_box(path("check_unchecked.bmp"), False, False)
    m.check_box(path("check_checked.bmp"), True, False)


if __name__ == "__main__":
    skin_main(__doc__, draw)
