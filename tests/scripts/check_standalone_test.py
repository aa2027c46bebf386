#!/usr/bin/env python3
"""scripts/check-standalone over small trees in a temporary folder: which files it reports, with
files that share a leading header (parsed with its precompiled form) and files that must not."""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-standalone"
COMPILER = "clang++-19"

# (name, files, the files expected to fail, how many files share a leading header)
CASES = [
    ("files that share a leading header; one lacks an include that only the others make", {
        "src/a/Lead.h": "#pragma once\n// The common start.\n#include <string>\n",
        "src/a/one.cpp": '// One.\n#include "a/Lead.h"\nstd::string s;\nstd::vector<int> v;\n',
        "src/a/two.cpp": '#include "a/Lead.h"\n#include <vector>\nstd::vector<std::string> v;\n',
        "src/a/three.cpp": '#include "a/Lead.h"\n#include <vector>\nstd::vector<int> v;\n',
    }, ["src/a/one.cpp"], 3),
    ("a header shared two deep: each file's own first include begins with it", {
        "src/a/Deep.h": "#pragma once\n#include <map>\n",
        "src/a/WithVector.h": '#pragma once\n#include "a/Deep.h"\n#include <vector>\n',
        "src/a/WithString.h": '#pragma once\n#include "Deep.h"\n#include <string>\n',
        "src/a/x.cpp": '#include "a/WithVector.h"\nstd::map<int, std::vector<int>> m;\n',
        "src/a/y.cpp": '#include "a/WithString.h"\nstd::map<int, std::vector<int>> m;\n',
        "src/a/z.cpp": '#include "a/WithString.h"\nstd::map<int, std::string> m;\n',
    }, ["src/a/y.cpp"], 3),
    ("a macro before the first include: that file parses the header differently", {
        "src/a/Lead.h": "#pragma once\n#ifndef LEAN\n#include <string>\n#endif\n",
        "src/a/one.cpp": '#include "a/Lead.h"\nstd::string s;\n',
        "src/a/two.cpp": '#include "a/Lead.h"\nstd::string s;\n',
        "src/a/three.cpp": '#include "a/Lead.h"\nstd::string s;\n',
        "src/a/lean.cpp": '#define LEAN\n#include "a/Lead.h"\nstd::string s;\n',
        # The comment goes on into the next line, so the include there is no include.
        "src/a/continued.cpp": ('// a comment the next line continues \\\n#include "a/Lead.h"\n'
                                '#define LEAN\n#include "a/Lead.h"\nstd::string s;\n'),
    }, ["src/a/continued.cpp", "src/a/lean.cpp"], 3),
    ("a leading header without #pragma once parses differently a second time", {
        "src/a/Twice.h": "#ifdef SEEN\n#include <vector>\n#endif\n#define SEEN\n",
        "src/a/one.cpp": '#include "a/Twice.h"\nstd::vector<int> v;\n',
        "src/a/two.cpp": '#include "a/Twice.h"\nstd::vector<int> v;\n',
        "src/a/three.cpp": '#include "a/Twice.h"\nstd::vector<int> v;\n',
    }, ["src/a/one.cpp", "src/a/three.cpp", "src/a/two.cpp"], 0),
    ("a quoted include finds the including file's folder before the search path", {
        "src/Lead.h": "#pragma once\n#include <vector>\n",
        "src/b/Lead.h": "#pragma once\n#include <string>\n",
        "src/b/near.cpp": '#include "Lead.h"\nstd::vector<int> v;\n',
        "src/b/other.cpp": '#include "Lead.h"\nstd::string s;\n',
        "src/c/one.cpp": '#include "b/Lead.h"\nstd::string s;\n',
        "src/c/two.cpp": '#include "b/Lead.h"\nstd::string s;\n',
    }, ["src/b/near.cpp"], 4),
    ("a shared header that does not compile: each file says so on its own", {
        "src/a/Broken.h": "#pragma once\n#include <string>\nstd::vector<int> missing;\n",
        "src/a/one.cpp": '#include "a/Broken.h"\n',
        "src/a/two.cpp": '#include "a/Broken.h"\n',
        "src/a/three.cpp": '#include "a/Broken.h"\n#include <vector>\n',
    }, ["src/a/one.cpp", "src/a/three.cpp", "src/a/two.cpp"], 3),
]


