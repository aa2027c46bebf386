#pragma once

#include <string>
#include <string_view>

namespace Architecture {

/// The text as it may stand on one console line: every C0 control character but tab, DEL and
/// every C1 control character is written as an escape (`\n`, `\r`, `\u001B`, `\u009B`, …), and
/// a byte that is not part of well-formed UTF-8 as `\xNN`, so text from outside (a server's
/// reason, a query) can neither break the line, forge another one, nor drive the terminal.
/// Everything else, tab and backslash included, stays as it is.
std::string escapeConsoleControls(std::string_view text);

/// Escapes in place, returning at once when there is nothing to escape.
void escapeConsoleControlsInPlace(std::string& text);

} // namespace Architecture
