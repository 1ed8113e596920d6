#!/usr/bin/env python3
"""Checks the README and the documents in docs/: every relative link and
picture names a file that exists, every link into a page names one of its
headings, and the guide has the sections the editor's links open.

    check_links.py <source folder>
"""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def slug(heading):
    """The id a heading gets in the guide's page (packaging/guide_html.py)."""
    text = re.sub(r"<[^>]+>", "", heading).lower()
    text = re.sub(r"[^a-z0-9 -]", "", text)
    return re.sub(r"[ ]+", "-", text.strip())


def headings(page):
    return {slug(m.group(1)) for m in re.finditer(r"^#+\s+(.+?)\s*$", page.read_text(encoding="utf-8"), re.MULTILINE)}


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    problems = []
    checked = 0
    for page in pages:
        text = page.read_text(encoding="utf-8")
        # Code blocks hold commands, not links.
        text = re.sub(r"```.*?```", "", text, flags=re.DOTALL)
        for match in LINK.finditer(text):
            target = match.group(1)
            if re.match(r"^[a-z]+:", target):
                continue  # an outside address
            path, _, anchor = target.partition("#")
            linked = (page.parent / path).resolve() if path else page
            checked += 1
            if not linked.exists():
                problems.append(f"{page.relative_to(root)}: {target}: no such file")
            elif anchor and linked.suffix == ".md" and anchor not in headings(linked):
                problems.append(f"{page.relative_to(root)}: {target}: no heading '{anchor}'")

    # The editor opens the guide at these sections.
    guide_sections = headings(root / "docs" / "guide.md")
    source = (root / "src" / "files" / "UserGuide.h").read_text(encoding="utf-8")
    for name in re.findall(r'Section = "([^"]+)"', source):
        checked += 1
        if name not in guide_sections:
            problems.append(f"docs/guide.md: no section '{name}', which the editor opens")

    for problem in problems:
        print(problem)
    print(f"{checked} links checked, {len(problems)} broken")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
