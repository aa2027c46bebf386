#pragma once

// Runs one test of this executable again on a virtual X display of its own (Xvfb, Mesa's
// software OpenGL), for what the offscreen platform cannot do: draw video through OpenGL. The
// run sees the marker in its environment, and the tests' main picks the xcb platform for it.

#include "support/VirtualDisplay.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_DISPLAY_RUN_UNDER_ASAN 1
#endif
#endif

namespace Vantrel::Desktop::Testing {

/// True in the run on the virtual display.
inline bool onDisplay() { return Vantrel::Testing::onVirtualDisplay(); }

/// Runs the current test again on a virtual display; skips when Xvfb is not installed.
inline void runCurrentTestOnDisplay() { Vantrel::Testing::runCurrentTestOnVirtualDisplay(); }

/// For a test that runs only on the virtual display, outside that run: runs the current test
/// again there, or skips it without Xvfb and under AddressSanitizer (`whyNotUnderASan`: the
/// display run's libraries keep allocations at exit that LeakSanitizer reports). The caller
/// returns after it.
inline void runCurrentTestOnDisplayUnlessASan(const char* whyNotUnderASan)
{
#ifdef VANTREL_DISPLAY_RUN_UNDER_ASAN
    GTEST_SKIP() << whyNotUnderASan;
#else
    (void)whyNotUnderASan;
    runCurrentTestOnDisplay();
#endif
}

/// The share of the pixels of `area` (every other one) that are not (nearly) black.
inline double litShare(const QImage& image, const QRect& area)
{
    long lit = 0;
    long all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            lit += std::max({pixel.red(), pixel.green(), pixel.blue()}) > 40 ? 1 : 0;
            ++all;
        }
    }
    return all ? static_cast<double>(lit) / static_cast<double>(all) : 0;
}

} // namespace Vantrel::Desktop::Testing
