import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// Every control of the application's style and every other one the views take from Basic, in
// each of its states, each at a fixed place and labelled with its own plain text, for the test
// that draws this page under Basic and under the application's style and compares the two.
// The popups stand to the right of the table; the test opens them, the dialog, and moves the
// mouse and the focus.
Item {
    id: host

    property bool tooltipShown: false
    // Off while the dialog shows, which then stands over an empty page.
    property bool tableShown: true

    width: 1120
    height: 940

    // A row: the kind of control, its text (which names the cell), the states it is put in.
    readonly property var cells: [
        ["button", "Button normal", {}],
        ["button", "Button down", { down: true }],
        ["button", "Button checked", { checked: true }],
        ["button", "Button checked down", { checked: true, down: true }],
        ["button", "Button highlighted", { highlighted: true }],
        ["button", "Button flat", { flat: true }],
        ["button", "Button flat down", { flat: true, down: true }],
        ["button", "Button flat checked", { flat: true, checked: true }],
        ["button", "Button disabled", { enabled: false }],
        ["button", "Button checked disabled", { checked: true, enabled: false }],
        ["button", "Button highlighted disabled", { highlighted: true, enabled: false }],
        ["button", "Button flat disabled", { flat: true, enabled: false }],
        ["toolButton", "ToolButton normal", {}],
        ["toolButton", "ToolButton down", { down: true }],
        ["toolButton", "ToolButton checked", { checked: true }],
        ["toolButton", "ToolButton disabled", { enabled: false }],
        ["roundButton", "RoundButton normal", {}],
        ["roundButton", "RoundButton down", { down: true }],
        ["roundButton", "RoundButton checked", { checked: true }],
        ["roundButton", "RoundButton highlighted", { highlighted: true }],
        ["roundButton", "RoundButton flat", { flat: true }],
        ["roundButton", "RoundButton disabled", { enabled: false }],
        ["tabButton", "TabButton unchecked", {}],
        ["tabButton", "TabButton checked", { checked: true }],
        ["tabButton", "TabButton down", { down: true }],
        ["tabButton", "TabButton disabled", { enabled: false }],
        ["itemDelegate", "ItemDelegate normal", {}],
        ["itemDelegate", "ItemDelegate highlighted", { highlighted: true }],
        ["itemDelegate", "ItemDelegate down", { down: true }],
        ["itemDelegate", "ItemDelegate disabled", { enabled: false }],
        ["checkBox", "CheckBox unchecked", {}],
        ["checkBox", "CheckBox checked", { checked: true }],
        ["checkBox", "CheckBox partial", { tristate: true, checkState: Qt.PartiallyChecked }],
        ["checkBox", "CheckBox down", { down: true }],
        ["checkBox", "CheckBox disabled", { enabled: false }],
        ["checkBox", "CheckBox checked disabled", { checked: true, enabled: false }],
        ["radioButton", "RadioButton unchecked", {}],
        ["radioButton", "RadioButton checked", { checked: true }],
        ["radioButton", "RadioButton down", { down: true }],
        ["radioButton", "RadioButton disabled", { enabled: false }],
        ["switchControl", "Switch off", {}],
        ["switchControl", "Switch on", { checked: true }],
        ["switchControl", "Switch down", { down: true }],
        ["switchControl", "Switch disabled off", { enabled: false }],
        ["switchControl", "Switch disabled on", { checked: true, enabled: false }],
        ["label", "Label normal", {}],
        ["label", "Label disabled", { enabled: false }],
        ["groupBox", "GroupBox normal", {}],
        ["groupBox", "GroupBox disabled", { enabled: false }],
        ["textField", "TextField text", {}],
        ["placeholderField", "TextField placeholder", {}],
        ["textField", "TextField disabled", { enabled: false }],
        ["textArea", "TextArea text", {}],
        ["comboBox", "ComboBox closed", {}],
        ["comboBox", "ComboBox down", { down: true }],
        ["comboBox", "ComboBox disabled", { enabled: false }],
        ["slider", "Slider normal", {}],
        ["slider", "Slider disabled", { enabled: false }],
        ["progressBar", "ProgressBar normal", {}],
        ["progressBar", "ProgressBar disabled", { enabled: false }],
        ["scrollBar", "ScrollBar normal", {}],
        ["frame", "Frame normal", {}],
        ["pane", "Pane normal", {}],
        ["page", "Page normal", {}],
        ["toolBar", "ToolBar normal", {}]
    ]
    // The kinds of control, by name.
    readonly property var kindNames: ["button", "toolButton", "roundButton", "tabButton", "itemDelegate", "checkBox",
        "radioButton", "switchControl", "label", "groupBox", "textField", "placeholderField", "textArea", "comboBox",
        "slider", "progressBar", "scrollBar", "frame", "pane", "page", "toolBar"]
    readonly property list<Component> kinds: [
        Component { Button { width: 186 } },
        Component { ToolButton { width: 186 } },
        Component { RoundButton { width: 186 } },
        Component { TabButton { width: 186 } },
        Component { ItemDelegate { width: 186 } },
        Component { CheckBox { width: 186 } },
        Component { RadioButton { width: 186 } },
        Component { Switch { width: 186 } },
        Component { Label { width: 186 } },
        Component { GroupBox { width: 186; height: 46 } },
        Component { TextField { width: 186 } },
        Component { TextField { width: 186 } },
        Component { TextArea { width: 186 } },
        Component { ComboBox { property string text; width: 186; model: [text] } },
        Component { Slider { property string text; width: 186; value: 0.4 } },
        Component { ProgressBar { property string text; width: 186; value: 0.4 } },
        Component {
            ScrollBar {
                property string text
                width: 186
                orientation: Qt.Horizontal
                size: 0.3
                position: 0.2
                policy: ScrollBar.AlwaysOn
            }
        },
        Component { Frame { property alias text: frameLabel.text; width: 186; height: 46; Label { id: frameLabel } } },
        Component { Pane { property alias text: paneLabel.text; width: 186; height: 46; Label { id: paneLabel } } },
        Component { Page { property alias text: pageLabel.text; width: 186; height: 46; Label { id: pageLabel } } },
        Component {
            ToolBar {
                property alias text: toolLabel.text
                width: 186
                RowLayout {
                    ToolButton { text: "Bar" }
                    ToolSeparator { }
                    Label { id: toolLabel }
                }
            }
        }
    ]
    // The controls of a kind show their cell's text in this property.
    readonly property var textProperties: ({ groupBox: "title", placeholderField: "placeholderText" })

    Item {
        anchors.fill: parent
        visible: host.tableShown

        Grid {
            x: 8
            y: 8
            columns: 4
            columnSpacing: 8
            rowSpacing: 4

            Repeater {
                model: host.cells
                delegate: Item {
                    id: cell
                    required property var modelData
                    objectName: "look." + modelData[1]
                    width: 194
                    height: 48

                    // The cell's state is given at creation: set afterwards, a checked switch
                    // would slide its handle across while the picture is taken.
                    Component.onCompleted: {
                        const kind = cell.modelData[0];
                        const properties = Object.assign({ objectName: "look.control." + cell.modelData[1] }, cell.modelData[2]);
                        properties[host.textProperties[kind] || "text"] = cell.modelData[1];
                        const item = host.kinds[host.kindNames.indexOf(kind)].createObject(cell, properties);
                        // As on a desktop with a mouse, where controls follow it by default.
                        if (item.hoverEnabled !== undefined)
                            item.hoverEnabled = true;
                    }
                }
            }
        }

        MacSegmentedPicker {
            objectName: "look.segmentedPicker"
            x: 8
            y: 8 + 17 * 52
            width: 500
            label: "Segments"
            options: [
                { value: "first", title: "Segment first" },
                { value: "second", title: "Segment current" },
                { value: "third", title: "Segment third" }
            ]
            current: "second"
        }

        // The popups' column.
        ComboBox {
            id: openCombo
            objectName: "look.comboOpen"
            x: 830
            y: 8
            width: 240
            model: ["Combo entry one", "Combo entry current", "Combo entry three"]
            currentIndex: 1
        }
        Item {
            x: 830
            y: 200
            Menu {
                objectName: "look.menu"
                MenuItem { text: "Menu entry current" }
                MenuItem { text: "Menu entry" }
                MenuItem { text: "Menu entry disabled"; enabled: false }
                MenuItem { text: "Menu entry checked"; checkable: true; checked: true }
                MenuSeparator { }
                Menu { title: "Menu submenu" }
            }
        }
        Button {
            x: 830
            y: 560
            text: "Tool tip owner"
            ToolTip.text: "Tool tip text"
            ToolTip.visible: host.tooltipShown
            ToolTip.delay: 0
        }
        Popup {
            objectName: "look.popup"
            x: 830
            y: 620
            Label { text: "Popup content" }
        }
        MenuBar {
            objectName: "look.menuBar"
            hoverEnabled: true
            x: 830
            y: 700
            Menu { title: "Bar menu one" }
            Menu { title: "Bar menu two" }
        }
    }

    Dialog {
        objectName: "look.dialog"
        x: 300
        y: 300
        modal: true
        title: "Dialog title"
        Label { text: "Dialog content" }
        footer: DialogButtonBox {
            Button { text: "Dialog default"; highlighted: true }
            Button { text: "Dialog other" }
        }
    }
}
