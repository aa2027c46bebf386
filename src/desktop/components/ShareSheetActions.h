#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Vantrel::Desktop {

/// What a share sheet page reports, as the page's adapter in the window's modal host:
/// `close()` when the user closes it, `complete(activity)` after a completed share ("copy"
/// after a copy). The detail page that presents the sheet sets the two callbacks.
class ShareSheetActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a detail page's adapter.")

public:
    explicit ShareSheetActions(std::function<void()> onClose, std::function<void(const QString&)> onCompleted,
                               QObject* parent = nullptr);

    Q_INVOKABLE void close();
    Q_INVOKABLE void complete(const QString& activity);

private:
    std::function<void()> onClose_;
    std::function<void(const QString&)> onCompleted_;
};

} // namespace Vantrel::Desktop