def make_tree(root: Path, files: dict[str, str], defines: dict[str, list[str]] | None = None) -> Path:
    """The files, the script in the tree's scripts/ (so the tree is its repository) and a release
    build folder whose commands compile each .cpp file, once per macro set in `defines` (a file's
    list of -D flags; once without by default)."""
    (root / "scripts").mkdir()
    shutil.copy(SCRIPT, root / "scripts" / "check-standalone")
    for path, text in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text, encoding="utf-8")
    build = root / "build"
    build.mkdir()
    (build / "build.ninja").write_text("build all: phony\n", encoding="utf-8")
    (build / "CMakeCache.txt").write_text("CMAKE_BUILD_TYPE:STRING=Release\n", encoding="utf-8")
    commands = [{
        "directory": str(build),
        "command": f"{COMPILER} -I{root / 'src'} {define} -O3 -DNDEBUG -std=c++20 -o {path}.o -c {root / path}",
        "file": str(root / path),
    } for path in sorted(files) if path.endswith(".cpp") for define in (defines or {}).get(path, [""])]
    (build / "compile_commands.json").write_text(json.dumps(commands), encoding="utf-8")
    return build


def reported(output: str) -> list[str]:
    prefix, suffix = "check-standalone: ", " does not compile on its own:"
    return sorted(line[len(prefix):-len(suffix)] for line in output.splitlines() if line.endswith(suffix))


class CheckStandaloneTest(unittest.TestCase):
    def test_cases(self):
        for name, files, failing, sharing in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                build = make_tree(root, files)
                result = subprocess.run([sys.executable, str(root / "scripts" / "check-standalone"), str(build),
                                         "--jobs", "2"], capture_output=True, text=True, timeout=120)
                self.assertEqual(reported(result.stdout), failing, result.stdout + result.stderr)
                self.assertEqual(result.returncode, 1 if failing else 0, result.stdout + result.stderr)
                self.assertIn(f"; {sharing} of them shared", result.stdout)
                # Each failure comes with the compiler's own errors for that file alone.
                self.assertGreaterEqual(result.stdout.count(": error: "), len(failing), result.stdout)
                # Nothing stays behind in the build folder but what was there.
                self.assertEqual(sorted(path.name for path in build.iterdir()),
                                 ["CMakeCache.txt", "build.ninja", "compile_commands.json"])
                # Each file fails alone too: the shared parse reports what parsing from the first line would.
                alone = subprocess.run([sys.executable, str(root / "scripts" / "check-standalone"), str(build),
                                        "--jobs", "2", "--alone"], capture_output=True, text=True, timeout=120)
                self.assertEqual(reported(alone.stdout), failing, alone.stdout + alone.stderr)

    def test_a_file_that_two_commands_compile_has_a_verdict_for_each(self):
        files = {
            "src/a/Lead.h": "#pragma once\n#include <string>\n",
            "src/a/both.cpp": '#include "a/Lead.h"\n#ifdef STRICT\n#error strict\n#endif\nstd::string s;\n',
            "src/a/one.cpp": '#include "a/Lead.h"\nstd::string s;\n',
            "src/a/two.cpp": '#include "a/Lead.h"\nstd::string s;\n',
        }
        for order in (["", "-DSTRICT"], ["-DSTRICT", ""]):
            with self.subTest(order), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                build = make_tree(root, files, {"src/a/both.cpp": order})
                result = subprocess.run([sys.executable, str(root / "scripts" / "check-standalone"), str(build),
                                         "--jobs", "2"], capture_output=True, text=True, timeout=120)
                self.assertEqual(reported(result.stdout), ["src/a/both.cpp"], result.stdout + result.stderr)
                self.assertIn("3 of 4 files compile on their own", result.stdout)
                self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    unittest.main()
