#!/usr/bin/env python3
"""Draws the pictures of the tray menu and the settings dialog into a folder:
the drawing programs' menu icons and the settings dialog's frame, background
and push buttons (80 x 30).

usage: make_tray_settings_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import TEXT, frame_skin  # noqa: E402


def menu_icon(convert, font, out, letter, colour, missing):
    """A round badge with a letter; a missing program's badge is grey with a cross."""
    work = out + ".png"
    fill = "rgb(170,170,170)" if missing else colour
    args = [convert, "-size", "32x32", "xc:none", "-fill", fill, "-draw", "circle 16,16 16,1",
            "-font", font, "-pointsize", "20", "-fill", "white", "-gravity", "center",
            "-annotate", "+0+0", letter, "-gravity", "NorthWest"]
    if missing:
        args += ["-stroke", "rgb(210,50,40)", "-strokewidth", "3",
                 "-draw", "line 21,21 30,30", "-draw", "line 30,21 21,30"]
    subprocess.run(args + ["PNG32:" + work], check=True)
    subprocess.run([convert, work, "-define", "icon:auto-resize=32,16", out], check=True)
    os.remove(work)


def wide_button(m, out, label, fill_top, fill_bottom, text_colour="white"):
    m.push_button(out, label, fill_top, fill_bottom, text_colour, width=80, height=30, corner=5, size=14)


def draw(m, path):
    menu_icon(m.convert, m.font, path("penrik.ico"), "P", "rgb(230,110,40)", False)
    menu_icon(m.convert, m.font, path("penrik_missing.ico"), "P", "rgb(230,110,40)", True)
    menu_icon(m.convert, m.font, path("sablo.ico"), "S", "rgb(60,140,220)", False)
    menu_icon(m.convert, m.font, path("sablo_missing.ico"), "S", "rgb(60,140,220)", True)

    # Settings dialog: frame 620 x 420 round the 600 x 400 content.
    frame_skin(path("userset_frame.png"), 620, 420)
    m.dialog_background(path("userset_bg.bmp"), 600, 400, "设置")
    wide_button(m, path("userset_ok_normal.bmp"), "确定", "rgb(80,160,235)", "rgb(40,116,200)")
    wide_button(m, path("userset_ok_hover.bmp"), "确定", "rgb(120,190,250)", "rgb(60,140,222)")
    wide_button(m, path("userset_cancel_normal.bmp"), "取消", "rgb(252,252,252)", "rgb(214,222,230)", TEXT)
    wide_button(m, path("userset_cancel_hover.bmp"), "取消", "rgb(255,255,255)", "rgb(232,238,244)",
                "rgb(34,112,196)")
    wide_button(m, path("userset_apply_normal.bmp"), "应用", "rgb(96,176,110)", "rgb(50,140,70)")
    wide_button(m, path("userset_apply_hover.bmp"), "应用", "rgb(130,200,140)", "rgb(70,160,90)")


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
