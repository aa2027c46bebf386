import QtQuick
import Vantrel.Desktop

// The console's jobs page over the benchmark's adapter (`screen`).
MacAdminDownloadsPage {
    property url assetFolder
}
