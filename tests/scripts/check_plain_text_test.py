#!/usr/bin/env python3
"""scripts/check-plain-text over small view trees in a temporary folder: what it reports and its status."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-plain-text"

STYLE = {
    "src/desktop/style/Button.qml": "import QtQuick.Controls.Basic as Basic\nBasic.Button {\n"
                                     "    contentItem: Text { text: \"x\"; textFormat: Text.PlainText }\n}\n",
    "src/desktop/style/Label.qml": "Basic.Label { textFormat: Text.PlainText }\n",
}

# (name, view files, expected output lines, expected status)
CASES = [
    ("styled controls, plain texts, a label without a format, templates and symbols", {
        "src/desktop/qml/Page.qml": (
            "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Templates as T\n"
            "Item {\n    Button { text: page.title }\n    Label { text: page.name }\n"
            "    Text {\n        text: page.title\n        textFormat: Text.PlainText\n"
            "        Rectangle { }\n    }\n"
            "    TextEdit { textFormat: TextEdit.PlainText; readOnly: true }\n"
            "    T.ToolButton { contentItem: Text { textFormat: Text.PlainText } }\n}\n"),
    }, [], 0),
    ("a control the style does not define", {
        "src/desktop/qml/Page.qml": "Item {\n    Column {\n        ToolButton { text: page.title }\n    }\n}\n",
    }, ["src/desktop/qml/Page.qml:3: ToolButton draws its text in the Basic style's rich form; "
        "give src/desktop/style a plain one"], 1),
    ("texts without a format, the format only in a nested element, a rich format", {
        "src/desktop/qml/Page.qml": ("Item {\n    Text { text: page.title }\n"
                                     "    TextEdit {\n        Text { textFormat: Text.PlainText }\n    }\n"
                                     "    Label { textFormat: Text.StyledText }\n}\n"),
    }, ["src/desktop/qml/Page.qml:6: textFormat Text.StyledText; texts are plain",
        "src/desktop/qml/Page.qml:2: Text without textFormat: Text.PlainText",
        "src/desktop/qml/Page.qml:3: TextEdit without textFormat: Text.PlainText"], 1),
    ("a style of the view's own and an icon on a control", {
        "src/desktop/qml/Page.qml": ("import QtQuick.Controls.Fusion\nimport QtQuick.Controls.impl\n"
                                     "Button {\n    icon.name: \"play\"\n}\n"),
    }, ["src/desktop/qml/Page.qml:1: imports the style QtQuick.Controls.Fusion; views import QtQuick.Controls",
        "src/desktop/qml/Page.qml:4: sets icon.name; the style's labels draw no icon (use a symbol button)"], 1),
    ("comments and strings that look like elements", {
        "src/desktop/qml/Page.qml": ("// ToolButton { }\n/* Text {\n} */\n"
                                     "Item { objectName: \"Switch { Text {\"; Label { text: 'ToolTip {' } }\n"),
    }, [], 0),
    ("the style's own texts are checked too", {
        "src/desktop/style/Switch.qml": "Basic.Switch {\n    contentItem: Text { text: control.text }\n}\n",
    }, ["src/desktop/style/Switch.qml:2: Text without textFormat: Text.PlainText"], 1),
]


class CheckPlainTextTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                (root / "src/desktop/qml").mkdir(parents=True)
                for path, text in {**STYLE, **files}.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text(text, encoding="utf-8")
                result = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.stdout.splitlines(), expected, result.stderr)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
