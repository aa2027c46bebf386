import QtQuick
import QtQuick.Controls.Basic as Basic

// Items the menu makes itself (from actions, and the entries of its submenus, which show the
// submenus' titles) are this style's menu items.
Basic.Menu {
    delegate: MenuItem { }
}
