import QtQuick

// Lays its visible children out in lines, in their order, `spacing` apart, as a `Flow` does, but
// with each line centred on its own in the width it is given (Qt 6.4's `Flow` starts every line
// at the leading edge): a child goes to the next line when it would not fit beside those before
// it. Lines are `lineSpacing` apart, each as tall as its tallest child, which are centred in its
// height. The children keep their own sizes and their order, so Tab reaches them in that order; a
// child wider than the width sits alone on its line from the leading edge. Like Qt's positioners
// it leaves out hidden children and those without a size. Left to right only.
Item {
    id: flow

    property real spacing: 8
    property real lineSpacing: flow.spacing
    /// Where the children go: `places`, one {item, x, y} per child laid out, and the `height`
    /// their lines take.
    readonly property var arrangement: flow.arrange(flow.width)

    // One line as wide as all of them.
    implicitWidth: flow.laidOut().reduce((total, child, index) => total + (index > 0 ? flow.spacing : 0) + child.width, 0)
    implicitHeight: flow.arrangement.height
    onArrangementChanged: flow.place()
    Component.onCompleted: flow.place()

    /// The children it places: the visible ones with a size, in their order.
    function laidOut(): var {
        const shown = [];
        for (let index = 0; index < flow.children.length; ++index) {
            const child = flow.children[index];
            if (child.visible && child.width > 0 && child.height > 0)
                shown.push(child);
        }
        return shown;
    }

    function arrange(available: real): var {
        const lines = [];
        let line = null;
        for (const child of flow.laidOut()) {
            if (line === null || line.width + flow.spacing + child.width > available) {
                line = {
                    "items": [],
                    "width": -flow.spacing,
                    "height": 0
                };
                lines.push(line);
            }
            line.items.push(child);
            line.width += flow.spacing + child.width;
            line.height = Math.max(line.height, child.height);
        }
        const places = [];
        let top = 0;
        for (const each of lines) {
            let x = Math.max(0, Math.round((available - each.width) / 2));
            for (const child of each.items) {
                places.push({
                    "item": child,
                    "x": x,
                    "y": top + Math.round((each.height - child.height) / 2)
                });
                x += child.width + flow.spacing;
            }
            top += each.height + flow.lineSpacing;
        }
        return {
            "places": places,
            "height": lines.length > 0 ? top - flow.lineSpacing : 0
        };
    }

    function place() {
        for (const spot of flow.arrangement.places) {
            spot.item.x = spot.x;
            spot.item.y = spot.y;
        }
    }
}
