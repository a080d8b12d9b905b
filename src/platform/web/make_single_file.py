#!/usr/bin/env python3
"""Writes the one-file page: the site's index.html with its style sheet and scripts put
inline, the scripts a worklet loads as text, and the program (.wasm) gzip-compressed and
base64-encoded in a script element the page decodes. The pictures and the module are not
carried: the page makes them with the asset generator linked into the program.

Usage: make_single_file.py SITE_DIR OUT.html --script NAME... --text NAME... --program NAME...
  --script   scripts the page loads itself (run inline, before the page's own)
  --text     scripts a worklet loads (kept as text)
  --program  the .wasm files
  --sizes    files of the site whose sizes go into SITE_DIR/file_sizes.json (the total
             the site's page shows its loading progress against)
"""
import argparse
import base64
import gzip
import json
import os
import re
import sys


def inline(text):
    # A script's text ends at the first "</script"; nothing inlined may contain one.
    return re.sub(r"</(script|style)", r"<\\/\1", text, flags=re.IGNORECASE)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("out")
    parser.add_argument("--script", nargs="*", default=[])
    parser.add_argument("--text", nargs="*", default=[])
    parser.add_argument("--program", nargs="*", default=[])
    parser.add_argument("--sizes", nargs="*", default=[])
    args = parser.parse_args()

    def read(name, mode="r"):
        with open(os.path.join(args.site, name), mode) as f:
            return f.read()

    page = read("index.html")
    page, styles = re.subn(r'<link rel="stylesheet" href="([^"]+)">',
                           lambda m: f"<style>\n{inline(read(m.group(1)))}</style>", page)
    page, scripts = re.subn(r'<script src="([^"]+)"></script>',
                            lambda m: f'<script data-file="{m.group(1)}">\n{inline(read(m.group(1)))}</script>',
                            page)
    if styles != 1 or scripts == 0:
        sys.exit(f"make_single_file: {args.site}/index.html does not link its style sheet and scripts as expected")
    carried = []
    for name in args.script:
        carried.append(f'<script data-file="{name}">\n{inline(read(name))}</script>')
    for name in args.text:
        carried.append(f'<script type="text/plain" data-file="{name}">\n{inline(read(name))}</script>')
    for name in args.program:
        packed = base64.b64encode(gzip.compress(read(name, "rb"), 9, mtime=0)).decode()
        carried.append(f'<script type="application/octet-stream" data-file="{name}" data-packing="gzip base64">'
                       f"{packed}</script>")
    first_script = page.index("<script data-file=")
    page = page[:first_script] + "\n".join(carried) + "\n" + page[first_script:]
    if args.sizes:
        sizes = {name: os.path.getsize(os.path.join(args.site, name)) for name in args.sizes}
        with open(os.path.join(args.site, "file_sizes.json"), "w") as f:
            json.dump(sizes, f, indent=0)
    temporary = args.out + ".part"
    with open(temporary, "w") as f:
        f.write(page)
    os.replace(temporary, args.out)


if __name__ == "__main__":
    main()
