#!/usr/bin/python3
"""Makes the game's pictures: one PNG for every sprite name the content names.

The names come from the content itself (the templates' sprite fields, the balance sheets' icon
columns) and from names.txt beside this file (pictures the code names by pattern). Each name is
drawn by the first rule of RULES whose pattern matches it: a figure drawn from shapes (heroes,
monsters, shots, effects), a glyph of one of the Debian-packaged fonts that SOURCES.md lists
(Noto Color Emoji, Material Icons) on a coloured background, or a plain UI shape (buttons,
panels, bars). Nothing is pure white, so a picture never reads as a missing one.

Usage: make_images.py --content DIR --out DIR [--stamp FILE]
Needs python3-pil, fonts-noto-color-emoji and fonts-material-design-icons-iconfont.
"""

import argparse
import colorsys
import glob
import hashlib
import json
import math
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
ICON_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
TEXT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SIZE = 128  # every picture is drawn at this size, then kept or scaled by its rule
NAME = re.compile(r"[A-Za-z][A-Za-z0-9_]*(/[A-Za-z0-9_]+)*")

# --------------------------------------------------------------------------- colours

GRADE = {
    0: (110, 110, 118), 1: (128, 132, 140), 2: (72, 160, 88), 3: (58, 118, 206),
    4: (146, 84, 200), 5: (226, 150, 40), 6: (210, 64, 64), 7: (32, 170, 190),
}
ELEMENT = {  # GameDefine.ElementalType: None, Fire, Water, Land, Wind, Lightness, Darkness
    0: ("\u26aa", (120, 120, 128)), 1: ("\U0001F525", (214, 80, 48)), 2: ("\U0001F4A7", (52, 120, 214)),
    3: ("\U0001FAA8", (140, 104, 60)), 4: ("\U0001F32A", (80, 170, 140)), 5: ("\u2600", (230, 190, 60)),
    6: ("\U0001F311", (90, 60, 130)),
}


def hashed(name, saturation=0.55, value=0.75):
    h = int(hashlib.md5(name.encode()).hexdigest()[:8], 16)
    r, g, b = colorsys.hsv_to_rgb((h & 0xFFFF) / 65536.0, saturation, value)
    return (int(r * 255), int(g * 255), int(b * 255))


def shade(colour, factor):
    return tuple(max(0, min(250, int(c * factor))) for c in colour[:3])


def rgba(colour, alpha=255):
    return tuple(colour[:3]) + (alpha,)


# --------------------------------------------------------------------------- fonts and glyphs

