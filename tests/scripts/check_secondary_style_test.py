#!/usr/bin/env python3
"""scripts/check-secondary-style over small view trees in a temporary folder: what it reports and its status."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-secondary-style"

# (name, view files, expected output lines, expected status)
CASES = [
    ("the secondary style, a field's placeholder colour, fades that are not dimming", {
        "src/desktop/qml/Page.qml": (
            "import QtQuick\nimport QtQuick.Controls\nimport Vantrel.Desktop\nItem {\n"
            "    Label { color: SecondaryStyle.color }\n"
            "    TextField { placeholderTextColor: palette.placeholderText }\n"
            "    SymbolIcon { opacity: button.enabled ? 1 : 0.35; color: SecondaryStyle.color }\n"
            "    Label { opacity: row.selected ? 1 : 0 }\n"
            "    Rectangle { opacity: 0.45; color: SecondaryStyle.color }\n"
            "    Image { opacity: 0.33 }\n"
            "    Label { color: Qt.rgba(1, 1, 1, 0.7) }\n"
            "    Text { color: \"#e6ffffff\" }\n}\n"),
    }, [], 0),
    ("the placeholder colour on a text and a symbol", {
        "src/desktop/qml/Page.qml": ("Item {\n    Label { color: row.palette.placeholderText }\n"
                                     "    SymbolIcon { color: palette.placeholderText }\n"
                                     "    readonly property color faint: page.palette.placeholderText\n}\n"),
    }, ["src/desktop/qml/Page.qml:2: palette.placeholderText is a field's prompt colour; secondary texts and symbols use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:3: palette.placeholderText is a field's prompt colour; secondary texts and symbols use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:4: palette.placeholderText is a field's prompt colour; secondary texts and symbols use SecondaryStyle.color"], 1),
    ("texts, symbols and the rows holding them dimmed by their opacity", {
        "src/desktop/qml/Page.qml": ("import QtQuick as Q\nItem {\n    Q.Text { opacity: 0.7 }\n"
                                     "    SymbolIcon {\n        opacity: 0.6\n    }\n"
                                     "    RowLayout {\n        opacity: disclosure.enabled ? 0.7 : 0.35\n        Label { }\n    }\n"
                                     "    Label { opacity: chip.rating ? 1 : 0.7 }\n}\n"),
    }, ["src/desktop/qml/Page.qml:3: Q.Text dimmed by its opacity (0.7); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:5: SymbolIcon dimmed by its opacity (0.6); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:8: RowLayout dims the texts or symbols in it by its opacity "
        "(disclosure.enabled ? 0.7 : 0.35); give them SecondaryStyle.color",
        "src/desktop/qml/Page.qml:11: Label dimmed by its opacity (chip.rating ? 1 : 0.7); use SecondaryStyle.color"], 1),
    ("view types and inline components built on texts, and a view type that draws one", {
        "src/desktop/qml/Caption.qml": "import QtQuick.Controls\nLabel { }\n",
        "src/desktop/qml/Overview.qml": "Item {\n    Text { }\n}\n",
        "src/desktop/qml/Collage.qml": "Item {\n    Image { }\n}\n",
        "src/desktop/qml/Page.qml": ("Item {\n    component Value: TextEdit { }\n    Caption { opacity: 0.65 }\n"
                                     "    Value { opacity: 0.72 }\n    Overview { opacity: 0.75 }\n    Collage { opacity: 0.16 }\n}\n"),
    }, ["src/desktop/qml/Page.qml:3: Caption dimmed by its opacity (0.65); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:4: Value dimmed by its opacity (0.72); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:5: Overview dims the texts or symbols in it by its opacity (0.75); give them SecondaryStyle.color"], 1),
    ("translucent text colours, a dimmed foreground, and those that are not", {
        "src/desktop/qml/Page.qml": ("Item {\n    Label { color: Qt.alpha(palette.windowText, 0.7) }\n"
                                     "    Text { color: Qt.rgba(row.text.r, row.text.g, row.text.b, 0.6) }\n"
                                     "    SymbolIcon { color: \"#88353637\" }\n"
                                     "    MacSymbolButton { disabledForeground: Qt.alpha(row.textColor, 0.7) }\n"
                                     "    Rectangle { color: Qt.alpha(palette.highlight, 0.14) }\n"
                                     "    Label { color: Qt.alpha(palette.windowText, 1) }\n"
                                     "    Label { objectName: \"mac.liveTV.selectSlotPrompt.detail\"; color: Qt.alpha(accent, 0.85) }\n}\n"),
    }, ["src/desktop/qml/Page.qml:2: Label has a translucent color (Qt.alpha(palette.windowText, 0.7)); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:3: Text has a translucent color (Qt.rgba(row.text.r, row.text.g, row.text.b, 0.6)); "
        "use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:4: SymbolIcon has a translucent color (#88353637); use SecondaryStyle.color",
        "src/desktop/qml/Page.qml:5: MacSymbolButton has a translucent disabledForeground (Qt.alpha(row.textColor, 0.7)); "
        "use SecondaryStyle.color"], 1),
    ("comments, strings and a view in a subfolder", {
        "src/desktop/qml/admin/Page.qml": ("// Label { opacity: 0.7 }\nItem {\n    objectName: \"Label { opacity: 0.5\"\n"
                                           "    Text { opacity: 0.5 }\n}\n"),
    }, ["src/desktop/qml/admin/Page.qml:4: Text dimmed by its opacity (0.5); use SecondaryStyle.color"], 1),
]


class CheckSecondaryStyleTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                (root / "src/desktop/qml").mkdir(parents=True)
                for path, text in files.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text(text, encoding="utf-8")
                result = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.stdout.splitlines(), expected, result.stderr)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)

    def test_leaves_nothing_beside_the_scripts(self):
        # A copy of the two scripts, so that what a run writes beside them shows.
        with tempfile.TemporaryDirectory() as folder:
            scripts = Path(folder) / "scripts"
            scripts.mkdir()
            for name in ("check-secondary-style", "check-plain-text"):
                shutil.copy2(SCRIPT.parent / name, scripts / name)
            root = Path(folder) / "tree"
            (root / "src/desktop/qml").mkdir(parents=True)
            result = subprocess.run([sys.executable, str(scripts / "check-secondary-style"), "--root", str(root)],
                                    capture_output=True, text=True, timeout=30,
                                    env={k: v for k, v in os.environ.items() if not k.startswith("PYTHON")})
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(sorted(path.name for path in scripts.iterdir()),
                             ["check-plain-text", "check-secondary-style"])


if __name__ == "__main__":
    unittest.main()
