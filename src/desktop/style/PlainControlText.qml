import QtQuick

// The label a control of this style draws: its text as it stands, never as markup, so that a
// title or a name from the server can neither change what it looks like nor make the engine
// load the pictures it names. Centred and cut at the end, like the labels it stands in for.
Text {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
