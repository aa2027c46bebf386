#!/usr/bin/env python3
"""scripts/check-layers over small trees in a temporary folder: what it reports and its status."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

ARCHITECTURE = """# Notes

## Floors

| floor | folders | what lives there |
|---|---|---|
| base | `src/base` | the bottom |
| client/low | `src/client/low`, `src/client/side` | values |
| client/high | `src/client/high` | models |
| top | `src/top` | the executable |

## Next section

| floor | folders | what lives there |
|---|---|---|
| ignored | `src/ignored` | not a floor |
"""

# Every tree holds these; a case adds its own files.
BASE_TREE = {
    "src/base/Base.h": "#pragma once\n",
    "src/client/low/Low.h": '#pragma once\n#include "base/Base.h"\n',
    "src/client/side/Side.h": '#pragma once\n#include "client/low/Low.h"\n',
    "src/client/high/High.h": '#pragma once\n#include "client/low/Low.h"\n',
    "src/top/Top.h": '#pragma once\n#include "client/high/High.h"\n',
}

# (name, files, expected output lines, expected status)
CASES = [
    ("legal includes: lower floors, the same floor, a sibling folder of one floor", {
        "src/client/high/Model.cpp": '#include "client/high/High.h"\n#include "client/side/Side.h"\n#include "base/Base.h"\n',
        "src/client/low/Value.cpp": '#include "client/side/Side.h"\n',
    }, [], 0),
    ("a climbing include, reported with its file, line and floors", {
        "src/client/low/Value.cpp": '#include "client/low/Low.h"\n\n#include "client/high/High.h"\n',
    }, ["src/client/low/Value.cpp:3 includes client/high/High.h (client/low → client/high)"], 1),
    ("a climb out of the client", {
        "src/client/high/Model.h": '  #  include "top/Top.h"  // indented\n',
    }, ["src/client/high/Model.h:1 includes top/Top.h (client/high → top)"], 1),
    ("comments that look like includes", {
        "src/client/low/Value.cpp": ('// #include "client/high/High.h"\n'
                                     '/* #include "top/Top.h" */\n'
                                     '/*\n#include "client/high/High.h"\n*/\n'),
    }, [], 0),
    ("system headers, a file next to the includer, a generated header", {
        "src/base/Value.cpp": ('#include <client/high/High.h>\n#include <vector>\n'
                               '#include "Base.h"\n#include "Value.moc"\n'),
        "src/client/low/Build.cpp": '#include "client/low/Generated.h"\n',
    }, [], 0),
    ("a folder on no floor", {
        "src/client/new/New.h": '#pragma once\n#include "client/high/High.h"\n',
        "src/other/Other.h": "#pragma once\n",
    }, ["src/client/new is on no floor (add it to the table under '## Floors' in docs/architecture.md)",
        "src/other is on no floor (add it to the table under '## Floors' in docs/architecture.md)"], 1),
    ("tests and benchmarks are not checked", {
        "tests/client/low/value_test.cpp": '#include "top/Top.h"\n',
        "bench/bench.cpp": '#include "top/Top.h"\n',
    }, [], 0),
]


def make_tree(root, files):
    (root / "docs").mkdir()
    (root / "docs" / "architecture.md").write_text(ARCHITECTURE, encoding="utf-8")
    for path, text in {**BASE_TREE, **files}.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text, encoding="utf-8")


def run(root, *arguments):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), *arguments],
                          capture_output=True, text=True, timeout=30)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                make_tree(root, files)
                result = run(root)
                self.assertEqual(result.stdout.splitlines(), expected, result.stderr)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)

    def test_graph_counts_includes_between_folders(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            make_tree(root, {"src/client/high/Model.cpp": '#include "client/low/Low.h"\n#include "top/Top.h"\n'})
            result = run(root, "--graph")
            self.assertEqual(result.returncode, 1)
            lines = result.stdout.splitlines()
            self.assertEqual(lines[:5], ["Floors, bottom first:", "  base: src/base",
                                         "  client/low: src/client/low, src/client/side",
                                         "  client/high: src/client/high", "  top: src/top"])
            self.assertIn("  src/client/high → src/client/low: 2", lines)
            self.assertIn("  src/client/high → src/top: 1  climbs", lines)
            self.assertIn("  src/top → src/client/high: 1", lines)
            self.assertIn("src/client/high/Model.cpp:2 includes top/Top.h (client/high → top)", lines)

    def test_without_a_table_it_fails_with_a_message(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            make_tree(root, {})
            (root / "docs" / "architecture.md").write_text("# Notes\n\n## Layers\n", encoding="utf-8")
            result = run(root)
            self.assertEqual(result.returncode, 2)
            self.assertIn("no table under '## Floors'", result.stderr)


if __name__ == "__main__":
    unittest.main()
