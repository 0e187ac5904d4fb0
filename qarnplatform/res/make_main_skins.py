#!/usr/bin/env python3
"""Draws the pictures of Dravik.exe itself into a folder: the main window's
frame skin and the two icons (the program's, and the one the shell shows for
".mtd" packages).

usage: make_main_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import frame_skin  # noqa: E402


def icon(convert, font, out, letter, back_top, back_bottom):
    """A rounded square with a letter, at 48, 32 and 16 pixels."""
    work = out + ".png"
    subprocess.run([convert, "-size", "48x48", "xc:none",
                    "(", "-size", "48x48", "gradient:%s-%s" % (back_top, back_bottom), ")",
                    "(", "-size", "48x48", "xc:black", "-fill", "white",
                    "-draw", "roundrectangle 1,1 46,46 9,9", ")",
                    "-compose", "over", "-composite",
                    "-font", font, "-pointsize", "34", "-fill", "white", "-gravity", "center",
                    "-annotate", "+0+1", letter, "PNG32:" + work], check=True)
    subprocess.run([convert, work, "-define", "icon:auto-resize=48,32,16", out], check=True)
    os.remove(work)


def draw(m, path):
    # Main window: frame 928 x 600 round the 908 x 580 content.
    frame_skin(path("mainwnd_frame.png"), 928, 600)
    icon(m.convert, m.font, path("dravik.ico"), "K", "rgb(64,150,230)", "rgb(34,112,196)")
    icon(m.convert, m.font, path("mtd_package.ico"), "M", "rgb(250,176,70)", "rgb(226,130,30)")


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
