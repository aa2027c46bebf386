import QtQuick
import Vantrel.Desktop

// A page that tells its host each change of `shown`, and nothing else: the first showing too
// must arrive as a change.
ScreenPage {
    id: page
    property string name
    property Item host: null

    onShownChanged: if (page.host) page.host.record(page.name, page.shown)
}
