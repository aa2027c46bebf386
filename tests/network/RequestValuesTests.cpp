/*
 * Checks how request descriptions turn into concrete URL requests, and how the values underneath
 * behave: percent encoding, methods, header lists, URL requests and URLs. Small request types
 * return whatever a test puts in their fields; asURLRequest combines them with a base URL, and the
 * result's URL, method, headers and body are inspected. Nothing is sent, so no session is
 * involved. Several tests are tables of input and expected output, where a new case is one more
 * row.
 */
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/request/BodyRequest.h"
#include "network/request/GetRequest.h"
#include "network/request/PercentEncoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace VantrelNetwork;

namespace {

// Each override returns the field of the same purpose, so a test can change one field and build
// again from the same object. An unset optional stands for a request that defines no headers or
// query of its own.
struct TestGet final : GetRequest {
    std::string requestPath;
    std::optional<HTTPHeaders> requestHeaders;
    std::optional<QueryParameters> parameters;
    std::optional<std::vector<URLQueryItem>> items;

    std::string path() const override { return requestPath; }
    std::optional<HTTPHeaders> headers() const override { return requestHeaders; }
    std::optional<QueryParameters> queryParameters() const override { return parameters; }
    std::optional<std::vector<URLQueryItem>> queryItems() const override { return items; }
};

// Goes through the whole of asURLRequest and returns the final URL as text, so one expected string
// covers joining, encoding and query order together. An exception from the build reaches the
// calling test.
std::string urlOf(std::string_view base, std::string path, std::optional<QueryParameters> parameters = std::nullopt,
                  std::optional<std::vector<URLQueryItem>> items = std::nullopt)
{
    TestGet request;
    request.requestPath = std::move(path);
    request.parameters = std::move(parameters);
    request.items = std::move(items);
    return request.asURLRequest(URL(base)).url()->absoluteString();
}

struct Profile {
    std::string userId;
    std::chrono::system_clock::time_point updatedAt;
    std::optional<std::string> note;

    // Keys are given in camel case here; the default encoder writes them in snake case. An unset
    // note leaves its key out of the JSON instead of writing null.
    void encode(JsonWriter& w) const
    {
        w.encode("userId", userId);
        w.encode("updatedAt", updatedAt);
        w.encodeIfPresent("note", note);
    }
};

struct UpdateProfile final : PatchRequest<Profile> {
    std::optional<Profile> value;
    std::optional<HTTPHeaders> requestHeaders;

    std::string path() const override { return "/api/me"; }
    std::optional<HTTPHeaders> headers() const override { return requestHeaders; }
    std::optional<Profile> body() const override { return value; }
};

struct NotANumber {
    // JSON has no form for NaN, so encoding this value has to fail. That makes it a simple way to
    // provoke an encoder error.
    void encode(JsonWriter& w) const { w.encode("value", std::nan("")); }
};

struct BrokenBody final : PostRequest<NotANumber> {
    std::string path() const override { return "/api/x"; }
    std::optional<NotANumber> body() const override { return NotANumber{}; }
};

// Leaves body() to the base class, whose answer is no body.
struct DeleteWithoutBody final : DeleteRequest<Profile> {
    std::string path() const override { return "/api/items/1"; }
};

} // namespace

TEST(RequestFactory, JoinsBaseAndRequestPaths)
{
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"https://host", "api/me", "https://host/api/me"},
        {"https://host/3", "movie/42", "https://host/3/movie/42"},
        {"https://host/3/", "movie/42", "https://host/3/movie/42"},
        {"https://host/3", "/api/me", "https://host/api/me"},
        {"https://host/base", "", "https://host/base/"},
        {"https://host", "", "https://host/"},
        {"https://host:8443/", "api/me", "https://host:8443/api/me"},
        {"https://host", "search/a b", "https://host/search/a%20b"},
        {"https://host", "people/Zoë", "https://host/people/Zo%C3%AB"},
        {"https://host", "files/a%2Fb", "https://host/files/a%2Fb"},
        {"https://host/p#frag", "x", "https://host/p/x#frag"},
        // Dot segments and the base's escapes stay as written; every other part of the base is kept.
        {"https://host/a/b", "../c/./d", "https://host/a/b/../c/./d"},
        {"https://host/a%2Fb/", "c d", "https://host/a%2Fb/c%20d"},
        {"https://user@host:1/p?k#f", "x", "https://user@host:1/p/x?k#f"},
        {"//host/p", "x:y", "//host/p/x:y"},
        {"urn:base", "x", "urn:base/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlOf(c.base, c.path), c.expected) << c.base << " + " << c.path;
    }
}

