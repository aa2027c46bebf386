import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The base of every screen page. It tells its adapter when the page is shown and when it
// stops being shown — the active page of a StackView, or visible when in none (a Loader, a
// root selection, a sheet while open) — and shows the adapter's alert. A page sets `adapter`
// to its typed `screen`:
//
//     ScreenPage {
//         id: page
//         property SampleScreen screen
//         adapter: screen
//         …
//     }
Page {
    id: page
    /// The page's adapter (the host that made the page owns it).
    property ScreenAdapter adapter: null
    /// Whether the page is shown now: false until the page is complete (it then knows whether
    /// a stack holds it), and false again as its destruction begins, so each showing is told
    /// once, after the page's own completion handlers, and ends before the page goes.
    readonly property bool shown: completed && !leaving && (inStack ? stackActive : visible)

    // A page once in a StackView follows its activations (the attached view is gone by the
    // time a removed page is deactivated); other pages follow their visibility.
    property bool inStack: false
    property bool stackActive: false
    // The adapter told that the page is shown, if any.
    property ScreenAdapter reported: null
    property bool completed: false
    property bool leaving: false

    StackView.onActivating: inStack = true
    StackView.onActivated: {
        inStack = true
        stackActive = true
    }
    StackView.onDeactivated: stackActive = false
    StackView.onRemoved: stackActive = false

    onShownChanged: report()
    onAdapterChanged: {
        attach()
        report()
    }
    Component.onCompleted: {
        inStack = StackView.view !== null
        stackActive = inStack && StackView.status === StackView.Active
        completed = true
        attach()
        report()
    }
    Component.onDestruction: {
        leaving = true
        const window = page.Window.window
        if (window && window.pageHidden !== undefined)
            window.pageHidden(page)
        if (reported)
            reported.disappeared(page)
        if (adapter)
            adapter.detach(page)
    }

    // The adapter stays until this page is destroyed: a page taken out of the view still
    // reads it until then.
    function attach() {
        if (adapter)
            adapter.attach(page)
    }

    // The window names the page shown last that is still shown (`pageShown` and `pageHidden`
    // of a window that keeps such a list: the library window).
    function announce(): void {
        tellWindow(page.Window.window, completed && shown)
    }

    // Untyped: only the library window's own type declares the two functions.
    function tellWindow(window, pageIsShown) {
        if (!window || typeof window.pageShown !== "function")
            return
        if (pageIsShown)
            window.pageShown(page)
        else
            window.pageHidden(page)
    }

    function report() {
        announce()
        const next = completed && shown ? adapter : null
        if (reported === next)
            return
        if (reported)
            reported.disappeared(page)
        reported = next
        if (next)
            next.appeared(page)
    }

    // The alert is built when the adapter first presents one, then kept: most pages never show
    // one, and a dialog dropped as soon as its alert ends would not report its close. `active`
    // is set, not bound: a binding that also read whether the dialog was built would be written
    // again from within its own write (the load). The dialog reads the holder through its
    // component's context (this file is not bound), which the linter is told is meant.
    Loader {
        id: alertHolder
        readonly property AlertPresenter presenter: page.adapter ? page.adapter.alert : null
        readonly property bool wanted: alertHolder.presenter !== null && alertHolder.presenter.presented
        anchors.fill: parent
        active: false
        onWantedChanged: {
            if (alertHolder.wanted)
                alertHolder.active = true
        }
        Component.onCompleted: {
            if (alertHolder.wanted)
                alertHolder.active = true
        }
        sourceComponent: AlertDialog {
            parent: alertHolder // qmllint disable unqualified
            presenter: alertHolder.presenter // qmllint disable unqualified
        }
    }
}
