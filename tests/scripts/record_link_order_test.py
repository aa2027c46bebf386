#!/usr/bin/env python3
"""scripts/record-link-order's reading of callgrind dumps: which names, in which order."""

import tempfile
import types
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "record-link-order"
# The script has no ".py": loaded as a module of its own (its main does not run).
record = types.ModuleType("record_link_order")
record.__file__ = str(SCRIPT)
exec(compile(SCRIPT.read_text(), str(SCRIPT), "exec"), record.__dict__)

PROGRAM = "/build/bench/app"

# Three dumps as callgrind writes them with --dump-every-bb: names numbered per file, a number's
# name given the first time it is written (also on a call's line), the last dump in the file
# without a sequence number.
DUMPS = {
    # The first dump: the program's object is first named on a call's line, and so is `_Z4readv`.
    "out.1": """part: 1
ob=(1) /lib/libc.so.6
fn=(1) (below main)
cob=(2) /build/bench/app
cfn=(2) main
calls=1 0
0 5
ob=(2)
fn=(2)
cfn=(3) _Z4readv
calls=1 0
0 3
fn=(3)
0 7
fn=(4) 0x0000000000001234
0 1
fn=(5) _Z4walkv'2
0 1
ob=(1)
fn=(6) memcpy
0 2
""",
    # The third, in the file sorting before "out.2": its new names come after the second's.
    "out.10": """part: 3
ob=(1) /build/bench/app
fn=(1) _Z4lastv
0 1
fn=(2) _Z4readv
0 1
""",
    # The second: names within one dump come sorted; one seen in the first keeps its place.
    "out.2": """part: 2
ob=(1) /build/bench/app
fn=(1) _Z5zebrav
0 1
fn=(2) _Z5applev
0 1
fn=(3) _Z4walkv
0 1
ob=(2) /lib/libQt6Core.so.6
fn=(4) _ZN7QObject5eventEv
0 1
""",
    # The dump at exit, the fourth: nothing of the program but one name seen before.
    "out": """part: 4
ob=(1) /build/bench/app
fn=(1) main
0 1
""",
}


class FirstCallOrderTest(unittest.TestCase):
    def test_the_programs_named_functions_in_order_of_first_dump(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, text in DUMPS.items():
                path = Path(folder) / name
                path.write_text(text)
                paths.append(path)
            self.assertEqual(record.first_call_order(paths, PROGRAM),
                             ["_Z4readv", "_Z4walkv", "main", "_Z5applev", "_Z5zebrav", "_Z4lastv"])


if __name__ == "__main__":
    unittest.main()
