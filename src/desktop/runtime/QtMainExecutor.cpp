#include "desktop/runtime/QtMainExecutor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <utility>

namespace Vantrel::Desktop {

QtMainExecutor::QtMainExecutor() : context_(std::make_unique<QObject>())
{
    QCoreApplication* application = QCoreApplication::instance();
    Q_ASSERT_X(application && QThread::currentThread() == application->thread(), "QtMainExecutor",
               "create the main executor on the GUI thread, after the application object");
}

QtMainExecutor::~QtMainExecutor() = default;

void QtMainExecutor::enqueue(Architecture::Job job)
{
    QMetaObject::invokeMethod(context_.get(), [job = std::move(job)]() mutable { job(); }, Qt::QueuedConnection);
}

bool QtMainExecutor::isCurrent() const { return QThread::currentThread() == context_->thread(); }

} // namespace Vantrel::Desktop
