import QtQuick
import Vantrel.Desktop

// The console's requests page over the benchmark's adapter (`screen`).
MacAdminRequestsPage {
    property url assetFolder
}
