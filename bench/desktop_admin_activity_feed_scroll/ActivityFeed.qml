import QtQuick
import Vantrel.Desktop

// The console's activity feed over the benchmark's adapter (`screen`).
MacAdminActivityPage {
    property url assetFolder
}