TEST(RequestFactory, RefusesPathsThatAreMoreThanAPath)
{
    // Refused are a percent sign without two hex digits after it, a "?" or "#" that would open a
    // query or fragment, and a leading double slash, which would be read as a host.
    for (const char* path : {"a%zzb", "ends%", "ends%4", "movie?x=1", "movie#top", "//evil.example/x", "/%"}) {
        TestGet request;
        request.requestPath = path;
        try {
            (void)request.asURLRequest(URL("https://host/3"));
            // Reached only when nothing was thrown. The exception is caught by hand because
            // EXPECT_THROW checks the type but cannot ask isInvalidURL.
            ADD_FAILURE() << path << " was accepted";
        } catch (const NetworkError& error) {
            EXPECT_TRUE(error.isInvalidURL()) << path;
        }
    }
    // A joined path that would read as a host or a scheme.
    for (const auto& [base, path] : {std::pair{"https://host//p", "x"}, std::pair{"urn:a:b", "x"}}) {
        // Here the path alone is acceptable and the join causes the refusal: "//p" with "x" makes
        // "//p/x", and "a:b" with "x" makes "a:b/x".
        TestGet request;
        request.requestPath = path;
        EXPECT_THROW((void)request.asURLRequest(URL(base)), NetworkError) << base << " + " << path;
    }
}

TEST(RequestFactory, BuildsTheQueryInItsFixedOrder)
{
    // The items come first in their given order, then the parameters sorted by name: b and a are
    // passed in that order and come out as "a=1&b=2" after "z=9".
    EXPECT_EQ(urlOf("https://host", "/p", QueryParameters{{"b", "2"}, {"a", "1"}}, std::vector<URLQueryItem>{{"z", "9"}}),
              "https://host/p?z=9&a=1&b=2");
    // A query already on the base stays in front of what the request adds.
    EXPECT_EQ(urlOf("https://host/p?k=v", "p", QueryParameters{{"a", "1"}}), "https://host/p/p?k=v&a=1");
    // Empty lists add nothing and leave the base query alone.
    EXPECT_EQ(urlOf("https://host/p?k=v", "x", QueryParameters{}, std::vector<URLQueryItem>{}), "https://host/p/x?k=v");
    // An empty base query, one ending in "?", and one before a fragment.
    EXPECT_EQ(urlOf("https://host/p?", "x", QueryParameters{{"a", "1"}}), "https://host/p/x?a=1");
    // A query that merely ends in "?" is not empty, so "k?" is kept and joined with "&". The empty
    // query of the previous case gets no separator.
    EXPECT_EQ(urlOf("https://host/p?k?", "x", QueryParameters{{"a", "1"}}), "https://host/p/x?k?&a=1");
    // Additions go into the query, ahead of the base's fragment; appended to the end of the text
    // they would become part of the fragment.
    EXPECT_EQ(urlOf("https://host/p?k=v#f", "x", std::nullopt, std::vector<URLQueryItem>{{"a", "1"}}),
              "https://host/p/x?k=v&a=1#f");
    // A value keeps "+" and spaces apart, and a bare name stays bare.
    EXPECT_EQ(urlOf("https://host", "/p", std::nullopt,
                    std::vector<URLQueryItem>{{"tz", "+02:00"}, {"q", "a b&c=d"}, {"flag", std::nullopt}}),
              "https://host/p?tz=%2B02:00&q=a%20b%26c%3Dd&flag");
}

