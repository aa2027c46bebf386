pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The information card of the detail pages: a blue card with a title and its sections in
// order, each a two-column grid of fact tiles or a list of link rows, divided by thin lines.
// Expandable tiles open and close on click, Space or Return (the state lives as long as the
// card and survives new sections while an item keeps its id). A link row opens its address in
// the browser only when it is http or https; any other row shows its value as plain text.
// With `collapsesLinks` each links section folds into a disclosure button
// "mac.detail.links.<section id>", closed at first. Sections come from `detailSectionsForQml`.
Rectangle {
    id: card

    property string title
    property var sections: []
    property bool collapsesLinks: false
    /// Ids of the expandable tiles now open.
    property var expandedIds: ({})

    function isExpanded(id: string): bool {
        return card.expandedIds[id] === true;
    }
    function toggle(id: string): void {
        const next = Object.assign({}, card.expandedIds);
        if (next[id] === true)
            delete next[id];
        else
            next[id] = true;
        card.expandedIds = next;
    }
    function shownValue(item: var): string {
        return item.expandedValue !== null && item.expandedValue !== undefined ? item.expandedValue : item.value;
    }

    Layout.fillWidth: true
    implicitWidth: 480
    implicitHeight: column.implicitHeight + 32
    radius: 20
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.14)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: UtilityScreenStyle.accentBlue }
        GradientStop { position: 1; color: UtilityScreenStyle.accentBlueDark }
    }

    component ValueText: Label {
        color: "white"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    component TileFrame: Rectangle {
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)
    }

    // The value of an item: expandable (value or expanded value with a chevron), with lines
    // under it, or a single text.
    component ItemValue: ColumnLayout {
        id: itemValue
        required property var item
        readonly property bool expanded: card.isExpanded(itemValue.item.id)
        spacing: 4
        RowLayout {
            visible: itemValue.item.isExpandable
            Layout.fillWidth: true
            spacing: 6
            ValueText {
                Layout.fillWidth: true
                text: itemValue.expanded ? card.shownValue(itemValue.item) : itemValue.item.value
                maximumLineCount: !itemValue.expanded && itemValue.item.lineLimit > 0 ? itemValue.item.lineLimit : 100000
                elide: Text.ElideRight
            }
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: itemValue.expanded ? "chevron.up" : "chevron.down"
                size: 10
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }
        ValueText {
            visible: !itemValue.item.isExpandable
            Layout.fillWidth: true
            text: card.shownValue(itemValue.item)
            maximumLineCount: itemValue.item.lines === null && itemValue.item.lineLimit > 0 ? itemValue.item.lineLimit : 100000
            elide: Text.ElideRight
        }
        Repeater {
            model: !itemValue.item.isExpandable && itemValue.item.lines ? itemValue.item.lines : []
            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(1, 1, 1, 0.86)
            }
        }
    }

    // One fact: label over value. An expandable one is a button over the whole tile that
    // opens and closes it (click, Space, Return); assistive technologies read the label, and
    // the value shown as its value.
    component FactTile: TileFrame {
        id: fact
        required property var modelData
        readonly property bool expandable: fact.modelData.isExpandable === true
        readonly property bool expanded: card.isExpanded(fact.modelData.id)
        objectName: "macDetail.fact." + fact.modelData.id
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        implicitHeight: factColumn.implicitHeight + 24
        activeFocusOnTab: fact.expandable
        border.color: fact.activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.10)
        border.width: fact.activeFocus ? 2 : 1
        Accessible.role: fact.expandable ? Accessible.Button : Accessible.StaticText
        Accessible.name: fact.modelData.label
        Accessible.description: fact.expandable && !fact.expanded ? fact.modelData.value : card.shownValue(fact.modelData)
        Accessible.onPressAction: fact.toggle()
        function toggle(): void {
            if (fact.expandable)
                card.toggle(fact.modelData.id);
        }
        Keys.onSpacePressed: fact.toggle()
        Keys.onReturnPressed: fact.toggle()
        Keys.onEnterPressed: fact.toggle()
        TapHandler {
            enabled: fact.expandable
            onTapped: fact.toggle()
        }
        ColumnLayout {
            id: factColumn
            x: 12
            y: 12
            width: fact.width - 24
            spacing: 5
            Label {
                Layout.fillWidth: true
                text: fact.modelData.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 11
            }
            ItemValue {
                Layout.fillWidth: true
                item: fact.modelData
            }
        }
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 14

        Label {
            objectName: "macDetail.title"
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 19
            font.bold: true
        }

        Repeater {
            model: card.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                required property int index
                readonly property bool isLinks: section.modelData.style === "links"
                readonly property bool collapsed: section.isLinks && card.collapsesLinks
                property bool open: false
                Layout.fillWidth: true
                spacing: 14

                Label {
                    objectName: "macDetail.header." + section.modelData.id
                    Layout.fillWidth: true
                    visible: section.modelData.title !== null && section.modelData.title !== undefined
                             && section.modelData.title !== card.title && !section.collapsed
                    text: section.modelData.title ?? ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.74)
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 0.6
                }

                // Facts: rows of two tiles sharing the width; a lone last tile keeps one
                // column's width. Tiles of a row align at their tops.
                ColumnLayout {
                    visible: !section.isLinks
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: section.isLinks ? 0 : Math.ceil(section.modelData.items.length / 2)
                        delegate: RowLayout {
                            id: factRow
                            required property int index
                            readonly property var rowItems: section.modelData.items.slice(factRow.index * 2, factRow.index * 2 + 2)
                            Layout.fillWidth: true
                            spacing: 12
                            Repeater {
                                model: factRow.rowItems
                                delegate: FactTile {}
                            }
                            Item {
                                visible: factRow.rowItems.length < 2
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                            }
                        }
                    }
                }

                // Links, folded into a disclosure button when the card collapses them.
                AbstractButton {
                    id: disclosure
                    objectName: "mac.detail.links." + section.modelData.id
                    visible: section.collapsed
                    Layout.fillWidth: true
                    text: section.modelData.title ?? qsTr("Links")
                    focusPolicy: Qt.StrongFocus
                    padding: 4
                    Accessible.role: Accessible.Button
                    Accessible.name: disclosure.text
                    onClicked: section.open = !section.open
                    Keys.onReturnPressed: section.open = !section.open
                    Keys.onEnterPressed: section.open = !section.open
                    background: Rectangle {
                        color: "transparent"
                        radius: 6
                        border.width: disclosure.visualFocus ? 2 : 0
                        border.color: "white"
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolIcon {
                            name: section.open ? "chevron.down" : "chevron.right"
                            size: 12
                            color: "white"
                        }
                        Label {
                            Layout.fillWidth: true
                            text: disclosure.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
                ColumnLayout {
                    visible: section.isLinks && (!section.collapsed || section.open)
                    Layout.fillWidth: true
                    Layout.topMargin: section.collapsed ? 8 : 0
                    spacing: 10
                    Repeater {
                        model: section.isLinks ? section.modelData.items : []
                        delegate: TileFrame {
                            id: link
                            required property var modelData
                            objectName: "macDetail.link." + link.modelData.id
                            Layout.fillWidth: true
                            implicitHeight: linkBody.implicitHeight + 24
                            activeFocusOnTab: link.modelData.opensLink
                            border.color: link.activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.10)
                            border.width: link.activeFocus ? 2 : 1
                            Accessible.role: link.modelData.opensLink ? Accessible.Link : Accessible.StaticText
                            Accessible.name: link.modelData.opensLink ? link.modelData.label : link.modelData.value
                            function open(): void {
                                if (link.modelData.opensLink)
                                    MacComponents.openLink(link.modelData.url);
                            }
                            Keys.onSpacePressed: link.open()
                            Keys.onReturnPressed: link.open()
                            Keys.onEnterPressed: link.open()
                            TapHandler {
                                enabled: link.modelData.opensLink
                                onTapped: link.open()
                            }
                            HoverHandler {
                                enabled: link.modelData.opensLink
                                cursorShape: Qt.PointingHandCursor
                            }
                            Item {
                                id: linkBody
                                x: 12
                                y: 12
                                width: link.width - 24
                                implicitHeight: link.modelData.opensLink ? linkRow.implicitHeight : plainValue.implicitHeight
                                RowLayout {
                                    id: linkRow
                                    visible: link.modelData.opensLink
                                    width: parent.width
                                    spacing: 8
                                    SymbolIcon {
                                        Layout.alignment: Qt.AlignTop
                                        name: link.modelData.symbolName
                                        size: 16
                                        color: Qt.rgba(1, 1, 1, 0.75)
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 4
                                        Label {
                                            Layout.fillWidth: true
                                            text: link.modelData.label
                                            textFormat: Text.PlainText
                                            color: Qt.rgba(1, 1, 1, 0.7)
                                            font.pixelSize: 11
                                        }
                                        ValueText {
                                            Layout.fillWidth: true
                                            text: link.modelData.value
                                            maximumLineCount: link.modelData.lineLimit > 0 ? link.modelData.lineLimit : 100000
                                            elide: Text.ElideRight
                                        }
                                    }
                                    SymbolIcon {
                                        Layout.alignment: Qt.AlignTop
                                        name: "arrow.up.right"
                                        size: 10
                                        color: Qt.rgba(1, 1, 1, 0.72)
                                    }
                                }
                                ItemValue {
                                    id: plainValue
                                    visible: !link.modelData.opensLink
                                    width: parent.width
                                    item: link.modelData
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    visible: section.index < card.sections.length - 1
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Qt.rgba(1, 1, 1, 0.15)
                }
            }
        }
    }
}
