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

The common face is drawn a glyph now and then, one at a time, and the kernel maps the pages around
each glyph it reads: its glyphs go in the order of how often the characters are used in Chinese text
(the frequency counts of the Unicode Han database, when --frequencies names it), so that the glyphs
of a name or a tip come from a few pages at its start rather than one page each all over the file.
It holds Chinese characters, punctuation and full-width forms, drawn one glyph per character, so it
carries no layout tables (their glyph lists would have to follow the new order) and none of the
alternate glyphs they reach.

    make_text_font.py SOURCE_FONT FACE_INDEX FAMILY STYLE OUTPUT own|common DIR...
                      [-- SERVER_DIR...] [--frequencies UNIHAN_READINGS(.bz2)]
"""
import bz2
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

DEFAULT_FEATURES = ['abvm', 'blwm', 'calt', 'ccmp', 'clig', 'curs', 'dist', 'kern', 'liga', 'locl', 'mark',
                    'mkmk', 'rclt', 'rlig']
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


def frequencies(path):
    """Character -> use count, from the kHanyuPinlu field (counts per reading, summed)."""
    counts = {}
    opener = bz2.open if path.endswith('.bz2') else open
    with opener(path, 'rt', encoding='utf-8') as f:
        for line in f:
            if '\tkHanyuPinlu\t' not in line:
                continue
            code, _, value = line.rstrip('\n').split('\t')
            total = sum(int(n) for n in re.findall(r'\((\d+)\)', value))
            counts[chr(int(code[2:], 16))] = total
    return counts


def order_by_use(font, counts):
    """Puts the glyphs of the most used characters first (the notdef glyph stays at 0). Only for a
    face without layout tables: the CFF charset, its FDSelect and the metrics follow the order."""
    old = font.getGlyphOrder()
    for tag in font.keys():
        font[tag]   # everything decompiled under the old order
    best = {}
    for table in font['cmap'].tables:
        for code, glyph in table.cmap.items():
            best[glyph] = max(best.get(glyph, -1), counts.get(chr(code), -1))
    position = {g: i for i, g in enumerate(old)}
    new = old[:1] + sorted(old[1:], key=lambda g: (-best.get(g, -1), position[g]))
    top = font['CFF '].cff.topDictIndex[0]
    if hasattr(top, 'FDSelect'):
        fd = {g: top.FDSelect[i] for i, g in enumerate(old)}
        top.FDSelect.gidArray = [fd[g] for g in new]
    top.charset = new
    font.setGlyphOrder(new)


def main(argv):
    counts = {}
    if '--frequencies' in argv:
        at = argv.index('--frequencies')
        if at + 1 < len(argv) and os.path.exists(argv[at + 1]):
            counts = frequencies(argv[at + 1])
        argv = argv[:at] + argv[at + 2:]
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
    # Shaped exactly as the full face shapes horizontal simplified Chinese: the features the shaper
    # applies by default, under each script's default language. Vertical forms, the features a
    # text has to ask for (alternates, proportional widths, ...) and the forms of other languages
    # (which the shaper would take from the machine's language: the app's text is simplified
    # Chinese on every machine) are left out with the glyphs only they reach.
    options.layout_features = DEFAULT_FEATURES
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.font_number = index
    # A common glyph is drawn now and then, one at a time: with its outline whole (no shared
    # subroutines) drawing it touches its own bytes only, not the pages of the subroutines too.
    options.desubroutinize = part == 'common'
    if part == 'common':
        options.layout_features = []
        options.layout_closure = False
        options.drop_tables += ['GSUB', 'GPOS', 'GDEF']
    font = subset.load_font(source, options)
    for tag in ('GSUB', 'GPOS'):
        if tag in font:
            table = font[tag].table
            used = set()
            for record in table.ScriptList.ScriptRecord:
                record.Script.LangSysRecord = []
                record.Script.LangSysCount = 0
                if record.Script.DefaultLangSys:
                    used.update(record.Script.DefaultLangSys.FeatureIndex)
            # A feature only other languages named reaches no glyph any more.
            for index, record in enumerate(table.FeatureList.FeatureRecord):
                if index not in used:
                    record.Feature.LookupListIndex = []
                    record.Feature.LookupCount = 0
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

    if part == 'common' and counts:
        order_by_use(font, counts)

    tmp = output + '.tmp'
    subset.save_font(font, tmp, options)
    os.replace(tmp, output)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
