#!/usr/bin/env python3
"""Draws the pictures of the news popup and the connection-failed dialog.

usage: make_popup_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import BODY, EDGE, TEXT, TITLE_BOTTOM, TITLE_TOP  # noqa: E402

MAGENTA = "rgb(255,0,255)"   # the news skin's transparent colour


def news_skin(m, out):
    # 250 x 180, the popup's own size: title strip with the close button in
    # the top-right corner, the link button in the bottom-right corner, the
    # corners cut round in magenta.
    w, h = 250, 180
    args = ["-size", "%dx%d" % (w, h), "xc:" + MAGENTA,
            "-fill", BODY, "-stroke", EDGE, "-draw", "roundrectangle 0,0 %d,%d 6,6" % (w - 1, h - 1),
            "(", "-size", "%dx24" % (w - 2), "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+1+1", "-composite",
            "-stroke", "none"]
    args += m.text(8, 4, 12, "white", "Kestrin 新闻")
    # Close button: a cross in the top-right 40 x 18.
    args += ["-stroke", "white", "-strokewidth", "2",
             "-draw", "line %d,5 %d,14" % (w - 25, w - 16), "-draw", "line %d,5 %d,14" % (w - 16, w - 25),
             "-strokewidth", "1"]
    # Link button at (w - 55, h - 25), 50 x 20.
    args += ["-fill", "rgb(80,160,235)", "-stroke", "rgb(40,116,200)",
             "-draw", "roundrectangle %d,%d %d,%d 3,3" % (w - 55, h - 25, w - 6, h - 6), "-stroke", "none"]
    args += m.text(w - 45, h - 23, 12, "white", "详  情")
    # A thin line above the button row.
    args += ["-stroke", "rgb(214,226,238)", "-draw", "line 8,%d %d,%d" % (h - 32, w - 9, h - 32), "-stroke", "none"]
    m.run(args, out)


def connect_fail_background(m, out):
    # The dialog shows this from (5, 132) on: a banner, then the body.
    w, h = 720, 520
    args = ["-size", "%dx%d" % (w, h), "xc:" + BODY,
            "(", "-size", "%dx64" % w, "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+0+132", "-composite"]
    args += m.text(22, 150, 20, "white", "Kestrin")
    args += ["-stroke", EDGE, "-draw", "line 0,196 %d,196" % w, "-stroke", "none"]
    m.run(args, out)


def connect_fail_picture(m, out):
    # Placed at (20, 140) of the dialog: a warning sign and the message.
    w, h = 430, 110
    args = ["-size", "%dx%d" % (w, h), "xc:" + BODY,
            "-fill", "rgb(250,190,40)", "-stroke", "rgb(200,130,20)",
            "-draw", "polygon 40,14 76,78 4,78", "-stroke", "none"]
    args += m.text(34, 30, 34, "rgb(90,60,0)", "!")
    args += m.text(96, 16, 18, "rgb(190,40,30)", "网络连接失败")
    args += m.text(96, 50, 13, TEXT, "无法连接到 Tovemar 平台，请检查网络设置后重试。")
    m.run(args, out)


def program_icon(convert, out, work):
    png = os.path.join(work, "program_icon.png")
    subprocess.run([convert, "-size", "32x32", "xc:none", "-fill", TITLE_BOTTOM,
                    "-draw", "roundrectangle 1,1 30,30 6,6", "-fill", "white",
                    "-draw", "polygon 9,7 9,25 14,25 14,18 21,25 27,25 18,16 26,7 20,7 14,14 14,7",
                    png], check=True)
    subprocess.run([convert, png, out], check=True)


def draw(m, path):
    news_skin(m, path("news_skin.bmp"))
    connect_fail_background(m, path("connect_fail_bg.bmp"))
    connect_fail_picture(m, path("connect_fail_picture.bmp"))
    program_icon(m.convert, path("program.ico"), path(""))


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
