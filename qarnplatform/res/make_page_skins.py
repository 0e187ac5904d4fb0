#!/usr/bin/env python3
"""Draws the pictures of the embedded pages and the page frames, and writes
the GB2312 placeholder pages, into the skins folder.

usage: make_page_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402  (helpers: Magick, find_font, write_png)

BAND_TOP = "rgb(64,150,230)"
BAND_BOTTOM = "rgb(34,112,196)"
EDGE = "rgb(34,112,196)"

# The page a content page shows until it is navigated (GB2312, as the
# HTML resources of the program are).
PLACEHOLDER = """<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title></title>
</head>
<body id="{body}" style="background-color: #F0F0F0">
<table width="100%" height="100%">
<tr><td align="center" valign="middle">TODO: 在此放置控件。</td></tr>
<tr><td align="right">
<button id="ButtonOK" type="button">确定</button>
<button id="ButtonCancel" type="button">取消</button>
</td></tr>
</table>
</body>
</html>
"""


def border_skin(m, out):
    """400 x 300: a 22-pixel band with a gradient, 3-pixel sides and a
    6-pixel bottom edge; the inside is covered by the content."""
    args = ["-size", "400x300", "xc:rgb(246,250,253)",
            "(", "-size", "400x22", "gradient:%s-%s" % (BAND_TOP, BAND_BOTTOM), ")",
            "-geometry", "+0+0", "-composite",
            "-fill", EDGE, "-draw", "rectangle 0,0 2,299", "-draw", "rectangle 397,0 399,299",
            "-draw", "rectangle 0,294 399,299",
            "-fill", "none", "-stroke", "rgb(20,80,150)", "-draw", "rectangle 0,0 399,299", "-stroke", "none"]
    m.run(args, out)


def refresh_button(m, out, hover):
    fill_top, fill_bottom = ("rgb(90,180,250)", "rgb(40,130,220)") if hover else ("rgb(252,252,252)", "rgb(222,230,238)")
    text = "white" if hover else "rgb(51,51,51)"
    args = ["-size", "91x30", "xc:" + make_skins.KEY,
            "(", "-size", "91x30", "gradient:%s-%s" % (fill_top, fill_bottom), ")",
            "(", "-size", "91x30", "xc:black", "-fill", "white", "-draw", "roundrectangle 0,0 90,29 4,4", ")",
            "-composite",
            "-fill", "none", "-stroke", "rgb(150,175,200)", "-draw", "roundrectangle 0,0 90,29 4,4", "-stroke", "none"]
    args += m.text(0, 0, 13, text, "刷 新", gravity="Center")
    m.run(args, out)


def band_button(m, out, glyph, hover):
    """27 x 18, the borderless frame's maximise button: a window (one
    square) to maximise, two overlapping windows to restore. Light grey is
    transparent, so the band shows through; hovering lights the button."""
    args = ["-size", "27x18", "xc:" + make_skins.KEY]
    if hover:
        args += ["-fill", "rgb(96,176,246)", "-draw", "roundrectangle 0,0 26,17 3,3"]
    args += ["-fill", "none", "-stroke", "white", "-strokewidth", "1"]
    if glyph == "max":
        args += ["-draw", "rectangle 8,4 18,13", "-draw", "line 8,5 18,5"]
    else:
        # The window behind shows only where the front one leaves it.
        args += ["-draw", "polyline 11,6 11,3 19,3 19,10 16,10", "-draw", "line 12,4 19,4",
                 "-draw", "rectangle 7,7 15,14", "-draw", "line 7,8 15,8"]
    args += ["-stroke", "none"]
    m.run(args, out)


def error_picture(path):
    """160 x 120: a broken page with a warning mark, on transparency."""
    def pixel(x, y):
        inside = 40 <= x < 120 and 10 <= y < 110
        fold = x >= 100 and y < 30 and (x - 100) > y - 10
        if inside and not fold:
            edge = x in (40, 119) or y in (10, 109)
            if edge:
                return (150, 175, 200, 255)
            # A zig-zag tear across the middle.
            tear = abs((y - 60) - (8 if (x // 10) % 2 else -8) * ((x % 10) / 10.0)) < 2
            if tear:
                return (247, 253, 255, 0)
            if 55 <= x < 105 and y in range(30, 90, 12):
                return (200, 214, 228, 255)
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)
    make_skins.write_png(path, 160, 120, pixel)


def loading_gif(m, out):
    """187 x 6, a moving strip in four frames."""
    frames = []
    for index in range(4):
        start = index * 47
        frames += ["(", "-size", "187x6", "xc:rgb(200,230,245)", "-fill", "rgb(60,154,230)",
                   "-draw", "rectangle %d,0 %d,5" % (start, start + 46), ")"]
    make_skins.subprocess.run([m.convert, "-delay", "15", "-loop", "0"] + frames + ["GIF:" + out], check=True)


def draw(m, path):
    border_skin(m, path("border_skin.bmp"))
    refresh_button(m, path("page_refresh.bmp"), hover=False)
    refresh_button(m, path("page_refresh_hover.bmp"), hover=True)
    band_button(m, path("frame_max_normal.bmp"), "max", hover=False)
    band_button(m, path("frame_max_hover.bmp"), "max", hover=True)
    band_button(m, path("frame_restore_normal.bmp"), "restore", hover=False)
    band_button(m, path("frame_restore_hover.bmp"), "restore", hover=True)
    error_picture(path("page_error.png"))
    loading_gif(m, path("page_loading.gif"))
    for name, body in (("material_page.html", "CMaterialNagWebDlg"),
                       ("material_detail_page.html", "CMtDetailNagWebDlg"),
                       ("course_detail_page.html", "CCrDetailNagWebDlg")):
        with open(path(name), "wb") as f:
            f.write(PLACEHOLDER.format(body=body).encode("gb2312"))


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
