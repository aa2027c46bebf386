import QtQuick
import QtQuick.Controls.Basic as Basic

// The entries that show the menus' titles are this style's.
Basic.MenuBar {
    delegate: MenuBarItem { }
}
