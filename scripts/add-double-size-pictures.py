#!/usr/bin/env python3
"""Gives every PNG picture of a bundle folder its "@2x" twin where the folder
has none: a 2x enlargement (ImageMagick's convert) until the picture is
redrawn at the double size. Adds the new files to the bundle's .qrc, after
their normal-size entries. Usage: add-double-size-pictures.py BUNDLE.qrc"""

import re
import subprocess
import sys
from pathlib import Path


def main(qrc_path):
    qrc = Path(qrc_path)
    text = qrc.read_text()
    entries = re.findall(r'<file alias="([^"]+)">([^<]+)</file>', text)
    aliases = {alias for alias, _ in entries}
    for alias, source in entries:
        if not alias.endswith(".png") or alias.endswith("@2x.png"):
            continue
        twin_alias = alias[:-4] + "@2x.png"
        if twin_alias in aliases:
            continue
        twin_source = source[:-4] + "@2x.png"
        twin_file = qrc.parent / twin_source
        if not twin_file.exists():
            subprocess.run(["convert", str(qrc.parent / source), "-filter", "Lanczos", "-resize", "200%",
                            "-strip", str(twin_file)], check=True)
        line = f'<file alias="{alias}">{source}</file>'
        text = text.replace(line, line + f'\n        <file alias="{twin_alias}">{twin_source}</file>', 1)
        aliases.add(twin_alias)
    qrc.write_text(text)


if __name__ == "__main__":
    main(sys.argv[1])
