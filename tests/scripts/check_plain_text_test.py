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
    ("a style of the view's own, the Controls' impl and its IconLabel, and an icon on a control", {
        "src/desktop/qml/Page.qml": ("import QtQuick.Controls.Fusion\nimport QtQuick.Controls.impl\n"
                                     "Button {\n    icon.name: \"play\"\n    contentItem: IconLabel { text: page.title }\n}\n"),
    }, ["src/desktop/qml/Page.qml:1: imports the style QtQuick.Controls.Fusion; views import QtQuick.Controls",
        "src/desktop/qml/Page.qml:2: imports QtQuick.Controls.impl, whose labels draw their texts in AutoText",
        "src/desktop/qml/Page.qml:4: sets icon.name; the style's labels draw no icon (use a symbol button)",
        "src/desktop/qml/Page.qml:5: IconLabel draws its text in AutoText; use a plain text"], 1),
    ("texts and controls named through a qualifier", {
        "src/desktop/qml/Page.qml": ("import QtQuick as Q\nimport QtQuick.Controls as C\nimport QtQuick.Templates as T\n"
                                     "import Vantrel.Desktop as D\n"
                                     "Q.Item {\n    Q.Text { text: page.title }\n    T.Label { text: page.name }\n"
                                     "    T.TextArea { text: page.notes }\n    C.ToolButton { text: page.title }\n"
                                     "    C.Button { text: page.title }\n    T.TextField { text: page.query }\n"
                                     "    T.ToolButton { contentItem: Q.Text { textFormat: Q.Text.PlainText } }\n"
                                     "    D.Other { placeholderText: page.hint }\n}\n"),
        "src/desktop/qml/Other.qml": "Item { property string placeholderText }\n",
    }, ["src/desktop/qml/Page.qml:6: Q.Text without textFormat: Text.PlainText",
        "src/desktop/qml/Page.qml:7: T.Label without textFormat: Text.PlainText",
        "src/desktop/qml/Page.qml:8: T.TextArea without textFormat: Text.PlainText",
        "src/desktop/qml/Page.qml:9: C.ToolButton draws its text in the Basic style's rich form; "
        "give src/desktop/style a plain one"], 1),
    ("placeholders only where the style draws them plain", {
        "src/desktop/style/TextField.qml": "T.TextField {\n    PlaceholderText { textFormat: Text.PlainText }\n}\n",
        "src/desktop/qml/SearchBox.qml": "TextField { }\n",
        "src/desktop/qml/Page.qml": ("import QtQuick.Templates as T\nItem {\n    TextField { placeholderText: page.hint }\n"
                                     "    SearchBox { placeholderText: page.hint }\n    T.TextField { placeholderText: page.hint }\n"
                                     "    TextArea { placeholderText: page.hint }\n}\n"),
    }, ["src/desktop/qml/Page.qml:5: T.TextField has a placeholderText the style does not draw plain",
        "src/desktop/qml/Page.qml:6: TextArea draws its text in the Basic style's rich form; "
        "give src/desktop/style a plain one"], 1),
    ("standard buttons while the style has no plain button box", {
        "src/desktop/style/Dialog.qml": "Basic.Dialog { }\n",
        "src/desktop/qml/Page.qml": ("import QtQuick.Templates as T\nItem {\n    Dialog { standardButtons: Dialog.Ok }\n"
                                     "    T.Dialog { standardButtons: Dialog.Ok }\n"
                                     "    Component.onCompleted: other.standardButtons = Dialog.Ok\n}\n"),
    }, ["src/desktop/qml/Page.qml:5: sets standardButtons, whose buttons the style does not make plain",
        "src/desktop/qml/Page.qml:3: Dialog has standardButtons, whose buttons the style does not make plain",
        "src/desktop/qml/Page.qml:4: T.Dialog has standardButtons, whose buttons the style does not make plain"], 1),
    ("standard buttons of the style's dialog and button box", {
        "src/desktop/style/Dialog.qml": "Basic.Dialog { }\n",
        "src/desktop/style/DialogButtonBox.qml": "Basic.DialogButtonBox { }\n",
        "src/desktop/qml/Page.qml": ("Item {\n    Dialog { standardButtons: Dialog.Ok }\n"
                                     "    DialogButtonBox { standardButtons: DialogButtonBox.Close }\n"
                                     "    Component.onCompleted: other.standardButtons = Dialog.Ok\n}\n"),
    }, [], 0),
    ("a view in a subfolder", {
        "src/desktop/qml/admin/Page.qml": "Item {\n    Text { text: page.title }\n}\n",
    }, ["src/desktop/qml/admin/Page.qml:2: Text without textFormat: Text.PlainText"], 1),
    ("a format set from JavaScript or by a Binding", {
        "src/desktop/qml/Page.qml": ("Item {\n    Component.onCompleted: {\n        title.textFormat = Text.RichText\n"
                                     "        name.textFormat = Text.PlainText\n        if (title.textFormat == Text.RichText) { }\n    }\n"
                                     "    Binding { target: title; property: \"textFormat\"; value: Text.StyledText }\n"
                                     "    Binding { target: name; property: \"textFormat\"; value: Text.PlainText }\n"
                                     "    Binding { target: name; property: \"text\"; value: page.name }\n}\n"),
    }, ["src/desktop/qml/Page.qml:3: sets textFormat to Text.RichText from JavaScript; texts are plain",
        "src/desktop/qml/Page.qml:7: a Binding sets textFormat to Text.StyledText; texts are plain"], 1),
    ("a style file that keeps Basic's label", {
        "src/desktop/style/ToolButton.qml": "import QtQuick.Controls.Basic as Basic\nBasic.ToolButton {\n    font.bold: true\n}\n",
        "src/desktop/style/Dialog.qml": ("import QtQuick.Controls.Basic as Basic\nBasic.Dialog {\n"
                                         "    header: Label { text: control.title }\n}\n"),
        "src/desktop/style/Menu.qml": "import QtQuick.Controls.Basic as Basic\nBasic.Menu {\n    delegate: MenuItem { }\n}\n",
        "src/desktop/style/Frame.qml": "import QtQuick.Controls.Basic as Basic\nBasic.Frame { }\n",
    }, ["src/desktop/style/Dialog.qml:2: Basic.Dialog keeps the Basic style's footer; replace it with a plain one",
        "src/desktop/style/ToolButton.qml:2: Basic.ToolButton keeps the Basic style's contentItem; replace it with a plain one"], 1),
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
