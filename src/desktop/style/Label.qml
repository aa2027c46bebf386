import QtQuick
import QtQuick.Controls.Basic as Basic

// Labels draw their text plain unless a view asks otherwise.
Basic.Label {
    textFormat: Text.PlainText
}
