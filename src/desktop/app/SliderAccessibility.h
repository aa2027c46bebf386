#pragma once

namespace Vantrel::Desktop {

/// Makes every Qt Quick Controls `Slider` speak to assistive technology in its own terms. Qt's
/// accessibility bridge for Qt Quick items reads a value item's range from `minimumValue` and
/// `maximumValue` and writes a value it is given straight into `value`; a Controls slider calls
/// its range `from` and `to`, and acts on the member's own moves only (`moved`). Installed once,
/// before any slider is asked for its accessible interface; later calls do nothing.
///
/// A slider's accessible value then reads `from` … `to` with its `value` and `stepSize`, and a
/// value set through it (or its increase and decrease actions, one step each) moves the slider
/// as the member's keys do: the value changes and, when it did, the slider tells `moved`. A
/// disabled slider takes nothing.
void installSliderAccessibility();

} // namespace Vantrel::Desktop
