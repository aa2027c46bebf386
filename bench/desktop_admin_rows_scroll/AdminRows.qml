import QtQuick
import Vantrel.Desktop

// A console page of 10,000 navigation rows, every fifth with a poster from the local stand-ins.
MacAdminPage {
    id: page
    property url assetFolder
    identifier: "mac.bench.adminRows"
    title: "Rows"
    rows: 10000
    rowDelegate: MacAdminNavigationRow {
        required property int index
        title: "Person " + index
        subtitle: "Signed in from the living room"
        symbol: "person.2"
        posterPath: index % 5 === 0 ? "/p" + (index % 40) + ".jpg" : ""
    }
}
