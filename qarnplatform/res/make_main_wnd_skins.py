#!/usr/bin/env python3
"""Draws the main window's pictures into a folder: the 908 x 580 skin, the
page tabs, the drawing-program icons, the log-in and switch-user buttons,
the title-strip buttons, the count icons (PNG with alpha) and the default
head picture (JPEG).

usage: make_main_wnd_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import KEY, TITLE_BOTTOM, TITLE_TOP  # noqa: E402

PANEL_TOP = "rgb(44,86,140)"
PANEL_BOTTOM = "rgb(24,52,92)"
PAGE = "rgb(250,252,254)"


def skin(m, out):
    """Title band (0..98), user panel on the left (0..200), page area
    (200, 98)-(908, 556) and the status strip below it."""
    args = ["-size", "908x580", "xc:" + PAGE,
            "(", "-size", "908x98", "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+0+0", "-composite",
            "(", "-size", "200x482", "gradient:%s-%s" % (PANEL_TOP, PANEL_BOTTOM), ")",
            "-geometry", "+0+98", "-composite",
            "-fill", "rgb(228,236,244)", "-draw", "rectangle 200,556 907,579",
            "-fill", "rgb(60,110,170)", "-draw", "rectangle 6,236 193,237",
            "-draw", "rectangle 6,505 193,506"]
    args += m.text(20, 30, 30, "white", "Kestrin")
    args += m.text(420, 44, 13, "rgb(210,230,250)", "绘画素材与教程，尽在Kestrin")
    args += m.text(14, 240, 12, "rgb(190,210,235)", "绘图软件")
    m.run(args, out)


def tab(m, out, label, state):
    """state: normal, hover or selected (100 x 80)."""
    back = {"normal": TITLE_BOTTOM, "hover": "rgb(70,150,225)", "selected": PAGE}[state]
    colour = "rgb(34,112,196)" if state == "selected" else "white"
    args = ["-size", "100x80", "xc:" + back]
    if state != "selected":
        args += ["-fill", "rgb(30,96,170)", "-draw", "rectangle 0,78 99,79"]
    args += ["-fill", "none", "-stroke", colour, "-strokewidth", "3",
             "-draw", "roundrectangle 37,8 63,32 5,5", "-stroke", "none"]
    args += m.text(0, 14, 16, colour, label, gravity="South")
    m.run(args, out)


def program_icon(m, out, letter, colour, installed, hover):
    back = colour if installed else "rgb(120,130,140)"
    ring = "rgb(255,230,120)" if hover else "rgb(230,240,250)"
    args = ["-size", "60x60", "xc:" + PANEL_TOP, "-fill", back, "-stroke", ring, "-strokewidth", "2",
            "-draw", "roundrectangle 5,5 54,54 10,10", "-stroke", "none"]
    args += m.text(0, -4, 28, "white", letter, gravity="Center")
    if not installed:
        args += ["-fill", "rgb(250,190,40)", "-draw", "circle 48,48 48,57"]
        args += m.text(44, 40, 13, "rgb(80,50,0)", "+")
    m.run(args, out)


def button(m, out, width, height, label, top, bottom, size=14):
    args = ["-size", "%dx%d" % (width, height), "xc:" + KEY,
            "(", "-size", "%dx%d" % (width, height), "gradient:%s-%s" % (top, bottom), ")",
            "(", "-size", "%dx%d" % (width, height), "xc:black", "-fill", "white",
            "-draw", "roundrectangle 0,0 %d,%d 5,5" % (width - 1, height - 1), ")",
            "-composite"]
    args += m.text(0, 0, size, "white", label, gravity="Center")
    m.run(args, out)


def switch_icon(m, out, hover):
    back = "rgb(250,176,70)" if hover else "rgb(70,130,200)"
    args = ["-size", "20x20", "xc:" + PANEL_TOP, "-fill", back, "-draw", "circle 10,10 10,1",
            "-stroke", "white", "-strokewidth", "2", "-fill", "none",
            "-draw", "line 5,8 15,8", "-draw", "line 12,5 15,8", "-draw", "line 5,12 15,12",
            "-draw", "line 8,15 5,12"]
    m.run(args, out)


def title_button(m, out, glyph, hover):
    back = "rgb(70,150,225)" if hover else KEY
    args = ["-size", "27x22", "xc:" + back, "-stroke", "white", "-strokewidth", "2", "-fill", "none"]
    if glyph == "settings":
        args += ["-draw", "circle 13,11 13,6", "-draw", "line 13,2 13,4", "-draw", "line 13,18 13,20",
                 "-draw", "line 4,11 6,11", "-draw", "line 20,11 22,11"]
    elif glyph == "hide":
        args += ["-draw", "line 8,15 19,15"]
    else:  # the download list: an arrow into a tray
        args += ["-draw", "line 13,4 13,14", "-draw", "line 9,10 13,14", "-draw", "line 17,10 13,14",
                 "-draw", "line 7,17 19,17"]
    m.run(args, out)


def count_icon(m, out, letter, colour):
    """20 x 20 PNG with alpha: a round badge with a letter."""
    args = ["-size", "20x20", "xc:none", "-fill", colour, "-draw", "circle 10,10 10,1"]
    args += m.text(0, 0, 12, "white", letter, gravity="Center")
    m.run(args, out, bmp=False)


def head_picture(m, out):
    args = ["-size", "60x60", "gradient:rgb(200,220,240)-rgb(150,180,215)",
            "-fill", "rgb(90,120,160)", "-draw", "circle 30,23 30,12",
            "-draw", "ellipse 30,58 20,16 180,360", "-quality", "90", "JPEG:" + out]
    subprocess.run([m.convert] + args, check=True)


def draw(m, path):
    skin(m, path("mw_skin.bmp"))
    for state in ("normal", "hover", "selected"):
        tab(m, path("mw_tab_material_%s.bmp" % state), "素材", state)
        tab(m, path("mw_tab_course_%s.bmp" % state), "教程", state)
    for key, letter, colour in (("penrik", "P", "rgb(230,110,60)"), ("sablo", "S", "rgb(60,170,120)")):
        for installed in (True, False):
            for hover in (False, True):
                name = "mw_%s_%s%s.bmp" % (key, "installed" if installed else "missing", "_hover" if hover else "")
                program_icon(m, path(name), letter, colour, installed, hover)
    button(m, path("mw_login.bmp"), 110, 38, "登录", "rgb(250,176,70)", "rgb(226,130,30)", 16)
    button(m, path("mw_login_hover.bmp"), 110, 38, "登录", "rgb(255,200,110)", "rgb(240,150,50)", 16)
    button(m, path("mw_wait.bmp"), 70, 24, "登录中", "rgb(120,150,190)", "rgb(90,120,160)", 12)
    button(m, path("mw_wait_hover.bmp"), 70, 24, "登录中", "rgb(140,170,210)", "rgb(110,140,180)", 12)
    switch_icon(m, path("mw_switch.bmp"), False)
    switch_icon(m, path("mw_switch_hover.bmp"), True)
    for glyph in ("settings", "download"):
        title_button(m, path("mw_%s.bmp" % glyph), glyph, False)
        title_button(m, path("mw_%s_hover.bmp" % glyph), glyph, True)
    for key, letter, colour in (("points", "分", "rgb(250,176,70)"), ("materials", "素", "rgb(80,180,240)"),
                                ("courses", "教", "rgb(120,200,120)"), ("works", "作", "rgb(230,110,150)")):
        count_icon(m, path("mw_%s.png" % key), letter, colour)
        count_icon(m, path("mw_%s_hover.png" % key), letter, "rgb(255,220,120)")
        count_icon(m, path("mw_%s_disabled.png" % key), letter, "rgb(130,140,150)")
    head_picture(m, path("mw_head.jpg"))


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
