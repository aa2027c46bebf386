#pragma once

#include <QtCore/QObject>

#include <memory>

namespace Vantrel::Desktop {

/// Where the machine's sleep and wake come from: `prepareForSleep(true)` just before it sleeps,
/// `prepareForSleep(false)` once it has woken. Tests emit the signal themselves.
class SleepSignals : public QObject {
    Q_OBJECT

public:
    explicit SleepSignals(QObject* parent = nullptr) : QObject(parent) {}

    /// logind's PrepareForSleep on the system bus. None (and a debug line, never a failure)
    /// when there is no system bus or the signal cannot be watched.
    static std::unique_ptr<SleepSignals> systemBus();
    /// The process's relay that pages follow (the requests page): the application hands the
    /// system's signal on to it. Made on first use on the GUI thread, never destroyed.
    static SleepSignals& shared();

    Q_SIGNAL void prepareForSleep(bool starting);
};

} // namespace Vantrel::Desktop
