#!/usr/bin/env python3
"""Draws the update dialog's pictures into a folder: the 376 x 282
background, the buttons "升级" (transparent light grey), "稍后" (transparent
pure red) and the close button (transparent black), the 32 x 32 program icon
as PNG and as the window icon.

usage: make_updater_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "qarnplatform", "res"))
import make_skins  # noqa: E402
from make_skins import BODY, EDGE, TEXT, TITLE_BOTTOM, TITLE_TOP, write_png  # noqa: E402


def background(m, out):
    args = ["-size", "376x282", "xc:" + BODY,
            "(", "-size", "376x26", "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+0+0", "-composite",
            "-fill", "rgb(232,240,248)", "-draw", "rectangle 0,226 375,281",
            "-fill", "none", "-stroke", EDGE, "-draw", "rectangle 0,0 375,281",
            "-draw", "rectangle 3,25 372,224", "-stroke", "none"]
    m.run(args, out)


def push_button(m, out, label, key, top, bottom, text="white"):
    m.push_button(out, label, top, bottom, text, width=92, height=32, corner=5, size=15, key=key)


def close_button(m, out, hover):
    back = "rgb(222,70,60)" if hover else "rgb(52,130,214)"
    args = ["-size", "32x18", "xc:black", "-fill", back, "-draw", "rectangle 1,0 31,17",
            "-stroke", "white", "-strokewidth", "2",
            "-draw", "line 12,5 20,13", "-draw", "line 20,5 12,13"]
    m.run(args, out)


def icon_png(out):
    # A white arrow pointing up on a blue disc: "newer version".
    def pixel(x, y):
        cx, cy = x - 15.5, y - 15.5
        inside = cx * cx + cy * cy <= 15.5 * 15.5
        if not inside:
            return (0, 0, 0, 0)
        arrow_head = y >= 6 and y <= 16 and abs(cx) <= (y - 6) * 0.9
        arrow_shaft = y > 16 and y <= 25 and abs(cx) <= 3
        if arrow_head or arrow_shaft:
            return (255, 255, 255, 255)
        return (40, 140, 230, 255)
    write_png(out, 32, 32, pixel)


def draw(m, path):
    background(m, path("updater_bg.bmp"))
    push_button(m, path("update_normal.bmp"), "升级", "rgb(192,192,192)", "rgb(80,160,235)", "rgb(40,116,200)")
    push_button(m, path("update_hover.bmp"), "升级", "rgb(192,192,192)", "rgb(120,190,250)", "rgb(60,140,222)")
    push_button(m, path("later_normal.bmp"), "稍后", "rgb(255,0,0)", "rgb(252,252,252)", "rgb(214,222,230)",
                TEXT)
    push_button(m, path("later_hover.bmp"), "稍后", "rgb(255,0,0)", "rgb(255,255,255)", "rgb(232,238,244)",
                "rgb(34,112,196)")
    close_button(m, path("close_normal.bmp"), False)
    close_button(m, path("close_hover.bmp"), True)
    icon_png(path("updater_icon.png"))
    subprocess.run([m.convert, path("updater_icon.png"), "-define", "icon:auto-resize=32,16",
                    path("updater.ico")], check=True)


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
