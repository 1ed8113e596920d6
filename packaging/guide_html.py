#!/usr/bin/python3
"""Turns the musician's guide (Markdown) into the page the editor opens in the
browser: guide_html.py docs/guide.md out/guide.html. Headings get ids made
from their text ("When something goes wrong" -> when-something-goes-wrong),
which the editor's links name."""

import html
import re
import sys

import markdown


def slug(text):
    text = re.sub(r"<[^>]+>", "", text).lower()
    text = re.sub(r"[^a-z0-9 -]", "", text)
    return re.sub(r"[ ]+", "-", text.strip())


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: guide_html.py GUIDE.md OUT.html\n")
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"],
                             extension_configs={"toc": {"slugify": lambda value, _sep: slug(value)}})
    title_match = re.search(r"^# (.+)$", text, re.MULTILINE)
    title = html.escape(title_match.group(1) if title_match else "Guide")
    page = f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
body {{ font-family: "Liberation Sans", Arial, sans-serif; max-width: 980px; margin: 2em auto; padding: 0 1em;
       line-height: 1.5; color: #222; }}
img {{ max-width: 100%; border: 1px solid #ccc; }}
code, pre {{ background: #f3f3f3; }}
pre {{ padding: 0.6em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #ccc; padding: 0.2em 0.5em; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