TEST(PercentEncoding, EachPartKeepsOnlyItsOwnCharacters)
{
    // Every printable ASCII character that is not a letter or digit, and a non-ASCII letter.
    const std::string text = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\u00e9";
    struct Case {
        URLCharacterSet set;
        const char* expected;
    };
    // The sets differ in the characters that act as separators. A path keeps "/" and also "%", so
    // escapes in it survive; a path segment encodes both. A query component encodes "&", "=" and
    // "+" but keeps "/" and "?". The plus sign matters because form decoders read a bare one as a
    // space.
    const Case cases[] = {
        {URLCharacterSet::path, "%20!%22%23$%&'()*+,-./:;%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
        {URLCharacterSet::pathSegment,
         "%20!%22%23$%25%26'()*+,-.%2F:%3B%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
        {URLCharacterSet::queryComponent,
         "%20!%22%23$%25%26'()*%2B,-./:%3B%3C%3D%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentEncoded(text, c.set), c.expected) << static_cast<int>(c.set);
    }
    EXPECT_EQ(percentEncoded("Az09", URLCharacterSet::pathSegment), "Az09");
    std::string out = "a/";
    // Appending must leave the text already in the string alone: only "b c" is encoded, and the
    // earlier "a/" stays.
    appendPercentEncoded(out, "b c", URLCharacterSet::path);
    EXPECT_EQ(out, "a/b%20c");
}

TEST(RequestFactory, SetsMethodTimeOutAndHeaders)
{
    TestGet request;
    request.requestPath = "/api/me";
    // This merge compares names exactly, so the list holds both "Accept" and "accept" until the
    // URL request takes it over.
    request.requestHeaders = HTTPHeaders::defaultJSON().merging({{"accept", "text/plain"}});
    const URLRequest built = request.asURLRequest(URL("https://host"));

    EXPECT_EQ(built.httpMethod(), "GET");
    EXPECT_EQ(built.timeoutInterval(), 60.0);
    EXPECT_EQ(built.cachePolicy(), URLRequestCachePolicy::useProtocolCachePolicy);
    EXPECT_FALSE(built.httpBody().has_value());
    // "Accept" and "accept" collapse into one field.
    ASSERT_TRUE(built.allHTTPHeaderFields().has_value());
    // The two fields are Content-Type and a single Accept. Which of the two Accept values survives
    // is not fixed here, only that one does.
    EXPECT_EQ(built.allHTTPHeaderFields()->size(), 2u);
    EXPECT_TRUE(built.headerValue("ACCEPT").has_value());

    // A request without headers produces an absent field list, not an empty one.
    request.requestHeaders.reset();
    EXPECT_FALSE(request.asURLRequest(URL("https://host")).allHTTPHeaderFields().has_value());
}

TEST(RequestFactory, EncodesTheBodyWithTheDefaultEncoder)
{
    UpdateProfile request;
    // The time point lies 1500 milliseconds after the epoch, which the encoder writes as seconds,
    // 1.5.
    request.value = Profile{"u1", std::chrono::system_clock::time_point(std::chrono::milliseconds(1500)), std::nullopt};
    URLRequest built = request.asURLRequest(URL("https://host"));

    EXPECT_EQ(built.httpMethod(), "PATCH");
    // The keys come out in sorted order: updated_at stands before user_id although encode writes
    // userId first. The unset note does not appear.
    EXPECT_EQ(built.httpBody()->bytes(), R"({"updated_at":1.5,"user_id":"u1"})");
    EXPECT_EQ(built.headerValue("Content-Type"), "application/json");

    // A content type from the request's own headers is kept, whatever its letter case.
    request.requestHeaders = HTTPHeaders{{"content-type", "text/plain"}};
    built = request.asURLRequest(URL("https://host"));
    EXPECT_EQ(built.headerValue("Content-Type"), "text/plain");
    EXPECT_EQ(built.allHTTPHeaderFields()->size(), 1u);

    // The charset suffix shows that the value came from the request's headers, since the encoder
    // alone supplies plain "application/json".
    request.requestHeaders = HTTPHeaders::defaultJSON();
    EXPECT_EQ(request.asURLRequest(URL("https://host")).headerValue("Content-Type"), "application/json; charset=utf-8");
}

TEST(RequestFactory, AbsentBodySendsNothingAndEncoderErrorsPassThrough)
{
    const URLRequest built = DeleteWithoutBody().asURLRequest(URL("https://host"));
    EXPECT_EQ(built.httpMethod(), "DELETE");
    EXPECT_FALSE(built.httpBody().has_value());
    // Content-Type is added along with a body, so a request without one must not carry it.
    EXPECT_FALSE(built.headerValue("Content-Type").has_value());

    // The caller sees the encoder's own exception type, not a NetworkError around it.
    EXPECT_THROW((void)BrokenBody().asURLRequest(URL("https://host")), EncodingError);
}

TEST(HTTPMethod, RawValuesAreExactAndCaseSensitive)
{
    // The enumerator ends in an underscore because delete is a C++ keyword; the raw value has no
    // trace of it.
    EXPECT_EQ(rawValue(HTTPMethod::delete_), "DELETE");
    EXPECT_EQ(httpMethodFromRawValue("PATCH"), HTTPMethod::patch);
    EXPECT_EQ(httpMethodFromRawValue("CONNECT"), HTTPMethod::connect);
    EXPECT_FALSE(httpMethodFromRawValue("get").has_value());
    // The lookup neither trims nor changes letter case, so one trailing space is enough to find
    // nothing.
    EXPECT_FALSE(httpMethodFromRawValue("GET ").has_value());
}

TEST(HTTPHeaders, MergingRules)
{
    const HTTPHeaders receiver{{"Accept", "a"}, {"X-Keep", "k"}};
    // Names that differ only in case count as different here, so both entries stay side by side.
    EXPECT_EQ(receiver.merging({{"accept", "b"}}), (HTTPHeaders{{"Accept", "a"}, {"X-Keep", "k"}, {"accept", "b"}}));
    EXPECT_EQ(receiver.merging({{"Accept", "b"}}), (HTTPHeaders{{"Accept", "b"}, {"X-Keep", "k"}}));
    // The case-insensitive merge replaces the name along with the value: the result is spelled
    // "ACCEPT", as in the argument.
    EXPECT_EQ(receiver.mergingCaseInsensitive({{"ACCEPT", "b"}}), (HTTPHeaders{{"ACCEPT", "b"}, {"X-Keep", "k"}}));
    EXPECT_EQ(receiver, (HTTPHeaders{{"Accept", "a"}, {"X-Keep", "k"}})); // unchanged
}

TEST(URLRequest, RefusesHeadersThatWouldBreakTheMessage)
{
    struct Case {
        // A std::string and not a char pointer, because one row has a NUL in the middle of its
        // value and would otherwise end there.
        std::string name;
        std::string value;
        bool accepted;
    };
    // A CR LF in a value would end the header line and begin another field, and other control
    // characters are refused too, except the tab. A name must be a nonempty HTTP token, which
    // rules out spaces, colons, tabs and non-ASCII bytes. Values may be empty or hold bytes above
    // ASCII.
    const Case cases[] = {
        {"X-Token", "a\r\nInjected: 1", false},
        {"X-Token", std::string("a\0b", 3), false},
        {"X-Token", "a\vb", false},
        {"X-Token", "a\x7f" "b", false},
        {"X-Token", "a\x1b[31m", false},
        {"Bad:Name", "v", false},
        {"Bad Name", "v", false},
        {"Bad\tName", "v", false},
        {"", "v", false},
        {"X-\xC3\xA9", "v", false},
        {"X-Token", "tab\tseparated", true},
        {"X-Title", "caf\xC3\xA9 au lait", true},
        {"X-Empty", "", true},
        {"!#$%&'*+-.^_`|~09azAZ", "v", true},
    };
    for (const Case& c : cases) {
        URLRequest request(URL("https://host/p"));
        if (c.accepted) {
            EXPECT_NO_THROW(request.setHeaderValue(c.name, c.value)) << c.name << ": " << c.value;
        } else {
            EXPECT_THROW(request.setHeaderValue(c.name, c.value), NetworkError) << c.name << ": " << c.value;
            EXPECT_THROW(request.setAllHTTPHeaderFields(HTTPHeaders{{c.name, c.value}}), NetworkError);
            // Neither refused call may leave anything behind, so the request still has no field
            // list at all.
            EXPECT_FALSE(request.allHTTPHeaderFields().has_value());
        }
    }
    URLRequest request(URL("https://host/p"));
    // The method is the first word of the request line, so a space inside it would shift the parts
    // that follow.
    EXPECT_THROW(request.setHTTPMethod("GET /admin"), NetworkError);
    EXPECT_THROW(request.setHTTPMethod(""), NetworkError);
    EXPECT_NO_THROW(request.setHTTPMethod("PROPFIND"));

    TestGet get;
    get.requestPath = "/p";
    get.requestHeaders = HTTPHeaders{{"If-None-Match", "\"v1\"\r\nX: y"}};
    // Headers that a request type returns pass the same check, so the build fails instead of
    // dropping the bad field.
    EXPECT_THROW((void)get.asURLRequest(URL("https://host")), NetworkError);
}

TEST(URLRequest, PropertiesTravelWithCopiesAndAreTyped)
{
    URLRequest request(URL("https://host/p"));
    request.setProperty("key", std::string("value"));
    const URLRequest copy = request;
    // ASSERT stops the test here on a null pointer, before the next line dereferences it.
    ASSERT_NE(copy.property<std::string>("key"), nullptr);
    EXPECT_EQ(*copy.property<std::string>("key"), "value");
    EXPECT_EQ(copy.property<bool>("key"), nullptr); // another type counts as none
    EXPECT_EQ(copy.property<std::string>("other"), nullptr);
}

TEST(URLRequest, ACopyChangedLaterLeavesTheOriginalAsItWas)
{
    // Copies share their fields and properties until one of them changes its own.
    URLRequest original(URL("https://host/p"));
    original.setAllHTTPHeaderFields(HTTPHeaders{{"Accept", "application/json"}, {"X-Kept", "1"}});
    original.setProperty("key", std::string("original"));
    original.setProperty("other", 1);

    URLRequest copy = original;
    // Setting a header finds the existing one whatever its case and takes over the new spelling,
    // so the copy ends with "accept" alone. Removal ignores case as well.
    copy.setHeaderValue("accept", "text/plain");
    copy.removeHeaderValue("X-KEPT");
    copy.setProperty("key", std::string("changed"));
    copy.removeProperty("other");

    EXPECT_EQ(original.allHTTPHeaderFields(), (HTTPHeaders{{"Accept", "application/json"}, {"X-Kept", "1"}}));
    EXPECT_EQ(*original.property<std::string>("key"), "original");
    EXPECT_EQ(*original.property<int>("other"), 1);
    EXPECT_EQ(copy.allHTTPHeaderFields(), (HTTPHeaders{{"accept", "text/plain"}}));
    EXPECT_EQ(*copy.property<std::string>("key"), "changed");
    EXPECT_EQ(copy.property<int>("other"), nullptr);

    // One property taken over from another request: the same value, or none when it has none.
    URLRequest third(URL("https://host/q"));
    third.setProperty("key", copy);
    third.setProperty("other", copy);
    // This compares pointers, not texts: both requests refer to the same stored object after the
    // property is taken over.
    EXPECT_EQ(third.property<std::string>("key"), copy.property<std::string>("key"));
    EXPECT_EQ(third.property<int>("other"), nullptr);
    third.setProperty("other", original);
    EXPECT_EQ(*third.property<int>("other"), 1);
}

TEST(URL, AcceptsOnlyValidReferences)
{
    // Two ways to build a URL: make answers invalid text with an empty optional, while the
    // constructor throws std::invalid_argument.
    EXPECT_FALSE(URL::make("").has_value());
    EXPECT_FALSE(URL::make("https://host/a b").has_value());
    EXPECT_FALSE(URL("https://host:99999999999999999999/").port().has_value()); // no port fits
    // The host keeps its letter case. path() returns the decoded form and percentEncodedPath() the
    // written one, so "%20" is a space only in the first.
    const URL url("https://user@Host:8443/a%20b?q=1#f");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "Host");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a b");
    EXPECT_EQ(url.percentEncodedPath(), "/a%20b");
    EXPECT_EQ(url.percentEncodedQuery(), "q=1");
    EXPECT_EQ(url.percentEncodedFragment(), "f");
    EXPECT_THROW(URL("not a url"), std::invalid_argument);
}
