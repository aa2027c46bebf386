pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The taste profile: a header bar with "Jump to section", a toast when there is one, the save
// state, "Reset preferences" (after a confirmation) and "Save"; below it the introduction, the loading and error states,
// and once the profile has loaded its sections — interests, people, viewing preferences,
// examples and notes. Every edit goes to the screen model, which saves by itself after a
// pause; the page shows the draft it hands back. Stored values are shown as they are.
ScreenPage {
    id: page

    property PreferencesScreen screen

    readonly property bool loaded: page.screen?.hasLoadedPreferences ?? false
    readonly property bool saving: page.screen?.isSaving ?? false
    readonly property bool clearing: page.screen?.isClearing ?? false
    readonly property bool dark: page.palette.window.hslLightness < 0.5
    readonly property color accent: page.dark ? "#0a84ff" : UtilityScreenStyle.accentBlue
    readonly property var lists: page.screen?.lists ?? ({})

    function listOf(name: string): var {
        return page.lists[name] ?? [];
    }
    function jump(id: string): void {
        const heading = headings[id];
        if (!heading)
            return;
        const target = Math.min(heading.mapToItem(scroller.contentItem, 0, 0).y,
                                Math.max(0, scroller.contentHeight - scroller.height));
        scrollAnimation.stop();
        if (MotionPreference.reduceMotion) {
            scroller.contentY = target;
        } else {
            scrollAnimation.to = target;
            scrollAnimation.start();
        }
    }
    property var headings: ({})
    /// Whether `box` (an editor of the sections) lies within one page height of the part of the
    /// page in view. The boxes further away hide their content: the software renderer walks
    /// every node of the scene on each frame, and a full profile makes thousands. The page
    /// height around keeps the next place Tab or Shift+Tab goes to shown (hidden items take no
    /// focus), and a box holding the focus stays shown however far it is scrolled.
    function nearView(box: Item): bool {
        if (box.activeFocus)
            return true;
        const top = content.y + sections.y + box.y;
        return top + box.height > scroller.contentY - scroller.height
            && top < scroller.contentY + 2 * scroller.height;
    }
    /// Scrolls as little as needed to show `item` (inside the page's content) whole, or its top
    /// when it is taller than the page.
    function reveal(item: Item): void {
        const top = item.mapToItem(scroller.contentItem, 0, 0).y;
        const bottom = top + item.height;
        const maximum = Math.max(0, scroller.contentHeight - scroller.height);
        if (top < scroller.contentY) {
            scrollAnimation.stop();
            scroller.contentY = Math.max(0, top - 24);
        } else if (bottom > scroller.contentY + scroller.height) {
            scrollAnimation.stop();
            scroller.contentY = Math.min(maximum, Math.min(top - 24, bottom - scroller.height + 24));
        }
    }

    // The keyboard focus moving to a field or button out of sight scrolls it into view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged(): void {
            const focused = page.Window.activeFocusItem;
            if (!focused || !page.shown)
                return;
            for (let item = focused.parent; item; item = item.parent) {
                if (item === scroller.contentItem) {
                    page.reveal(focused);
                    return;
                }
            }
        }
    }

    objectName: "mac.recommendationPreferences.root"
    title: qsTr("Taste Profile")
    adapter: screen
    background: Rectangle { color: UtilityScreenStyle.pageBackground }

    NumberAnimation {
        id: scrollAnimation
        objectName: "mac.recommendationPreferences.jumpAnimation"
        target: scroller
        property: "contentY"
        duration: 200
        easing.type: Easing.InOutQuad
    }

    Dialog {
        id: resetConfirmation
        objectName: "mac.recommendationPreferences.resetConfirmation"
        title: qsTr("Reset preferences")
        modal: true
        anchors.centerIn: parent
        onOpened: cancelReset.forceActiveFocus()
        footer: DialogButtonBox {
            Button {
                id: cancelReset
                objectName: "mac.recommendationPreferences.resetCancel"
                text: qsTr("Cancel")
                Keys.onReturnPressed: resetConfirmation.reject()
                onClicked: resetConfirmation.reject()
            }
            Button {
                objectName: "mac.recommendationPreferences.resetConfirm"
                text: qsTr("Reset preferences")
                palette.buttonText: "#d70015"
                // Return never presses the destructive choice.
                Keys.onReturnPressed: resetConfirmation.reject()
                onClicked: {
                    resetConfirmation.close();
                    page.screen?.clear();
                }
            }
        }
    }

    header: Rectangle {
        implicitHeight: bar.implicitHeight + 24
        color: page.palette.window
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: page.palette.mid
        }
        RowLayout {
            id: bar
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            Button {
                id: jumpButton
                objectName: "mac.recommendationPreferences.jump"
                text: qsTr("Jump to section")
                enabled: page.loaded
                Accessible.role: Accessible.ButtonMenu
                onClicked: jumpMenu.open()
                Keys.onReturnPressed: jumpMenu.open()
                Keys.onEnterPressed: jumpMenu.open()
                Menu {
                    id: jumpMenu
                    y: jumpButton.height
                    Repeater {
                        model: page.screen?.sections ?? []
                        delegate: MenuItem {
                            required property var modelData
                            text: qsTranslate("PreferencesPage", modelData.title)
                            onTriggered: page.jump(modelData.id)
                        }
                    }
                }
            }
            // A toast ("Preferences cleared") stands in the bar, where the reset was asked for,
            // whatever part of the page is scrolled into view.
            RowLayout {
                objectName: "mac.recommendationPreferences.toast"
                visible: (page.screen?.toastMessage ?? null) !== null
                Layout.leftMargin: 12
                spacing: 4
                Accessible.role: Accessible.AlertMessage
                Accessible.name: toastLabel.text
                SymbolIcon {
                    name: "checkmark.circle"
                    size: 15
                    color: "green"
                }
                Label {
                    id: toastLabel
                    text: page.screen?.toastMessage ?? ""
                    textFormat: Text.PlainText
                    color: "green"
                }
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                objectName: "mac.preferences.saveState"
                visible: page.loaded
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: saveStateLabel.text
                SymbolIcon {
                    name: page.screen?.saveStateSymbol ?? ""
                    size: 13
                    color: page.accent
                }
                Label {
                    id: saveStateLabel
                    text: qsTranslate("PreferencesPage", page.screen?.saveStateText ?? "")
                    font.pixelSize: 11
                    color: page.accent
                }
            }
            Button {
                objectName: "mac.recommendationPreferences.reset"
                text: qsTr("Reset preferences")
                enabled: page.loaded && !page.saving && !page.clearing
                palette.buttonText: "#d70015"
                opacity: enabled ? 1 : 0.5
                Keys.onReturnPressed: resetConfirmation.open()
                onClicked: resetConfirmation.open()
            }
            Button {
                objectName: "mac.recommendationPreferences.save"
                text: qsTr("Save")
                enabled: (page.screen?.hasUnsavedChanges ?? false) && !page.saving && !page.clearing
                Keys.onReturnPressed: page.screen?.save()
                onClicked: page.screen?.save()
            }
        }
    }

    component SectionHeading: Label {
        id: heading
        required property string sectionId
        Layout.fillWidth: true
        topPadding: 12
        font.bold: true
        font.pixelSize: 22
        color: page.accent
        textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: heading.text
        Component.onCompleted: {
            const map = page.headings;
            map[heading.sectionId] = heading;
            page.headings = map;
        }
    }

    component ChoiceBox: GroupBox {
        id: box
        property var choices: []
        property var chosen: []
        property bool contentShown: true
        signal toggled(string value)
        Layout.fillWidth: true
        // Named as the other boxes are, so a box whose content is hidden far off still stands
        // in the accessibility tree by its title.
        Accessible.role: Accessible.Grouping
        Accessible.name: box.title
        contentHeight: choiceColumn.implicitHeight + 16
        ColumnLayout {
            id: choiceColumn
            visible: box.contentShown
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 10
            Repeater {
                model: box.choices
                delegate: CheckBox {
                    id: check
                    required property var modelData
                    objectName: box.objectName + "." + check.modelData.value
                    text: qsTranslate("PreferencesPage", check.modelData.title)
                    // The draft decides: a click only reports the choice.
                    checkable: false
                    checked: box.chosen.indexOf(check.modelData.value) >= 0
                    focusPolicy: Qt.StrongFocus
                    onClicked: box.toggled(check.modelData.value)
                }
            }
        }
    }

    component NotesBox: GroupBox {
        id: notes
        property alias note: link.note
        property string placeholder
        Layout.fillWidth: true
        // The column gives the box its width: the text's own width (which grows as the member
        // types) would make the page's columns lay out again on every key.
        contentWidth: 0
        contentHeight: area.implicitHeight + 16
        // The field keeps its own text: the link sends each change and takes the screen's value
        // only when it is not the answer to a text the field sent, with no script per key.
        PreferenceNoteLink {
            id: link
            screen: page.screen
            field: area
        }
        TextArea {
            id: area
            objectName: notes.objectName + ".text"
            x: 8
            y: 8
            width: parent.width - 16
            placeholderText: notes.placeholder
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: notes.title
            readonly property real lineHeight: Math.ceil(area.font.pixelSize * 1.35)
            implicitHeight: Math.max(4, Math.min(10, area.lineCount)) * area.lineHeight + area.topPadding + area.bottomPadding
        }
    }

    Flickable {
        id: scroller
        objectName: "mac.recommendationPreferences.scroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        ColumnLayout {
            id: content
            x: Math.max(24, (scroller.width - width) / 2)
            y: 24
            width: Math.min(840, Math.max(0, scroller.width - 48))
            spacing: 20

            Label {
                Layout.fillWidth: true
                text: qsTr("Use your tastes to steer Home, Search, and future recommendations.")
                wrapMode: Text.Wrap
                color: SecondaryStyle.color
            }

            RowLayout {
                objectName: "mac.recommendationPreferences.loading"
                visible: page.screen?.isLoading ?? false
                spacing: 8
                ProgressSpinner { running: parent.visible }
                Label { text: qsTr("Loading recommendation preferences…") }
            }

            ColumnLayout {
                objectName: "mac.recommendationPreferences.error"
                visible: (page.screen?.errorMessage ?? null) !== null
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    SymbolIcon {
                        name: "exclamationmark.triangle"
                        size: 15
                        color: "red"
                    }
                    Label {
                        objectName: "mac.recommendationPreferences.errorText"
                        Layout.fillWidth: true
                        text: page.screen?.errorMessage ?? ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: "red"
                    }
                }
                Button {
                    objectName: "mac.recommendationPreferences.retry"
                    text: qsTr("Retry")
                    Keys.onReturnPressed: page.screen?.retry()
                    onClicked: page.screen?.retry()
                }
            }

            ColumnLayout {
                id: sections
                objectName: "mac.recommendationPreferences.sections"
                visible: page.loaded
                enabled: !page.clearing
                Layout.fillWidth: true
                spacing: 20

                SectionHeading { sectionId: "interests"; text: qsTr("Interests") }
                PreferenceTokenEditor {
                    id: favoriteGenresBox
                    objectName: "mac.preferences.favoriteGenres"
                    contentShown: page.nearView(favoriteGenresBox)
                    title: qsTr("Favorite genres")
                    prompt: qsTr("Add a genre")
                    dark: page.dark
                    values: page.listOf("favoriteGenres")
                    options: page.screen?.genreOptions ?? []
                    onAdded: value => page.screen?.addToken("favoriteGenres", value)
                    onRemoved: value => page.screen?.removeToken("favoriteGenres", value)
                }
                PreferenceTokenEditor {
                    id: avoidGenresBox
                    objectName: "mac.preferences.avoidGenres"
                    contentShown: page.nearView(avoidGenresBox)
                    title: qsTr("Avoid genres")
                    prompt: qsTr("Add a genre to avoid")
                    dark: page.dark
                    values: page.listOf("avoidGenres")
                    options: page.screen?.genreOptions ?? []
                    onAdded: value => page.screen?.addToken("avoidGenres", value)
                    onRemoved: value => page.screen?.removeToken("avoidGenres", value)
                }
                PreferenceTokenEditor {
                    id: favoriteTopicsBox
                    objectName: "mac.preferences.favoriteTopics"
                    contentShown: page.nearView(favoriteTopicsBox)
                    title: qsTr("Favorite topics")
                    prompt: qsTr("Add a topic")
                    dark: page.dark
                    values: page.listOf("favoriteTopics")
                    onAdded: value => page.screen?.addToken("favoriteTopics", value)
                    onRemoved: value => page.screen?.removeToken("favoriteTopics", value)
                }
                PreferenceTokenEditor {
                    id: avoidTopicsBox
                    objectName: "mac.preferences.avoidTopics"
                    contentShown: page.nearView(avoidTopicsBox)
                    title: qsTr("Avoid topics")
                    prompt: qsTr("Add a topic to avoid")
                    dark: page.dark
                    values: page.listOf("avoidTopics")
                    onAdded: value => page.screen?.addToken("avoidTopics", value)
                    onRemoved: value => page.screen?.removeToken("avoidTopics", value)
                }

                SectionHeading { sectionId: "people"; text: qsTr("People") }
                PreferencePeopleEditor {
                    id: favoritePeopleBox
                    objectName: "mac.preferences.favoritePeople"
                    contentShown: page.nearView(favoritePeopleBox)
                    title: qsTr("Favorite people")
                    people: page.screen?.favoritePeople ?? []
                    search: page.screen?.favoritePeopleSearch ?? null
                    onAdded: person => page.screen?.addPerson("favorite", person)
                    onRemoved: person => page.screen?.removePerson("favorite", person)
                }
                PreferencePeopleEditor {
                    id: avoidPeopleBox
                    objectName: "mac.preferences.avoidPeople"
                    contentShown: page.nearView(avoidPeopleBox)
                    title: qsTr("Avoid people")
                    people: page.screen?.avoidPeople ?? []
                    search: page.screen?.avoidPeopleSearch ?? null
                    onAdded: person => page.screen?.addPerson("avoid", person)
                    onRemoved: person => page.screen?.removePerson("avoid", person)
                }

                SectionHeading { sectionId: "viewing"; text: qsTr("Viewing preferences") }
                PreferenceTokenEditor {
                    id: preferredLanguagesBox
                    objectName: "mac.preferences.preferredLanguages"
                    contentShown: page.nearView(preferredLanguagesBox)
                    title: qsTr("Preferred original languages")
                    prompt: qsTr("Add a language code")
                    dark: page.dark
                    values: page.listOf("preferredLanguages")
                    options: page.screen?.languageOptions ?? []
                    kind: "language"
                    screen: page.screen
                    onAdded: value => page.screen?.addToken("preferredLanguages", value)
                    onRemoved: value => page.screen?.removeToken("preferredLanguages", value)
                }
                PreferenceTokenEditor {
                    id: avoidLanguagesBox
                    objectName: "mac.preferences.avoidLanguages"
                    contentShown: page.nearView(avoidLanguagesBox)
                    title: qsTr("Avoid original languages")
                    prompt: qsTr("Add a language code to avoid")
                    dark: page.dark
                    values: page.listOf("avoidLanguages")
                    options: page.screen?.languageOptions ?? []
                    kind: "language"
                    screen: page.screen
                    onAdded: value => page.screen?.addToken("avoidLanguages", value)
                    onRemoved: value => page.screen?.removeToken("avoidLanguages", value)
                }
                PreferenceTokenEditor {
                    id: decadesBox
                    objectName: "mac.preferences.decades"
                    contentShown: page.nearView(decadesBox)
                    title: qsTr("Preferred decades")
                    prompt: qsTr("Add a decade like 1990")
                    dark: page.dark
                    values: page.listOf("decades")
                    options: page.screen?.decadeOptions ?? []
                    onAdded: value => page.screen?.addToken("decades", value)
                    onRemoved: value => page.screen?.removeToken("decades", value)
                }
                ChoiceBox {
                    id: runtimeBox
                    objectName: "mac.preferences.runtime"
                    contentShown: page.nearView(runtimeBox)
                    title: qsTr("Movie runtime")
                    choices: page.screen?.runtimeChoices ?? []
                    chosen: page.screen?.runtimes ?? []
                    onToggled: value => page.screen?.toggleRuntime(value)
                }
                ChoiceBox {
                    id: showLengthBox
                    objectName: "mac.preferences.showLength"
                    contentShown: page.nearView(showLengthBox)
                    title: qsTr("Show length")
                    choices: page.screen?.showLengthChoices ?? []
                    chosen: page.screen?.showLengths ?? []
                    onToggled: value => page.screen?.toggleShowLength(value)
                }
                PreferenceTokenEditor {
                    id: moodsBox
                    objectName: "mac.preferences.moods"
                    contentShown: page.nearView(moodsBox)
                    title: qsTr("Mood preferences")
                    prompt: qsTr("Add a mood")
                    dark: page.dark
                    values: page.listOf("moods")
                    options: page.screen?.moodOptions ?? []
                    kind: "mood"
                    onAdded: value => page.screen?.addToken("moods", value)
                    onRemoved: value => page.screen?.removeToken("moods", value)
                }
                GroupBox {
                    title: qsTr("Adult content")
                    Layout.fillWidth: true
                    CheckBox {
                        objectName: "mac.preferences.allowAdult"
                        anchors.left: parent.left
                        anchors.margins: 8
                        text: qsTr("Allow adult content")
                        checkable: false
                        checked: page.screen?.allowAdult ?? false
                        focusPolicy: Qt.StrongFocus
                        onClicked: page.screen?.setAdultAllowed(!(page.screen?.allowAdult ?? false))
                    }
                }

                SectionHeading { sectionId: "examples"; text: qsTr("Examples") }
                PreferenceExampleEditor {
                    id: likedExamplesBox
                    objectName: "mac.preferences.likedExamples"
                    contentShown: page.nearView(likedExamplesBox)
                    title: qsTr("Liked examples")
                    box: page.screen?.likedExampleBox ?? null
                    onRemoved: itemId => page.screen?.removeExample("liked", itemId)
                }
                PreferenceExampleEditor {
                    id: dislikedExamplesBox
                    objectName: "mac.preferences.dislikedExamples"
                    contentShown: page.nearView(dislikedExamplesBox)
                    title: qsTr("Disliked examples")
                    box: page.screen?.dislikedExampleBox ?? null
                    onRemoved: itemId => page.screen?.removeExample("disliked", itemId)
                }

                SectionHeading { sectionId: "notes"; text: qsTr("Notes") }
                NotesBox {
                    objectName: "mac.preferences.freeformLikes"
                    title: qsTr("Freeform likes")
                    placeholder: qsTr("Describe what you want to watch")
                    note: PreferenceNoteLink.Likes
                }
                NotesBox {
                    objectName: "mac.preferences.freeformDislikes"
                    title: qsTr("Freeform dislikes")
                    placeholder: qsTr("Describe what to avoid")
                    note: PreferenceNoteLink.Dislikes
                }
            }

            Item {
                objectName: "mac.recommendationPreferences.snapshot.bottom"
                Layout.fillWidth: true
                implicitHeight: 1
            }
        }
    }
}
