#!/usr/bin/env python3
"""Draws the log-in dialog's skin into a folder (see make_skins.py).

usage: make_login_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import BODY, EDGE, KEY, TEXT, TITLE_BOTTOM, TITLE_TOP  # noqa: E402

INPUT_EDGE = "rgb(178,186,188)"


def background(m, out):
    """360 x 260: title strip, the two input boxes' frames, labels."""
    args = ["-size", "360x260", "xc:" + BODY,
            "(", "-size", "360x86", "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+0+0", "-composite",
            "-fill", "none", "-stroke", EDGE, "-draw", "rectangle 0,0 359,259",
            "-fill", "white", "-stroke", INPUT_EDGE,
            "-draw", "rectangle 29,107 230,128",
            "-draw", "roundrectangle 30,151 226,171 2,2", "-stroke", "none"]
    args += m.text(12, 8, 13, "white", "Kestrin 登录")
    args += m.text(24, 40, 22, "white", "Tovemar 账号")
    args += m.text(30, 90, 12, TEXT, "账号")
    args += m.text(30, 134, 12, TEXT, "密码")
    m.run(args, out)


def drop_strip(m, out):
    """Three 17 x 16 frames: normal, hover, dropped."""
    args = ["-size", "51x16", "xc:white"]
    for index, fill in enumerate(["rgb(236,242,248)", "rgb(206,228,246)", "rgb(160,204,238)"]):
        x = index * 17
        args += ["-fill", fill, "-stroke", "none", "-draw", "rectangle %d,0 %d,15" % (x, x + 16),
                 "-fill", "rgb(60,90,120)", "-draw",
                 "polygon %d,6 %d,6 %d,11" % (x + 4, x + 12, x + 8)]
    m.run(args, out)


def link(m, out, label, hover):
    colour = "rgb(222,100,20)" if hover else "rgb(34,112,196)"
    args = ["-size", "55x18", "xc:none"]
    args += m.text(0, 0, 12, colour, label, gravity="Center")
    if hover:
        args += ["-stroke", colour, "-draw", "line 2,16 52,16", "-stroke", "none"]
    m.run(args, out, bmp=False)


def big_button(m, out, label, width, height, hover, size):
    top, bottom = ("rgb(120,200,120)", "rgb(60,160,70)") if hover else ("rgb(90,180,90)", "rgb(40,140,50)")
    args = ["-size", "%dx%d" % (width, height), "xc:" + KEY,
            "(", "-size", "%dx%d" % (width, height), "gradient:%s-%s" % (top, bottom), ")",
            "(", "-size", "%dx%d" % (width, height), "xc:black", "-fill", "white",
            "-draw", "roundrectangle 0,0 %d,%d 6,6" % (width - 1, height - 1), ")",
            "-composite"]
    args += m.text(0, 0, size, "white", label, gravity="Center")
    m.run(args, out)


def minimise(m, out, hover):
    back = "rgb(90,170,240)" if hover else TITLE_TOP
    args = ["-size", "27x22", "xc:" + KEY, "-fill", back, "-draw", "rectangle 0,0 26,21",
            "-stroke", "white", "-strokewidth", "2", "-draw", "line 8,14 19,14"]
    m.run(args, out)


def tip(m, out):
    """175 x 31: a pale balloon with its arrow at the top left."""
    args = ["-size", "175x31", "xc:none", "-fill", "rgb(255,248,220)", "-stroke", "rgb(214,160,60)",
            "-draw", "roundrectangle 0,6 174,30 4,4",
            "-draw", "polygon 8,7 13,0 18,7", "-stroke", "none",
            "-fill", "rgb(255,248,220)", "-draw", "rectangle 9,6 17,8"]
    m.run(args, out, bmp=False)


def busy(m, out):
    """360 x 170 animated GIF: a turning ring of dots and a label."""
    frames = []
    for step in range(8):
        args = ["-size", "360x170", "xc:" + BODY]
        for dot in range(8):
            import math
            angle = (dot / 8.0) * 2 * math.pi
            cx = 180 + 24 * math.cos(angle)
            cy = 70 + 24 * math.sin(angle)
            shade = 60 + 22 * ((dot - step) % 8)
            colour = "rgb(%d,%d,%d)" % (min(shade, 230), min(shade + 50, 240), 250)
            args += ["-fill", colour, "-draw", "circle %d,%d %d,%d" % (cx, cy, cx + 4, cy)]
        args += m.text(0, 110, 13, TEXT, "正在登录，请稍候…", gravity="North")
        frame = out + ".%d.png" % step
        subprocess.run([m.convert] + args + ["PNG24:" + frame], check=True)
        frames.append(frame)
    subprocess.run([m.convert, "-delay", "10", "-loop", "0"] + frames + ["GIF:" + out], check=True)
    for frame in frames:
        os.remove(frame)


def draw(m, path):
    make_skins.frame_skin(path("login_frame.png"), 380, 280)
    background(m, path("login_bg.bmp"))
    drop_strip(m, path("login_drop.bmp"))
    link(m, path("login_register.png"), "注册账号", False)
    link(m, path("login_register_hover.png"), "注册账号", True)
    link(m, path("login_forgot.png"), "忘记密码", False)
    link(m, path("login_forgot_hover.png"), "忘记密码", True)
    big_button(m, path("login_button.bmp"), "登 录", 80, 64, False, 18)
    big_button(m, path("login_button_hover.bmp"), "登 录", 80, 64, True, 18)
    big_button(m, path("login_guest.bmp"), "游客进入", 80, 24, False, 12)
    big_button(m, path("login_guest_hover.bmp"), "游客进入", 80, 24, True, 12)
    minimise(m, path("login_min.bmp"), False)
    minimise(m, path("login_min_hover.bmp"), True)
    tip(m, path("login_tip.png"))
    busy(m, path("login_busy.gif"))


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
