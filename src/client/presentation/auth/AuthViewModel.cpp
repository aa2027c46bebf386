/*
 * Carries a sign-in from the form to a stored session: a submit action checks the two fields, logs
 * in through the use case, persists the session it gets back and writes the outcome to the values
 * the form shows. Each run remembers the context generation it started under and compares it again
 * after the login, the save and a failure report, so invalidateContext can silence a running
 * submit without cancelling it. A failed login and a failed save take separate paths, each ending
 * in a log line and an error text.
 */
#include "client/presentation/auth/AuthViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/DeviceInfo.h"
#include "client/domain/entities/account/CredentialRequests.h"
#include "client/reporting/ClientErrorClassifier.h"
#include "client/session/SessionStore.h"
#include "client/support/RandomUUID.h"
#include "client/telemetry/ClientErrorReport.h"
#include "client/text/LocalizedText.h"
#include "network/support/Text.h"

#include <chrono>
#include <source_location>

namespace Vantrel {

using Architecture::Task;

namespace {

constexpr const char* submitFunction = "submit()";
constexpr const char* persistenceFailure = "Authentication succeeded, but secure session persistence failed";

std::string trimmed(std::string_view text)
{
    return std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text));
}

/// The caller's file and line, logged as "submit()".
Architecture::LogSource submitSource(std::source_location location = std::source_location::current())
{
    return Architecture::LogSource(location.file_name(), submitFunction, location.line());
}

// The coroutine takes the pointer by value, so its frame keeps the reporter alive until the flush
// ends, even if the view model that started it is gone.
Task<void> flushReports(std::shared_ptr<ErrorReporting> reporter)
{
    co_await reporter->flush();
}

} // namespace

// Calling an empty std::function throws, so an empty provider is replaced by one that answers with
// no version, and submit can call it unchecked.
AuthViewModel::AuthViewModel(std::shared_ptr<SessionStore> sessionStore, AppVersionProvider appVersionProvider)
    : sessionStore_(std::move(sessionStore)),
      appVersionProvider_(appVersionProvider ? std::move(appVersionProvider)
                                             : AppVersionProvider([] { return std::optional<std::string>(); }))
{
}

AuthViewModel::~AuthViewModel() = default;

Task<AuthViewModel::SideEffect> AuthViewModel::handleAction(AuthAction action)
{
    if (std::holds_alternative<AuthAction::Submit>(action.value)) {
        co_await submit();
    }
    co_return SideEffect::none();
}

void AuthViewModel::invalidateContext()
{
    Architecture::presentation::requireMainThread("AuthViewModel", "invalidateContext");
    // A submit suspended at an await still holds the older number and returns once it sees the
    // mismatch. It will then not lower the loading flag, so that is done here.
    ++contextGeneration_;
    isLoading.set(false);
}

Task<void> AuthViewModel::submit()
{
    if (email->empty() || password->empty()) {
        errorMessage.set(LocalizedText::resolved("Email and password are required."));
        co_return;
    }
    const std::uint64_t generation = contextGeneration_;
    isLoading.set(true);
    errorMessage.set(std::nullopt);

    const std::optional<std::string> providedLabel = deviceInfoProvider_()->deviceLabel();
    // A missing label and a blank one both end as no label: "  Desk " is sent as "Desk", "   " as
    // nothing.
    std::optional<std::string> label = trimmed(providedLabel.value_or(""));
    if (label->empty()) {
        label.reset();
    }
    // Only the e-mail is trimmed; the password goes out exactly as typed, since spaces may belong
    // to it.
    LoginRequest request(trimmed(*email), *password, std::move(label), appVersionProvider_());

    std::optional<UserSession> session;
    // C++ allows no co_await inside a catch handler, so the exception is kept here and the
    // reporting that must be awaited happens after the block.
    std::exception_ptr failure;
    try {
        session = co_await authUseCase_().login(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    // Stands before both outcomes: a login that returns to an invalidated context is neither
    // persisted, logged nor reported.
    if (generation != contextGeneration_) {
        co_return;
    }
    const std::shared_ptr<Architecture::Logger>& logger = logger_();

    if (session) {
        logger->info([&] { return "Authenticated user: " + session->user().email(); }, {}, submitSource());
        const bool stored = co_await sessionStore_->persistSession(*session);
        if (generation != contextGeneration_) {
            co_return;
        }
        if (stored) {
            // The flush is started on its own and not awaited, so the form finishes without
            // waiting for it.
            Architecture::detail::spawnWith(flushReports(errorReporter_()), &Architecture::mainExecutor(),
                                            Architecture::detail::inheritedLocals(), Architecture::TaskPriority::utility);
            password.set("");
            isLoading.set(false);
            co_return;
        }
        logger->info(persistenceFailure, {}, submitSource());
        ClientErrorReport report(randomUUID(), ClientErrorType::auth, std::string("secure_session_persistence_failed"),
                                 std::string(persistenceFailure), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 std::chrono::system_clock::now());
        // The login itself succeeded, so this report can name the user; the one for a failed login
        // below passes no id.
        co_await errorReporter_()->report(std::move(report), session->user().id());
        if (generation != contextGeneration_) {
            co_return;
        }
        errorMessage.set(LocalizedText::resolved("Unable to save your sign-in securely. Please try again."));
        isLoading.set(false);
        co_return;
    }

    // Reached only when the login threw, so the stored exception is set here.
    const Architecture::AppError error(failure);
    const std::string description = error.description();
    const std::string message = "Authentication failed: " + description;
    logger->info([&] { return message; }, {}, submitSource());
    const std::source_location here = std::source_location::current();
    // The classifier may return no report; the failure is then still logged and shown, just not
    // sent.
    std::optional<ClientErrorReport> report = ClientErrorClassifier::makeReport(
        message, here.file_name(), submitFunction, here.line(), appVersionProvider_(),
        ClientPlatform::resolve(providedLabel), providedLabel, std::nullopt, std::chrono::system_clock::now());
    if (report) {
        co_await errorReporter_()->report(std::move(*report), std::nullopt);
    }
    if (generation != contextGeneration_) {
        co_return;
    }
    errorMessage.set(description);
    isLoading.set(false);
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AuthViewModel, Vantrel::AuthAction>;