_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def emoji(text, box):
    """The emoji drawn into a transparent square of `box` pixels (the font has one 109 px strike)."""
    tile = Image.new("RGBA", (136, 136), (0, 0, 0, 0))
    ImageDraw.Draw(tile).text((68, 68), text, font=font(EMOJI_FONT, 109), embedded_color=True, anchor="mm")
    bbox = tile.getbbox()
    if bbox:
        tile = tile.crop(bbox)
    side = max(tile.size)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(tile, ((side - tile.size[0]) // 2, (side - tile.size[1]) // 2))
    return square.resize((box, box), Image.LANCZOS)


def icon_glyph(codepoint, box, colour):
    tile = Image.new("RGBA", (box, box), (0, 0, 0, 0))
    ImageDraw.Draw(tile).text((box / 2, box / 2), codepoint, font=font(ICON_FONT, box), fill=rgba(colour),
                              anchor="mm")
    return tile


def paste_centre(image, tile, dy=0):
    image.alpha_composite(tile, ((image.size[0] - tile.size[0]) // 2, (image.size[1] - tile.size[1]) // 2 + dy))


# --------------------------------------------------------------------------- backgrounds and UI shapes


def canvas(w=SIZE, h=SIZE):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def rounded(image, colour, radius=18, border=None, inset=2, gradient=True):
    w, h = image.size
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((inset, inset, w - 1 - inset, h - 1 - inset), radius, fill=rgba(shade(colour, 0.7)))
    if gradient:
        # A lighter top half, so a flat square reads as a raised tile.
        top = canvas(w, h)
        ImageDraw.Draw(top).rounded_rectangle((inset + 4, inset + 4, w - 5 - inset, h // 2), max(2, radius - 4),
                                              fill=rgba(shade(colour, 1.15), 150))
        image.alpha_composite(top.filter(ImageFilter.GaussianBlur(3)))
    draw.rounded_rectangle((inset + 4, inset + 4, w - 5 - inset, h - 5 - inset), max(2, radius - 4),
                           outline=rgba(shade(colour, 1.3), 200), width=2)
    if border:
        draw.rounded_rectangle((inset, inset, w - 1 - inset, h - 1 - inset), radius, outline=rgba(border), width=4)
    return image


def glyph_tile(glyph, background=None, grade=None, box=96, icon_colour=(245, 245, 240)):
    image = canvas()
    if grade is not None:
        background = GRADE.get(grade, GRADE[1])
    if background is not None:
        rounded(image, background, border=shade(background, 0.45))
    if glyph.startswith("mi:"):
        paste_centre(image, icon_glyph(chr(int(glyph[3:], 16)), box, icon_colour))
    else:
        paste_centre(image, emoji(glyph, box))
    return image


def glyph_disc(glyph, colour, box=84):
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.ellipse((4, 4, SIZE - 5, SIZE - 5), fill=rgba(shade(colour, 0.8)), outline=rgba(shade(colour, 0.4)), width=5)
    draw.ellipse((14, 10, SIZE - 15, SIZE // 2), fill=rgba(shade(colour, 1.15), 110))
    if glyph.startswith("mi:"):
        paste_centre(image, icon_glyph(chr(int(glyph[3:], 16)), box, (245, 245, 240)))
    else:
        paste_centre(image, emoji(glyph, box))
    return image


def button(colour):
    return rounded(canvas(SIZE, 64), colour, radius=16, border=shade(colour, 0.5))


def panel(colour, alpha=235):
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, SIZE - 2, SIZE - 2), 12, fill=rgba(colour, alpha),
                           outline=rgba(shade(colour, 1.5), 255), width=3)
    return image


def bar(colour):
    image = canvas(SIZE, 24)
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, SIZE - 1, 23), 8, fill=rgba(colour))
    draw.rounded_rectangle((3, 3, SIZE - 4, 10), 4, fill=rgba(shade(colour, 1.3), 150))
    return image


def frame(colour):
    image = canvas()
    ImageDraw.Draw(image).rounded_rectangle((3, 3, SIZE - 4, SIZE - 4), 14, outline=rgba(colour), width=7)
    return image


def ring(colour, width=12):
    image = canvas()
    ImageDraw.Draw(image).ellipse((6, 6, SIZE - 7, SIZE - 7), outline=rgba(colour), width=width)
    return image


def dot(colour, outline=(30, 30, 36)):
    image = canvas()
    ImageDraw.Draw(image).ellipse((20, 20, SIZE - 21, SIZE - 21), fill=rgba(colour), outline=rgba(outline), width=6)
    return image


def glow(colour, alpha=200):
    image = canvas()
    ImageDraw.Draw(image).ellipse((24, 24, SIZE - 25, SIZE - 25), fill=rgba(colour, alpha))
    return image.filter(ImageFilter.GaussianBlur(14))


def shadow():
    image = canvas()
    ImageDraw.Draw(image).ellipse((10, 36, SIZE - 11, SIZE - 37), fill=(10, 10, 14, 120))
    return image.filter(ImageFilter.GaussianBlur(5))


def line(colour):
    image = canvas(SIZE, 16)
    ImageDraw.Draw(image).rectangle((0, 4, SIZE - 1, 11), fill=rgba(colour))
    return image


def burst(colour, points=10):
    """A hit: a star of rays around a bright core."""
    image = canvas()
    draw = ImageDraw.Draw(image)
    c = SIZE / 2
    star = []
    for i in range(points * 2):
        r = 60 if i % 2 == 0 else 24
        a = math.pi * i / points
        star.append((c + r * math.cos(a), c + r * math.sin(a)))
    draw.polygon(star, fill=rgba(colour, 235), outline=rgba(shade(colour, 0.6)))
    draw.ellipse((c - 18, c - 18, c + 18, c + 18), fill=(252, 248, 210, 255))
    return image


def smoke(colour):
    image = canvas()
    draw = ImageDraw.Draw(image)
    for x, y, r in ((44, 70, 30), (80, 66, 32), (62, 44, 28), (64, 84, 26)):
        draw.ellipse((x - r, y - r, x + r, y + r), fill=rgba(colour, 170))
    return image.filter(ImageFilter.GaussianBlur(4))


def landscape(sky, ground):
    """A chapter's backdrop: sky, far hills, near hills."""
    w, h = 256, 128
    image = Image.new("RGBA", (w, h), rgba(sky))
    draw = ImageDraw.Draw(image)
    for y in range(h // 2):
        draw.line((0, y, w, y), fill=rgba(shade(sky, 0.8 + 0.4 * y / h)))
    far = [(0, 70)] + [(x, 62 + 10 * math.sin(x / 23.0)) for x in range(0, w + 8, 8)] + [(w, h), (0, h)]
    draw.polygon(far, fill=rgba(shade(ground, 0.75)))
    near = [(0, 90)] + [(x, 88 + 8 * math.sin(x / 31.0 + 1)) for x in range(0, w + 8, 8)] + [(w, h), (0, h)]
    draw.polygon(near, fill=rgba(ground))
    return image


def floor(colour):
    """A room's floor: flagstones of slightly varied shade with dark joints."""
    image = Image.new("RGBA", (SIZE, SIZE), rgba(shade(colour, 0.55)))
    draw = ImageDraw.Draw(image)
    step = 32
    for row in range(SIZE // step):
        offset = (row % 2) * step // 2
        for col in range(-1, SIZE // step + 1):
            x = col * step + offset
            f = 0.9 + 0.2 * ((row * 7 + col * 3) % 5) / 4
            draw.rectangle((x + 2, row * step + 2, x + step - 2, row * step + step - 2), fill=rgba(shade(colour, f)))
    return image


def view_cone(colour):
    image = canvas()
    ImageDraw.Draw(image).pieslice((0, 0, SIZE - 1, SIZE - 1), 225, 315, fill=rgba(colour, 110))
    return image


# --------------------------------------------------------------------------- figures seen from above
# Every figure faces the picture's top (+y of the sprite), so the window turns it to the actor's facing.


def outline_ellipse(draw, box, colour, width=4):
    draw.ellipse(box, fill=rgba(colour), outline=(24, 22, 28, 255), width=width)


def hero_figure(body, hair, weapon):
    image = canvas()
    draw = ImageDraw.Draw(image)
    c = SIZE / 2
    # Weapon first, held forward.
    if weapon == "sword":
        draw.polygon([(c + 22, 14), (c + 30, 14), (c + 30, 62), (c + 22, 62)], fill=(200, 206, 214, 255),
                     outline=(40, 40, 48, 255))
        draw.rectangle((c + 16, 60, c + 36, 66), fill=(120, 80, 40, 255))
    elif weapon == "bow":
        draw.arc((c - 34, 6, c + 34, 60), 200, 340, fill=(130, 84, 40, 255), width=7)
        draw.line((c - 30, 26, c + 30, 26), fill=(230, 220, 190, 255), width=2)
    elif weapon == "staff":
        draw.line((c - 26, 10, c - 26, 70), fill=(120, 80, 40, 255), width=7)
        draw.ellipse((c - 36, 2, c - 16, 22), fill=(120, 220, 240, 255), outline=(30, 60, 80, 255), width=3)
    elif weapon == "pistol":
        draw.rectangle((c + 14, 16, c + 24, 58), fill=(70, 70, 80, 255), outline=(20, 20, 24, 255))
    elif weapon == "shield":
        draw.polygon([(c - 30, 30), (c + 30, 30), (c + 24, 52), (c, 60), (c - 24, 52)], fill=(170, 140, 60, 255),
                     outline=(40, 30, 10, 255))
    # Shoulders, then the head with its hair toward the back.
    outline_ellipse(draw, (c - 40, 48, c + 40, 100), body)
    draw.ellipse((c - 22, 50, c + 22, 94), fill=rgba(shade(body, 1.2)))
    outline_ellipse(draw, (c - 22, 44, c + 22, 88), (236, 196, 160))
    draw.chord((c - 22, 44, c + 22, 88), 0, 180, fill=rgba(hair))
    draw.ellipse((c - 22, 44, c + 22, 88), outline=(24, 22, 28, 255), width=4)
    # A nose mark shows which way the head looks.
    draw.polygon([(c - 7, 50), (c + 7, 50), (c, 38)], fill=(236, 196, 160, 255), outline=(24, 22, 28, 255))
    return image


def eyes(draw, c, y, spread, size, colour=(250, 240, 120)):
    for side in (-1, 1):
        x = c + side * spread
        draw.ellipse((x - size, y - size, x + size, y + size), fill=rgba(colour), outline=(20, 16, 20, 255), width=2)


def monster_figure(kind, colour):
    image = canvas()
    draw = ImageDraw.Draw(image)
    c = SIZE / 2
    dark = (24, 20, 24, 255)
    if kind == "slime":
        draw.ellipse((16, 24, SIZE - 17, SIZE - 12), fill=rgba(colour), outline=dark, width=5)
        draw.ellipse((34, 34, 62, 54), fill=rgba(shade(colour, 1.4), 200))
        eyes(draw, c, 44, 16, 8)
    elif kind == "beetle":
        for side in (-1, 1):
            for k in range(3):
                y = 52 + k * 18
                draw.line((c + side * 26, y, c + side * 54, y + side * 0 + 8), fill=dark, width=6)
            draw.line((c + side * 10, 30, c + side * 22, 8), fill=dark, width=7)
        draw.ellipse((c - 32, 26, c + 32, SIZE - 12), fill=rgba(colour), outline=dark, width=5)
        draw.line((c, 40, c, SIZE - 14), fill=dark, width=3)
        draw.ellipse((c - 18, 14, c + 18, 44), fill=rgba(shade(colour, 0.6)), outline=dark, width=4)
        eyes(draw, c, 24, 9, 5, (240, 80, 60))
    elif kind == "flame":
        pts = []
        for i in range(16):
            r = 56 if i % 2 == 0 else 34
            a = -math.pi / 2 + math.pi * i / 8
            pts.append((c + r * math.cos(a), c + 6 + r * math.sin(a)))
        draw.polygon(pts, fill=rgba(colour), outline=dark)
        draw.ellipse((c - 26, c - 18, c + 26, c + 32), fill=(250, 200, 70, 255))
        eyes(draw, c, c - 2, 12, 7, (60, 20, 10))
    elif kind == "champion":
        pts = []
        for i in range(12):
            r = 58 if i % 2 == 0 else 40
            a = -math.pi / 2 + math.pi * i / 6
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        draw.polygon(pts, fill=rgba(shade(colour, 0.6)), outline=dark)
        draw.ellipse((c - 38, c - 38, c + 38, c + 38), fill=rgba(colour), outline=dark, width=5)
        eyes(draw, c, c - 14, 15, 8, (250, 230, 90))
        draw.arc((c - 18, c - 4, c + 18, c + 22), 200, 340, fill=dark, width=5)
    elif kind == "brute":  # a middle boss: broad, horned
        for side in (-1, 1):
            draw.polygon([(c + side * 20, 34), (c + side * 52, 4), (c + side * 36, 42)], fill=(236, 226, 200, 255),
                         outline=dark)
        draw.rounded_rectangle((c - 50, 30, c + 50, SIZE - 10), 30, fill=rgba(colour), outline=dark, width=5)
        eyes(draw, c, 56, 18, 9, (255, 210, 60))
        draw.rectangle((c - 20, 82, c + 20, 92), fill=dark)
    elif kind == "boss":  # crowned, spiked, red-eyed
        pts = []
        for i in range(20):
            r = 62 if i % 2 == 0 else 46
            a = -math.pi / 2 + math.pi * i / 10
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        draw.polygon(pts, fill=rgba(shade(colour, 0.55)), outline=dark)
        draw.ellipse((c - 44, c - 44, c + 44, c + 44), fill=rgba(colour), outline=dark, width=5)
        draw.polygon([(c - 26, 30), (c - 18, 12), (c - 8, 26), (c, 8), (c + 8, 26), (c + 18, 12), (c + 26, 30)],
                     fill=(240, 196, 40, 255), outline=dark)
        eyes(draw, c, c - 6, 16, 9, (255, 60, 40))
    elif kind == "chest":
        draw.rounded_rectangle((18, 30, SIZE - 19, SIZE - 20), 8, fill=rgba(colour), outline=dark, width=5)
        draw.rectangle((18, 58, SIZE - 19, 70), fill=(220, 176, 50, 255), outline=dark, width=3)
        draw.rectangle((c - 9, 52, c + 9, 76), fill=(240, 200, 60, 255), outline=dark, width=3)
        eyes(draw, c, 44, 22, 6, (250, 80, 60))
    else:  # any other body: a round figure with a pointed front
        draw.polygon([(c - 14, 30), (c + 14, 30), (c, 8)], fill=rgba(shade(colour, 0.7)), outline=dark)
        draw.ellipse((20, 24, SIZE - 21, SIZE - 16), fill=rgba(colour), outline=dark, width=5)
        eyes(draw, c, 50, 14, 7)
    return image


def bolt(colour, length=110, width=30):
    """A shot flying toward the picture's top: a bright head and a fading tail."""
    image = canvas()
    draw = ImageDraw.Draw(image)
    c = SIZE / 2
    top = (SIZE - length) / 2
    for k in range(6):
        y0 = top + length * 0.35 + k * length * 0.1
        draw.ellipse((c - width / 4, y0, c + width / 4, y0 + length * 0.14), fill=rgba(colour, 200 - 30 * k))
    draw.ellipse((c - width / 2, top, c + width / 2, top + length * 0.45), fill=rgba(colour),
                 outline=rgba(shade(colour, 0.5)), width=3)
    draw.ellipse((c - width / 5, top + 6, c + width / 5, top + length * 0.25), fill=(252, 250, 220, 255))
    return image


def orb(colour):
    image = canvas()
    draw = ImageDraw.Draw(image)
    image.alpha_composite(glow(colour, 150))
    draw.ellipse((34, 34, SIZE - 35, SIZE - 35), fill=rgba(colour), outline=rgba(shade(colour, 0.4)), width=4)
    draw.ellipse((46, 42, 66, 58), fill=(250, 240, 240, 220))
    return image


def exclamation():
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.polygon([(64, 4), (124, 118), (4, 118)], fill=(240, 64, 40, 255), outline=(40, 10, 10, 255))
    draw.polygon([(64, 18), (110, 108), (18, 108)], fill=(252, 200, 40, 255))
    draw.rounded_rectangle((56, 40, 72, 86), 6, fill=(40, 16, 10, 255))
    draw.ellipse((55, 92, 73, 108), fill=(40, 16, 10, 255))
    return image


def speech_bubble():
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((4, 4, SIZE - 5, SIZE - 30), 22, fill=(246, 240, 222, 255), outline=(50, 44, 40, 255),
                           width=4)
    draw.polygon([(40, SIZE - 34), (64, SIZE - 34), (34, SIZE - 6)], fill=(246, 240, 222, 255))
    draw.line((40, SIZE - 32, 34, SIZE - 6), fill=(50, 44, 40, 255), width=4)
    draw.line((64, SIZE - 32, 34, SIZE - 6), fill=(50, 44, 40, 255), width=4)
    return image


def knob():
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, SIZE - 9, SIZE - 9), fill=(190, 196, 210, 200), outline=(40, 44, 56, 255), width=6)
    draw.ellipse((30, 26, SIZE - 50, SIZE - 60), fill=(236, 238, 244, 120))
    return image


def banner():
    """A ribbon banner, pale so the template's tint gives its colour, its ends notched."""
    w, h = 256, 64
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 0), (w - 1, 0), (w - 18, h / 2), (w - 1, h - 1), (0, h - 1), (17, h / 2)],
                 fill=(248, 248, 246, 255))
    draw.line((24, 6, w - 25, 6), fill=(255, 255, 255, 255), width=3)
    draw.line((24, h - 7, w - 25, h - 7), fill=(214, 214, 210, 255), width=3)
    return image


def text_tile(text, colour):
    image = rounded(canvas(), colour)
    ImageDraw.Draw(image).text((SIZE / 2, SIZE / 2), text, font=font(TEXT_FONT, 44), fill=(245, 245, 240, 255),
                               anchor="mm", stroke_width=3, stroke_fill=(30, 30, 36, 255))
    return image


def icon_button(glyph, colour):
    """A square button with its icon, for the bare buttons of a bar (pause, view switch)."""
    return glyph_tile(glyph, colour, box=84)


def off_white(image):
    """The picture with its pure white softened a shade: pure white is kept for a missing picture."""
    r, g, b, a = image.split()
    soften = lambda channel: channel.point(lambda v: min(v, 244))
    return Image.merge("RGBA", (soften(r), soften(g), soften(b), a))


def lit(halo, image):
    """The picture over a halo of light."""
    halo.alpha_composite(image)
    return halo


def unlit(image):
    """The picture in dark grey, a little see-through: a mark not yet earned."""
    r, g, b, a = image.split()
    grey = Image.merge("RGB", (r, g, b)).convert("L").point(lambda v: 50 + v // 3)
    return Image.merge("RGBA", (grey, grey, grey, a.point(lambda v: v * 3 // 4)))


def small_dot(colour):
    """A stepping stone of a map road: small enough that the marks around it keep clear of it."""
    image = canvas()
    ImageDraw.Draw(image).ellipse((38, 38, SIZE - 39, SIZE - 39), fill=rgba(colour), outline=(30, 30, 36, 255),
                                  width=6)
    return image


def plus_badge(colour):
    """A round badge with a plus: the mark of a counter that opens its shop."""
    image = canvas()
    draw = ImageDraw.Draw(image)
    draw.ellipse((8, 8, SIZE - 9, SIZE - 9), fill=rgba(colour), outline=(24, 40, 24, 255), width=8)
    draw.rectangle((SIZE / 2 - 10, 30, SIZE / 2 + 10, SIZE - 31), fill=(250, 250, 244, 255))
    draw.rectangle((30, SIZE / 2 - 10, SIZE - 31, SIZE / 2 + 10), fill=(250, 250, 244, 255))
    return image


def rim(colour):
    """A thin rim drawn around a gauge."""
    image = canvas(SIZE, 24)
    ImageDraw.Draw(image).rounded_rectangle((0, 0, SIZE - 1, 23), 8, outline=rgba(colour), width=3)
    return image


# --------------------------------------------------------------------------- the rules

HEROES = {  # name: (body, hair, weapon, portrait emoji)
    "Rowan": ((52, 100, 200), (120, 70, 30), "sword", "\U0001F93A"),
    "Lysa": ((60, 160, 80), (230, 200, 90), "bow", "\U0001F9DD"),
    "Mira": ((150, 80, 190), (200, 60, 60), "staff", "\U0001F9D9"),
    "Orrin": ((190, 110, 40), (60, 40, 30), "shield", "\U0001F9D4"),
    "Brann": ((160, 60, 50), (40, 30, 20), "shield", "\U0001F482"),
    "Nia": ((40, 170, 190), (30, 30, 40), "pistol", "\U0001F9DA"),
    "Base": ((110, 120, 140), (90, 60, 40), "pistol", "\U0001F642"),
    "Ghost": ((170, 190, 220), (200, 210, 230), "none", "\U0001F47B"),
}

MONSTERS = [  # (pattern on the name, kind, colour)
    (r"ChestBox", "chest", (150, 96, 48)),
    (r"Boss_Fire", "boss", (214, 60, 40)),
    (r"RaidBoss", "boss", (120, 40, 160)),
    (r"MiddleBoss", "brute", (120, 70, 150)),
    (r"Champion", "champion", (200, 150, 40)),
    (r"Fire", "flame", (236, 110, 40)),
    (r"Land_2", "beetle", (120, 150, 60)),
    (r"Land|Slime", "slime", (80, 190, 90)),
    (r"Boss", "boss", (200, 60, 60)),
]

# Words in a name and the emoji that shows them, first match wins.
WORDS = [
    # The shop's tabs, by the group each holds.
    (r"Shop_Group_Hero", "\U0001F9B8"), (r"Shop_Group_Equip", "\U0001F6E1"),
    (r"AncientGold", "\U0001F3FA"), (r"Hero_?Coin", "\U0001F3C5"), (r"Gold|Coin", "\U0001FA99"),
    (r"Dia(mond)?", "\U0001F48E"), (r"Energy", "\u26A1"), (r"User_Exp|Drop_EXP", "\U0001F4A0"),
    (r"Exp", "\U0001F4D8"), (r"Portion|Potion", "\U0001F9EA"), (r"HeroBox", "\U0001F381"),
    (r"EquipBox|RandomBox", "\U0001F4E6"), (r"StarChest|Chest", "\U0001F381"), (r"Star", "\u2B50"),
    (r"Mail_Event", "\U0001F389"), (r"Mail_Gift", "\U0001F381"), (r"Mail_Notice", "\U0001F4E2"),
    (r"Mail_Shop", "\U0001F6CD"), (r"Mail", "\u2709"), (r"Setting|Option", "\u2699"),
    (r"Un[Ll]ock", "\U0001F513"), (r"Lock", "\U0001F512"),
    (r"Info|Help", "\u2139"), (r"NoAd", "\U0001F6AB"), (r"Ad(s)?(_|$)", "\U0001F4FA"), (r"Piece", "\U0001F9E9"),
    (r"Ribbon", "\U0001F380"), (r"Finger|Guide", "\U0001F446"), (r"Time|Timer|Clock", "\u23F1"),
    (r"Starter", "\U0001F392"), (r"Package|Limited", "\U0001F381"), (r"Shop", "\U0001F6D2"),
    (r"Pistol|Weapon", "\U0001F52B"), (r"Arrow", "\U0001F3F9"), (r"Helmet", "\u26D1"), (r"Armor_Body|Body", "\U0001F9BA"),
    (r"Pants", "\U0001F456"), (r"Glove", "\U0001F9E4"), (r"Boot", "\U0001F97E"), (r"Pause", "\u23F8"),
    (r"Cloud", "\u2601"), (r"Leader|Crown", "\U0001F451"), (r"Dead|Skull", "\U0001F480"), (r"Shield", "\U0001F6E1"),
    (r"Keen|Eye", "\U0001F441"), (r"Bless", "\u2728"), (r"Heal", "\U0001F496"), (r"Pierc|Target|Focus", "\U0001F3AF"),
    (r"Flame|Burn|Fire", "\U0001F525"), (r"Frost|Ice|Slow", "\u2744"), (r"Grit|Power|Strength", "\U0001F4AA"),
    (r"Shove|Push", "\u270B"), (r"Guard|Defen", "\U0001F6E1"), (r"Dash|Speed|Move", "\U0001F4A8"),
    (r"Slash|Sword|Attack", "\u2694"), (r"Rain", "\U0001F327"), (r"Summon", "\U0001F300"), (r"Boss", "\U0001F479"),
    (r"Notice", "\U0001F4E2"), (r"Event", "\U0001F389"), (r"Gift|Reward", "\U0001F381"), (r"Ranking|Rank", "\U0001F3C6"),
    (r"Quest|Mission", "\U0001F4DC"), (r"Friend|Community", "\U0001F465"), (r"Hero", "\U0001F9B8"),
    (r"Map|World", "\U0001F5FA"), (r"Stage", "\u2694"), (r"Buff", "\u2B06"), (r"Debuff", "\u2B07"),
    (r"Bonus", "\U0001F381"), (r"Auto", "\U0001F501"), (r"Plus|Add", "\u2795"), (r"Close|Exit|Cancel", "\u274C"),
    (r"Check|Done|Complete", "\u2705"), (r"New|Red_?Dot|Badge", "\U0001F534"), (r"Skill", "\u2728"),
    (r"Card", "\U0001F0CF"), (r"Temple", "\U0001F3DB"), (r"Pub|Tavern", "\U0001F37A"), (r"Coupon", "\U0001F39F"),
    (r"Profile|User", "\U0001F464"), (r"Radar", "\U0001F4E1"),
]

SHAPED = [  # (pattern, painter): the UI's own shapes, no glyph
    # The boss's health gauge: a quiet dark track and one flat colour per kind of boss, so the
    # numbers written over it read.
    (r"BossHP_BG", lambda: bar((28, 24, 32))),
    (r"BossHP_Gauge_MiddleBoss", lambda: bar((200, 110, 36))),
    (r"BossHP_Gauge_Rare", lambda: bar((140, 76, 190))),
    (r"BossHP_Gauge", lambda: bar((178, 40, 40))),
    (r"BossHP_Deco", lambda: rim((240, 200, 80))),
    (r"BossHP_NameBG", lambda: panel((20, 20, 26))),
    (r"Button_Pause", lambda: icon_button("mi:e034", (70, 90, 140))),
    (r"Btn_HeroInfo_ViewType", lambda: icon_button("mi:e8d5", (70, 90, 140))),
    (r"Icon_Expand", lambda: icon_glyph(chr(0xE5CF), SIZE, (245, 245, 240))),
    (r"Icon_Badge_Plus", lambda: plus_badge((70, 170, 80))),
    # The tutorial's guide, a portrait tile like the heroes' own.
    (r"Img_Tutorial_Robot", lambda: off_white(glyph_tile("\U0001F916", (70, 110, 170), box=108))),
    (r"Img_JoyStick_Knob", knob),
    (r"Result_Ribbon|WinRibon", banner),
    (r"Img_JoyStick_Ring", lambda: ring((200, 206, 220), 10)),
    (r"Ingame_ExclamationMark", exclamation),
    (r"Ingame_SpeechBubble", speech_bubble),
    (r"(^|/)Shadow|_Shadow", shadow),
    (r"Hero_view", lambda: view_cone((250, 236, 160))),
    (r"Ingame_Land", lambda: floor((120, 108, 92))),
    (r"BG_Chapter|Chapter/", lambda: landscape((110, 170, 220), (70, 130, 70))),
    (r"Loading_Background|BG_ComingSoon|(^|/)BG_Lobby", lambda: landscape((60, 70, 120), (40, 60, 70))),
    (r"(^|/)BG_Event", lambda: landscape((150, 110, 190), (90, 60, 120))),
    (r"Loading_Spinner", lambda: ring((240, 190, 60))),
    (r"Appear_Smoke|Smoke", lambda: smoke((180, 180, 190))),
    (r"Effect/Hit|Hit_", lambda: burst((250, 200, 60))),
    (r"Bullet_Hero|Bullet/.*Hero|Projectile_Hero", lambda: bolt((250, 210, 70))),
    (r"Bullet_Mon|Bullet/.*Mon", lambda: orb((220, 70, 200))),
    (r"Shadow_Projectile", shadow),
    (r"Bullet", lambda: bolt((120, 220, 250))),
    # A star earned and a star still to earn (a stage's stars on its card, the pause board and the
    # result), before the on/off button rules further down would make them buttons.
    (r"Star_On$", lambda: glyph_tile("\u2B50")),
    (r"Star_Off$", lambda: unlit(glyph_tile("\u2B50"))),
    # A star as it is won: the result screen shows this picture alone while the star comes in.
    (r"Star_Effect", lambda: lit(glow((250, 220, 110)), glyph_tile("\u2B50", box=88))),
    (r"FX_.*(Glow|Current)|Glow|Shiny|GradeEffect", lambda: glow((250, 220, 110))),
    (r"FX_", lambda: glow((170, 210, 250))),
    (r"Icon_Stage_Dot", lambda: small_dot((240, 200, 80))),
    (r"Radar_Icon_Boss|Radar_Icon_RaidBoss", lambda: dot((220, 50, 50))),
    (r"Radar_Icon_MiddleBoss", lambda: dot((230, 130, 40))),
    (r"Radar_Icon_(Champion|Rare)", lambda: dot((170, 90, 220))),
    (r"Radar_Icon", lambda: dot((230, 80, 80))),
    (r"MiniMap_Line|Line(_|$)", lambda: line((200, 200, 210))),
    (r"MiniMap_Player_Marker", lambda: dot((80, 200, 250))),
    (r"MiniMap", lambda: panel((70, 80, 100))),
    (r"Tile/Spawn|Spawn", lambda: ring((110, 200, 250), 8)),
    (r"Obstacle", lambda: rounded(canvas(), (90, 84, 78), radius=10)),
    (r"Gauge.*(Bg|BG)|ProgressBar_Back|Slider.*(Back|Bg)|_Bar_BG|Gauge_BG", lambda: bar((40, 36, 44))),
    (r"Gauge.*HP|HP_?Fill|HPBar", lambda: bar((220, 60, 60))),
    (r"Fill|Gauge|ProgressBar", lambda: bar((90, 200, 100))),
    (r"Cooldown|Duration|RemainTime", lambda: panel((10, 10, 16), 150)),
    (r"Frame|Outline|HighLight|Selected|Focus_", lambda: frame((250, 210, 80))),
    (r"Button_Green|Btn_.*Green|_Green$", lambda: button((70, 170, 80))),
    (r"Button_Gray|Button_Grey|Btn_CantGet|_Off$|Disable", lambda: button((112, 114, 122))),
    (r"Button_Blue|Btn_Blue|_Blue$", lambda: button((60, 120, 210))),
    (r"Button_Red|_Red$", lambda: button((200, 70, 60))),
    (r"Button_Yellow|Btn_CanGet|_Yellow$|_On$|ToggleOn", lambda: button((226, 170, 40))),
    (r"Button_Toggle|Toggle", lambda: button((90, 96, 110))),
    (r"Button|Btn", lambda: button((70, 90, 140))),
    (r"Img_Buff_BG", lambda: rounded(canvas(), (60, 140, 80))),
    (r"Img_Debuff_BG", lambda: rounded(canvas(), (160, 60, 60))),
    (r"SlotReel_CantSelect", lambda: panel((60, 60, 66))),
    (r"SlotReel|Slot|Cell", lambda: panel((52, 58, 80))),
    (r"AbilityCard_Back|Card_Back", lambda: glyph_tile("mi:e8f4", (60, 70, 130))),
    (r"AbilityCard_Front|Card_Front|Ability_BG|Ability_IconFrame", lambda: panel((70, 70, 100))),
    (r"UI_Top_Floor_On|Floor_On|FloorLine_On", lambda: dot((250, 200, 60))),
    (r"UI_Top_Floor_Off|Floor_Off", lambda: dot((90, 90, 100))),
    (r"UI_Top_Floor_Battle", lambda: glyph_disc("\u2694", (200, 70, 60))),
    (r"Temple_Tile_Close", lambda: panel((70, 64, 60))),
    (r"Temple_Tile", lambda: panel((120, 100, 70))),
    (r"Ribbon_Package|Sticker", lambda: text_tile("!", (210, 60, 60))),
]


def grade_of(name):
    m = re.search(r"Grade_(\d+)$", name)
    return int(m.group(1)) if m else None


def paint(name):
    """The picture of a sprite name."""
    last = name.split("/")[-1]
    # Heroes: figures for the models, portraits everywhere else.
    for hero, (body, hair, weapon, face) in HEROES.items():
        if re.search(r"Hero_" + hero + r"(_|$)|Hero_Ghost", name) and (hero != "Ghost" or "Ghost" in name):
            if name.startswith("Model/") or name.startswith("Character/"):
                return hero_figure(body, hair, weapon)
            if "Illust" in name:
                return glyph_tile(face, shade(body, 0.9), box=108)
            return glyph_tile(face, body)
    if name.startswith("Model/") or "Icons/Monster/" in name or "Monster_" in last or "Icon_Mon_" in last:
        for pattern, kind, colour in MONSTERS:
            if re.search(pattern, name):
                figure = monster_figure(kind, colour)
                if name.startswith("Model/"):
                    return figure
                tile = rounded(canvas(), shade(colour, 0.55))
                tile.alpha_composite(figure.resize((104, 104), Image.LANCZOS), (12, 12))
                return tile
        if name.startswith("Model/"):
            return monster_figure("other", hashed(name))
    # Grade backgrounds: the grade's colour.
    grade = grade_of(name)
    if grade is not None and re.search(r"ItemBg|Grade_Bg|Hero_Grade|InGameGrade|Grade_\d+$", name):
        return rounded(canvas(), GRADE.get(grade, GRADE[1]), border=shade(GRADE.get(grade, GRADE[1]), 0.45))
    # Elements and classes by their number.
    m = re.search(r"Element(al)?_(\d+)$", name)
    if m:
        glyph, colour = ELEMENT.get(int(m.group(2)), ELEMENT[0])
        return glyph_disc(glyph, colour)
    m = re.search(r"(Class(_Hero)?|AttackType)_(\d+)$", name)
    if m:
        glyph = {1: "\u2694", 2: "\U0001F3F9", 3: "\U0001FA84", 4: "\U0001F6E1", 5: "\u2728"}.get(int(m.group(3)), "\u2694")
        return glyph_disc(glyph, hashed(name, 0.45, 0.6))
    for pattern, painter in SHAPED:
        if re.search(pattern, name):
            return painter()
    # Anything else that names a thing: its emoji, on an item-grade tile for items and cards.
    for pattern, glyph in WORDS:
        if re.search(pattern, last) or re.search(pattern, name):
            if re.search(r"^(Icons/)?(Items|Cards|Skills|Shop|Mail|StatusEffect|Icons/Shop)/|Icon_Item_", name):
                return glyph_tile(glyph, grade=grade_of_item(name))
            if "Skills/" in name or "Cards/" in name:
                return glyph_disc(glyph, hashed(name))
            return glyph_tile(glyph)
    if re.search(r"(BG|Bg|Background|Panel|Board)", name):
        return panel((46, 52, 70))
    # A name with no rule: a neutral tile with its initials, never a blank square.
    initials = "".join(p[0] for p in re.split(r"[_/]+", last) if p)[:2].upper() or "?"
    return text_tile(initials, hashed(name))


def grade_of_item(name):
    m = re.search(r"_(\d+)$", name)
    if not m:
        return 1
    return 1 + int(m.group(1)) % 6


# --------------------------------------------------------------------------- the names


def json_names(path, keep):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as error:
        sys.exit("make_images: %s does not read: %s" % (path, error))

    def walk(node, key):
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, k)
        elif isinstance(node, list):
            for v in node:
                walk(v, key)
        elif isinstance(node, str) and key is not None:
            keep(key, node)

    walk(data, None)


SPRITE_KEY = re.compile(r"^(sprite|sprites|texture|icon|Icon|path)$|[Ss]prite|Icon(Key|Bg)?$|^Illust|Img_|_icon$")


def collect(content):
    names = set()

    def add(name):
        if name and name != "0" and NAME.fullmatch(name) and ".." not in name:
            names.add(name)

    def from_template(key, value):
        if SPRITE_KEY.search(key) and (key != "path" or "/" in value):
            add(value)

    for path in sorted(glob.glob(os.path.join(content, "**", "*.json"), recursive=True)):
        rel = os.path.relpath(path, content)
        if rel.startswith("balance" + os.sep):
            continue
        json_names(path, from_template)

    def from_sheet(key, value):
        if re.search(r"Icon|Illust", key):
            add(value)
            # The code prefixes most balance icons with the icons' folder.
            if not value.startswith("Icons/"):
                add("Icons/" + value)

    for path in sorted(glob.glob(os.path.join(content, "balance", "*.json"))):
        json_names(path, from_sheet)

    listed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "names.txt")
    with open(listed, encoding="utf-8") as f:
        for raw in f:
            entry = raw.split("#", 1)[0].strip()
            if not entry:
                continue
            # "Prefix_{1..6}" stands for Prefix_1 to Prefix_6.
            m = re.fullmatch(r"(.*)\{(\d+)\.\.(\d+)\}(.*)", entry)
            if m:
                for n in range(int(m.group(2)), int(m.group(3)) + 1):
                    add(m.group(1) + str(n) + m.group(4))
            else:
                add(entry)
    return sorted(names)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--content", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args()
    for needed in (EMOJI_FONT, ICON_FONT, TEXT_FONT):
        if not os.path.isfile(needed):
            sys.exit("make_images: %s is missing (scripts/setup installs it)" % needed)
    names = collect(args.content)
    for name in names:
        target = os.path.join(args.out, name + ".png")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        image = paint(name)
        temporary = target + ".tmp"
        image.save(temporary, "PNG", optimize=True)
        os.replace(temporary, target)
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("%d images\n" % len(names))
    print("make_images: %d images in %s" % (len(names), args.out))


if __name__ == "__main__":
    main()
