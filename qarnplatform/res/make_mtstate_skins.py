#!/usr/bin/env python3
"""Draws the pictures of the material store's install state strip: its
background and the two looks of its download-list button, with the drawing
helpers of make_skins.py.

usage: make_mtstate_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import EDGE, KEY  # noqa: E402

STRIP_WIDTH, STRIP_HEIGHT = 660, 44
BUTTON_WIDTH, BUTTON_HEIGHT = 92, 28


def strip_background(m, out):
    # The strip lies along the bottom of the store, below its page: the line
    # at its top parts the two.
    args = ["-size", "%dx%d" % (STRIP_WIDTH, STRIP_HEIGHT), "gradient:rgb(252,253,255)-rgb(230,238,247)",
            "-fill", "none", "-stroke", EDGE, "-draw", "line 0,0 %d,0" % (STRIP_WIDTH - 1),
            "-stroke", "none"]
    m.run(args, out)


def list_button(m, out, top, bottom, text_colour):
    w, h = BUTTON_WIDTH, BUTTON_HEIGHT
    args = ["-size", "%dx%d" % (w, h), "xc:" + KEY,
            "(", "-size", "%dx%d" % (w, h), "gradient:%s-%s" % (top, bottom), ")",
            "(", "-size", "%dx%d" % (w, h), "xc:black", "-fill", "white",
            "-draw", "roundrectangle 0,0 %d,%d 5,5" % (w - 1, h - 1), ")",
            "-composite",
            "-fill", "none", "-stroke", "rgb(60,130,70)", "-draw", "roundrectangle 0,0 %d,%d 5,5" % (w - 1, h - 1),
            # a small download arrow left of the label
            "-stroke", text_colour, "-strokewidth", "2", "-draw", "line 14,7 14,17",
            "-draw", "polyline 10,13 14,18 18,13", "-draw", "line 9,21 19,21", "-strokewidth", "1",
            "-stroke", "none"]
    args += m.text(12, 0, 13, text_colour, "下载列表", gravity="Center")
    m.run(args, out)


def draw(m, path):
    strip_background(m, path("mtstate_bg.bmp"))
    list_button(m, path("mtstate_list_normal.bmp"), "rgb(96,190,100)", "rgb(52,150,64)", "white")
    list_button(m, path("mtstate_list_hover.bmp"), "rgb(130,214,130)", "rgb(70,176,80)", "white")


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
