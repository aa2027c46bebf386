#pragma once

// The one place where a failure of the HTTP client becomes the application's error.

#include "architecture/core/AppError.h"
#include "network/core/NetworkError.h"

#include <exception>

namespace Vantrel {

/// The application error of a network failure. Never fails.
///
/// - `badStatus` and `api` with 404: `notFound`; `badStatus` otherwise: `network` "HTTP <code>".
/// - `api` with 400: `validation` with the server's reason and, when it lists fields, their
///   messages sorted ("Invalid input (displayName: is too long; email: is taken)"); any other
///   status: `network` with the reason, or "HTTP <code>" when the reason is blank.
/// - `transport`, `decoding` and `interceptor` let a wrapped `AppError` through unchanged;
///   an offline transport failure gets the offline text, a JSON decoding failure a readable
///   account of where it failed, anything else its own description (as `network`).
/// - `invalidURL`, `retryLimitReached`: `network` with a fixed text; `unknown`: `unknown`.
Architecture::AppError appError(const VantrelNetwork::NetworkError& error);

/// Declares the mapping above as the `AppError` conversion of `NetworkError`, so that
/// `AppError(error)` applies it anywhere in the application. The HTTP library knows nothing
/// of the application's error; the application declares this once at start-up (repeated
/// calls do nothing).
void declareNetworkErrorConversion();

/// Any failure as an application error: a `NetworkError` by the mapping above, everything
/// else by `AppError`'s own conversion. Declares the conversion if nobody has yet.
Architecture::AppError convertToAppError(const std::exception_ptr& error);

/// Whether an application error stands for a missing or rejected sign-in: only a `network`
/// error whose text mentions 401, unauthorized, unauthenticated, not authenticated, or a
/// missing access token, a missing refresh token or an invalid refresh token (any letter case).
bool isAuthenticationFailure(const Architecture::AppError& error);

} // namespace Vantrel
