import QtQuick
import Vantrel.Desktop

// The console's session page over the benchmark's adapter (`screen`).
MacAdminSessionDetailPage {
    property url assetFolder
}
