/*
 * Translates a failed libcurl transfer into a URL-loading error code with one stateless switch.
 * CurlURLSession consults it only after ruling out its own reasons for stopping a transfer, such
 * as a sink's error or an exceeded body bound.
 */
#include "platform/CurlErrorMapping.h"

#include <curl/curl.h>

#include <cerrno>

namespace Vantrel {

using Code = VantrelNetwork::URLError::Code;

Code urlErrorCodeForCurlResult(int curlCode, long osErrno) noexcept
{
    // Meant for failures only: CURLE_OK has no case and would come out as unknown.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return Code::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        // No route out of this machine at all reads as being offline, not as a refusing host.
        if (osErrno == ENETUNREACH || osErrno == ENETDOWN) {
            return Code::notConnectedToInternet;
        }
        // A refused connection (ECONNREFUSED) ends here, as does an error number of 0.
        return Code::cannotConnectToHost;
    // These count as a connection that broke during the exchange, HTTP/2 and HTTP/3 protocol
    // errors included.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return Code::networkConnectionLost;
    // The peer's certificate was rejected, kept apart from the TLS setup and handshake failures
    // below.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Code::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_QUIC_CONNECT_ERROR:
        return Code::secureConnectionFailed;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Code::unsupportedURL;
    case CURLE_URL_MALFORMAT:
        return Code::badURL;
    case CURLE_TOO_MANY_REDIRECTS:
        return Code::httpTooManyRedirects;
    case CURLE_BAD_CONTENT_ENCODING:
        return Code::cannotDecodeContentData;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_DOWNLOAD_RESUME:
    case CURLE_RANGE_ERROR:
        return Code::badServerResponse;
    // The session's stop at a 303 answer gives this result too, but is handled before the mapping
    // is asked.
    case CURLE_ABORTED_BY_CALLBACK:
        return Code::cancelled;
    // Takes results without a case, such as CURLE_OUT_OF_MEMORY, and codes a newer libcurl may
    // add.
    default:
        return Code::unknown;
    }
}

} // namespace Vantrel
