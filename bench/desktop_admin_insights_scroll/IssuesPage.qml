import QtQuick
import Vantrel.Desktop

// The console's Issues page over the benchmark's adapter (`screen`).
MacAdminIssuesPage {
    property url assetFolder
}
