#pragma once

// QML warnings and errors fail the test that prints them. A message handler (the one before it
// still prints every message) records each QML message from any thread; at the end of each test
// a test listener fails the test once per message it did not declare as expected.

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QtMessageHandler>

class QMessageLogContext;

namespace QuickTest {

/// Whether a message is one of the QML engine's warnings or errors: at warning level or above,
/// and located in a QML or JavaScript file, in one of the engine's categories, or one of the
/// engine's own messages without a location ("QQmlComponent: …", "<Unknown File>: …").
bool isQmlMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

/// Installs the handler and the listener for the whole test program. Call once, after gtest is
/// initialised and before the tests run.
void installQmlMessageCheck();

/// Lets the running test print QML messages that `pattern` matches, until the test ends.
void expectQmlMessage(const QRegularExpression& pattern);

/// Fails the running test (not fatally) once for each QML message recorded since the last check
/// that no expectation of the test matches, then forgets them. The listener calls it as each
/// test ends; a test may call it sooner.
void checkQmlMessages();

/// QML messages recorded while no test ran (after the last one ended), printed; their count.
/// For the end of the test program.
int reportQmlMessagesOutsideTests();

} // namespace QuickTest
