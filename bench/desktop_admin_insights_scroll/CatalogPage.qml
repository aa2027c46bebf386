import QtQuick
import Vantrel.Desktop

// The console's catalog insights over the benchmark's adapter (`screen`).
MacAdminCatalogPage {
    property url assetFolder
}
