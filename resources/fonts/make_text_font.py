#!/usr/bin/env python3
"""Cuts the app's text face out of the system CJK font at build time.

The face holds the glyphs of every character in the program's own strings (string literals of the
sources) and data files, plus printable ASCII, under a family name of its own, so that it can be put
in front of the full family: a text whose glyphs are all in it never opens the 20 MB system file.

Text from the server (names, tips, news) holds any character, so a second face, the common one,
goes between the two: the 3,755 characters of GB2312 level 1 with its punctuation and full-width
forms (rows 1 and 3), and those of the sample server data, less the program's own. The faces are
mapped, not read, and the pages a start touches (with those the kernel maps around each) are then
the program's own, as before; a server text that needs a common glyph maps a few pages of the
second face instead of the full family.

    make_text_font.py SOURCE_FONT FACE_INDEX FAMILY STYLE OUTPUT own|common DIR... [-- SERVER_DIR...]
"""
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
SOURCE_ENDINGS = ('.cpp', '.h')
DATA_ENDINGS = ('.json', '.js', '.html', '.txt', '.xml')


def common_characters():
    """GB2312 level 1 (rows 16-55) with the punctuation (row 1) and full-width forms (row 3)."""
    found = set()
    for row in [1, 3] + list(range(16, 56)):
        for cell in range(1, 95):
            try:
                found.add(bytes([0xA0 + row, 0xA0 + cell]).decode('gb2312'))
            except UnicodeDecodeError:
                pass
    return found


def characters(dirs):
    found = {chr(c) for c in range(0x20, 0x7F)}
    found.update('\u00a0\u3000')  # the spaces text is padded with
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.endswith(SOURCE_ENDINGS):
                    with open(path, encoding='utf-8', errors='ignore') as f:
                        for m in LITERAL.finditer(f.read()):
                            found.update(c for c in m.group(1) if ord(c) > 0x7F)
                elif name.endswith(DATA_ENDINGS):
                    with open(path, encoding='utf-8', errors='ignore') as f:
                        found.update(c for c in f.read() if ord(c) > 0x7F)
    return ''.join(sorted(found))


def main(argv):
    if len(argv) < 8 or argv[6] not in ('own', 'common'):
        sys.stderr.write(__doc__)
        return 2
    source, index, family, style, output, part = argv[1], int(argv[2]), argv[3], argv[4], argv[5], argv[6]
    dirs = argv[7:]
    server_dirs = dirs[dirs.index('--') + 1:] if '--' in dirs else []
    dirs = dirs[:dirs.index('--')] if '--' in dirs else dirs
    own = characters(dirs)
    if part == 'own':
        text = own
    else:
        wanted = common_characters() | {c for c in characters(server_dirs) if ord(c) > 0x7F}
        text = ''.join(sorted(wanted - set(own)))

    options = subset.Options()
    options.layout_features = ['*']      # shaped exactly as the full face shapes
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.font_number = index
    # A common glyph is drawn now and then, one at a time: with its outline whole (no shared
    # subroutines) drawing it touches its own bytes only, not the pages of the subroutines too.
    options.desubroutinize = part == 'common'
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    full = '%s %s' % (family, style)
    postscript = re.sub(r'[^A-Za-z0-9-]', '', family) + '-' + re.sub(r'[^A-Za-z0-9]', '', style)
    names = font['name']
    names.names = [n for n in names.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 21, 22)]
    for name_id, value in ((1, family), (2, style), (3, postscript), (4, full), (6, postscript),
                           (16, family), (17, style)):
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    if 'CFF ' in font:
        cff = font['CFF '].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = full
        top.FamilyName = family

    tmp = output + '.tmp'
    subset.save_font(font, tmp, options)
    os.replace(tmp, output)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
