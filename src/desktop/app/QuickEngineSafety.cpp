#include "desktop/app/QuickEngineSafety.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlNetworkAccessManagerFactory>
#include <QtQuickControls2/QQuickStyle>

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
}

void refuseNetworkAccess(QQmlEngine& engine)
{
    // Never destroyed: an engine does not own its factory, and one may outlive any scope here.
    static RefusingNetworkAccessFactory& factory = *new RefusingNetworkAccessFactory;
    engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace Vantrel::Desktop
