#include "desktop/app/QuickEngineSafety.h"

#include "desktop/app/SliderAccessibility.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlNetworkAccessManagerFactory>
#include <QtQuickControls2/QQuickStyle>

// Qt's switch for the shortcut letters that an "&" marks in a control's text (documented with
// QKeySequence, declared by no header).
void qt_set_sequence_auto_mnemonic(bool enabled);

namespace Vantrel::Desktop {

namespace {

class RefusingNetworkAccessManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        // An address of a scheme no backend serves: the manager's own reply finishes with
        // ProtocolUnknownError on the next turn of the event loop, with nothing sent anywhere.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("refused:")));
        return QNetworkAccessManager::createRequest(operation, refused, nullptr);
    }
};

class RefusingNetworkAccessFactory final : public QQmlNetworkAccessManagerFactory {
public:
    // Called on the engine's loader threads as well as the main thread; keeps no state.
    QNetworkAccessManager* create(QObject* parent) override { return new RefusingNetworkAccessManager(parent); }
};

} // namespace

void selectApplicationControlsStyle()
{
    QQuickStyle::setStyle(QString::fromLatin1(applicationControlsStyle));
    // The style's labels show an "&" as written, and a title from the server ("Salt&Pepper" on
    // a button or a menu entry) must not give its control a hidden Alt shortcut. The views mark
    // no shortcut letters of their own.
    qt_set_sequence_auto_mnemonic(false);
    installSliderAccessibility();
}

void refuseNetworkAccess(QQmlEngine& engine)
{
    // Never destroyed: an engine does not own its factory, and one may outlive any scope here.
    static RefusingNetworkAccessFactory& factory = *new RefusingNetworkAccessFactory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace Vantrel::Desktop
