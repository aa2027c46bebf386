#include "architecture/runtime/BlockingWait.h"
#include "network/client/NetworkClient.h"
#include "network/coding/CodingError.h"
#include "network/request/GetRequest.h"

#include <gtest/gtest.h>

using namespace VantrelNetwork;

namespace {

struct Movie {
    std::string title;
    static Movie decode(const JsonReader& r) { return Movie{r.decode<std::string>("title")}; }
};

struct FetchMovie final : GetRequest {
    explicit FetchMovie(std::string id = "1") : id(std::move(id)) {}
    std::string id;
    std::string path() const override { return "/api/movies/" + id; }
};

/// Answers every request with a fixed body; reads the body through the caller's reader
/// unless told not to (as a wrapper that forgets it would).
class FixedClient final : public NetworkClient {
public:
    FixedClient(std::string body, bool readsBody) : body_(std::move(body)), readsBody_(readsBody) {}

    Architecture::Task<NetworkResponse> sendRequest(const URLRequestConvertible& request,
                                                    ResponseBodyReader readBody) override
    {
        lastURL = request.asURLRequest(URL("https://host")).url()->absoluteString();
        NetworkResponse answer{Data(body_), std::make_shared<HTTPURLResponse>(std::nullopt, 200)};
        if (readsBody_) {
            ++reads;
            readBody(answer.data);
        }
        co_return answer;
    }

    std::string lastURL;
    int reads = 0;

private:
    std::string body_;
    bool readsBody_;
};

} // namespace

TEST(NetworkClient, SendDecodesTheAnswerInsideTheExchange)
{
    FixedClient client(R"({"title":"Heat"})", true);
    // The request value is a temporary: send keeps its own copy for the whole exchange.
    const Movie movie = Architecture::blockingWait(client.send<Movie>(FetchMovie("42"), JSONDecoder()));
    EXPECT_EQ(movie.title, "Heat");
    EXPECT_EQ(client.reads, 1);
    EXPECT_EQ(client.lastURL, "https://host/api/movies/42");

    EXPECT_EQ(Architecture::blockingWait(client.send<Data>(FetchMovie{}, JSONDecoder())).bytes(), R"({"title":"Heat"})");
    EXPECT_EQ(Architecture::blockingWait(client.send<EmptyResponse>(FetchMovie{}, JSONDecoder())), EmptyResponse());
}

TEST(NetworkClient, ADecodingFailureIsANetworkDecodingError)
{
    FixedClient client(R"({"name":"Heat"})", true);
    try {
        (void)Architecture::blockingWait(client.send<Movie>(FetchMovie{}, JSONDecoder()));
        ADD_FAILURE() << "decoded";
    } catch (const NetworkError& error) {
        ASSERT_TRUE(error.isDecoding());
        EXPECT_THROW(std::rethrow_exception(error.wrappedError()), DecodingError);
    }
}

TEST(NetworkClient, AClientThatDoesNotReadTheBodyStillGetsItDecoded)
{
    FixedClient client(R"({"title":"Ronin"})", false);
    EXPECT_EQ(Architecture::blockingWait(client.send<Movie>(FetchMovie{}, JSONDecoder())).title, "Ronin");
}
