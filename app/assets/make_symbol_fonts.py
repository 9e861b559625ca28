"""Makes the two static faces of the Material Symbols Outlined font.

The npm package ships one variable WOFF2 with a FILL axis; Qt 6.4 reads
neither WOFF2 nor a variable font's other instances. This pins FILL at 0 and
at 1 and writes plain TrueType files whose families are
"Material Symbols Outlined" and "Material Symbols Outlined Filled".

Usage: make_symbol_fonts.py <variable.woff2> <outlined.ttf> <filled.ttf>
"""

import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def write_face(source, fill, family, out):
    font = TTFont(source)
    face = instancer.instantiateVariableFont(font, {"FILL": fill})
    face.flavor = None
    names = face["name"]
    postscript = family.replace(" ", "") + "-Regular"
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22, 25):
            names.removeNames(nameID=record.nameID)
    names.setName(family, 1, 3, 1, 0x409)
    names.setName("Regular", 2, 3, 1, 0x409)
    names.setName(family + " Regular", 4, 3, 1, 0x409)
    names.setName(postscript, 6, 3, 1, 0x409)
    names.setName(postscript, 3, 3, 1, 0x409)
    face.save(out)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    write_face(argv[1], 0, "Material Symbols Outlined", argv[2])
    write_face(argv[1], 1, "Material Symbols Outlined Filled", argv[3])


if __name__ == "__main__":
    main(sys.argv)
