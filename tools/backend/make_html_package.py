#!/usr/bin/env python3
"""Writes the demo tenant's HTML package, tools/backend/data/packages/html-package.zip: an index
page whose interactivity marker names itself, a style sheet, a script and an empty manifest.
Every entry carries 2026-01-05 09:00 and mode 0644, so the bytes are the same on every run.

    python3 tools/backend/make_html_package.py [output file, default the package above]
"""

import os
import sys
import zipfile

ENTRIES = [
    ("index.html",
     '<!DOCTYPE html>\n'
     '<html><head><meta charset="utf-8"><title>Store Floor Basics</title>\n'
     '<meta name="zova:interactivity" content="index.html">\n'
     '<link rel="stylesheet" href="css/course.css"></head>\n'
     '<body><h1>Store Floor Basics</h1>\n'
     '<p>Greet every visitor within the first minute.</p>\n'
     '<script src="js/course.js"></script></body></html>\n'),
    ("css/course.css",
     'body { font-family: sans-serif; margin: 2em; }\n'
     'h1 { color: #0a5; }\n'),
    ("js/course.js",
     'document.addEventListener("DOMContentLoaded", function () { document.body.dataset.ready = "1"; });\n'),
    ("manifest.json", '{"dependencies": []}\n'),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "data", "packages", "html-package.zip")
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in ENTRIES:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 5, 9, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            archive.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    main()
