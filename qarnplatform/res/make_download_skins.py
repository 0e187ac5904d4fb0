#!/usr/bin/env python3
"""Draws the download list's skin into a folder (see make_skins.py).

usage: make_download_skins.py OUTPUT_FOLDER [CONVERT_PROGRAM]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_skins  # noqa: E402
from make_skins import BODY, EDGE, KEY, TEXT, TITLE_BOTTOM, TITLE_TOP  # noqa: E402

ROW_LINE = "rgb(226,232,238)"
SELECTED = "rgb(222,238,252)"
HEADER = "rgb(236,242,248)"


def background(m, out):
    """600 x 400: title strip, header strip, row area, footer."""
    args = ["-size", "600x400", "xc:" + BODY,
            "(", "-size", "600x28", "gradient:%s-%s" % (TITLE_TOP, TITLE_BOTTOM), ")",
            "-geometry", "+0+0", "-composite",
            "-fill", HEADER, "-draw", "rectangle 0,28 599,54",
            "-fill", "white", "-draw", "rectangle 0,55 599,356",
            "-fill", "none", "-stroke", EDGE, "-draw", "rectangle 0,0 599,399", "-stroke", "none"]
    args += m.text(10, 6, 13, "white", "下载列表")
    m.run(args, out)


def plain(m, out, width, height, fill, line=None):
    args = ["-size", "%dx%d" % (width, height), "xc:" + fill]
    if line:
        args += ["-fill", line, "-draw", "rectangle 0,%d %d,%d" % (height - 1, width - 1, height - 1)]
    m.run(args, out)


def header(m, out, width, label, hover):
    fill = "rgb(214,230,246)" if hover else HEADER
    args = ["-size", "%dx27" % width, "xc:" + fill,
            "-fill", "rgb(200,212,224)", "-draw", "rectangle %d,4 %d,22" % (width - 1, width - 1)]
    args += m.text(8, 0, 12, TEXT, label, gravity="West")
    m.run(args, out)


def action(m, out, label, top, bottom, text="white", width=90):
    # Black corners: the status pictures use black as their transparent colour.
    args = ["-size", "%dx24" % width, "xc:black",
            "(", "-size", "%dx24" % width, "gradient:%s-%s" % (top, bottom), ")",
            "(", "-size", "%dx24" % width, "xc:black", "-fill", "white",
            "-draw", "roundrectangle 0,0 %d,23 4,4" % (width - 1), ")",
            "-composite"]
    args += m.text(0, 0, 12, text, label, gravity="Center")
    m.run(args, out)


def keyed_button(m, out, label, width, height, hover):
    top, bottom = ("rgb(120,190,250)", "rgb(60,140,222)") if hover else ("rgb(80,160,235)", "rgb(40,116,200)")
    args = ["-size", "%dx%d" % (width, height), "xc:" + KEY,
            "(", "-size", "%dx%d" % (width, height), "gradient:%s-%s" % (top, bottom), ")",
            "(", "-size", "%dx%d" % (width, height), "xc:black", "-fill", "white",
            "-draw", "roundrectangle 0,0 %d,%d 4,4" % (width - 1, height - 1), ")",
            "-composite"]
    args += m.text(0, 0, 12, "white", label, gravity="Center")
    m.run(args, out)


def small_cancel(m, out, hover):
    back = "rgb(222,70,60)" if hover else "rgb(170,180,190)"
    args = ["-size", "22x22", "xc:" + KEY, "-fill", back, "-draw", "circle 11,11 11,2",
            "-stroke", "white", "-strokewidth", "2", "-draw", "line 7,7 15,15", "-draw", "line 15,7 7,15"]
    m.run(args, out)


def thumbnail(m, out):
    args = ["-size", "44x33", "gradient:rgb(200,220,240)-rgb(150,180,210)",
            "-fill", "white", "-draw", "polygon 6,27 16,14 24,22 30,16 38,27"]
    args += ["-quality", "90"]
    import subprocess
    subprocess.run([m.convert] + args + ["JPEG:" + out], check=True)


def minimise(m, out):
    args = ["-size", "27x22", "xc:" + KEY, "-fill", TITLE_TOP, "-draw", "rectangle 0,0 26,21",
            "-stroke", "white", "-strokewidth", "2", "-draw", "line 8,14 19,14"]
    m.run(args, out)


def draw(m, path):
    make_skins.frame_skin(path("dl_frame.png"), 620, 420)
    background(m, path("dl_bg.bmp"))
    plain(m, path("dl_listbox.bmp"), 598, 301, "white")
    plain(m, path("dl_row.bmp"), 600, 43, "white", ROW_LINE)
    plain(m, path("dl_row_selected.bmp"), 600, 43, SELECTED, ROW_LINE)
    plain(m, path("dl_panel.bmp"), 248, 43, "white")
    plain(m, path("dl_panel_selected.bmp"), 248, 43, SELECTED)
    plain(m, path("dl_bar_frame.bmp"), 20, 9, "rgb(190,200,210)")
    plain(m, path("dl_bar_fill.bmp"), 20, 7, "rgb(2,154,53)")
    small_cancel(m, path("dl_cancel.bmp"), False)
    small_cancel(m, path("dl_cancel_hover.bmp"), True)
    minimise(m, path("dl_min.bmp"))
    for name, width, label in [("thumb", 62, "缩略图"), ("name", 248, "素材名"), ("date", 135, "下载日期"),
                               ("op", 155, "操作")]:
        header(m, path("dl_head_%s.bmp" % name), width, label, False)
        header(m, path("dl_head_%s_hover.bmp" % name), width, label, True)
    keyed_button(m, path("dl_clear.bmp"), "清除失败条目", 110, 24, False)
    keyed_button(m, path("dl_clear_hover.bmp"), "清除失败条目", 110, 24, True)
    keyed_button(m, path("dl_action.bmp"), "操作", 90, 24, False)
    keyed_button(m, path("dl_action_hover.bmp"), "操作", 90, 24, True)
    blue = ("rgb(80,160,235)", "rgb(40,116,200)")
    blue_hover = ("rgb(120,190,250)", "rgb(60,140,222)")
    grey = ("rgb(236,240,244)", "rgb(206,214,222)")
    action(m, path("dl_again.bmp"), "重新下载", *blue)
    action(m, path("dl_again_hover.bmp"), "重新下载", *blue_hover)
    action(m, path("dl_waiting.bmp"), "等待中", *grey, text=TEXT)
    action(m, path("dl_downloading.bmp"), "下载中", *grey, text=TEXT)
    action(m, path("dl_installing.bmp"), "安装中", *grey, text=TEXT)
    action(m, path("dl_uninstall.bmp"), "卸载", "rgb(250,176,70)", "rgb(226,130,30)")
    action(m, path("dl_uninstall_hover.bmp"), "卸载", "rgb(255,200,110)", "rgb(240,150,50)")
    action(m, path("dl_uninstalling.bmp"), "卸载中", *grey, text=TEXT)
    thumbnail(m, path("dl_thumb.jpg"))


if __name__ == "__main__":
    make_skins.skin_main(__doc__, draw)
