/*
 * Checks, row by row, which URLError code urlErrorCodeForCurlResult gives for a curl result and
 * the system errno passed with it.
 */
#include "platform/CurlErrorMapping.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Code = VantrelNetwork::URLError::Code;

TEST(CurlErrorMapping, MapsTransferFailuresToURLErrorCodes)
{
    struct Case {
        CURLcode curl;
        // Tells apart failures that share a curl result: CURLE_COULDNT_CONNECT with ECONNREFUSED
        // means the host refused, but with ENETUNREACH or ENETDOWN it means there is no network.
        // Rows with 0 pass no system error.
        long osErrno;
        Code expected;
    };
    const Case cases[] = {
        {CURLE_OPERATION_TIMEDOUT, 0, Code::timedOut},
        {CURLE_COULDNT_RESOLVE_HOST, 0, Code::cannotFindHost},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, Code::cannotConnectToHost},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, Code::notConnectedToInternet},
        {CURLE_COULDNT_CONNECT, ENETDOWN, Code::notConnectedToInternet},
        {CURLE_RECV_ERROR, ECONNRESET, Code::networkConnectionLost},
        {CURLE_SEND_ERROR, EPIPE, Code::networkConnectionLost},
        {CURLE_GOT_NOTHING, 0, Code::networkConnectionLost},
        {CURLE_PARTIAL_FILE, 0, Code::networkConnectionLost},
        {CURLE_SSL_CONNECT_ERROR, 0, Code::secureConnectionFailed},
        {CURLE_PEER_FAILED_VERIFICATION, 0, Code::serverCertificateUntrusted},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, Code::unsupportedURL},
        {CURLE_URL_MALFORMAT, 0, Code::badURL},
        {CURLE_TOO_MANY_REDIRECTS, 0, Code::httpTooManyRedirects},
        {CURLE_BAD_CONTENT_ENCODING, 0, Code::cannotDecodeContentData},
        {CURLE_WEIRD_SERVER_REPLY, 0, Code::badServerResponse},
        {CURLE_ABORTED_BY_CALLBACK, 0, Code::cancelled},
        {CURLE_OUT_OF_MEMORY, 0, Code::unknown},
    };
    for (const Case& c : cases) {
        // The message prints the errno beside curl's text, because the three CURLE_COULDNT_CONNECT
        // rows would otherwise look the same in a failure.
        EXPECT_EQ(Vantrel::urlErrorCodeForCurlResult(c.curl, c.osErrno), c.expected)
            << curl_easy_strerror(c.curl) << " errno " << c.osErrno;
    }
}

} // namespace
