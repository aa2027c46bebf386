import QtQuick
import Vantrel.Desktop

// The console's people list over the benchmark's adapter (`screen`).
MacAdminPeoplePage {
    property url assetFolder
}
