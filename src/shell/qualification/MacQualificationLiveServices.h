#pragma once

#include "platform/CurlURLSession.h"
#include "shell/qualification/MacQualificationServices.h"

namespace Vantrel {

class MacQualificationInput;

/// The self-test's own services, built for one run.
namespace MacQualificationLiveServices {

/// Seconds between data, and for a whole request.
inline constexpr double requestTimeout = 8;
inline constexpr double resourceTimeout = 15;

/// The probe's URL session: redirects are not followed (the redirect answer is the response),
/// a whole transfer takes at most 15 seconds; like every session here it keeps no cookies and
/// no cache.
CurlURLSession::Configuration configuration();

/// The live services for `input`: the keychain round trip on the libsecret store of the
/// service "hvx.Vantrel2.macOS.qualification" (never prompting) with a fresh account; a client
/// for the input's server that sends each request with only "Authorization: Bearer <token>"
/// added (no application headers, no retry, no refresh after a 401, nothing logged, 8 seconds
/// idle); the user repository for "/api/me"; the catalog check; and the invalidation of the
/// session. Fails with `invalidInput`, building nothing, unless the self-test was asked for.
MacQualificationServices make(const MacQualificationInput& input, bool qualificationRequested);

} // namespace MacQualificationLiveServices

} // namespace Vantrel
