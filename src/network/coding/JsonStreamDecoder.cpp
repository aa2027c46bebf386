#include "network/coding/JsonStreamDecoder.h"

#include "network/coding/CodingError.h"
#include "network/coding/JsonContext.h"
#include "network/coding/JsonTape.h"

#include <array>
#include <memory_resource>

namespace VantrelNetwork {

namespace detail {

void readDocumentIn(JsonDecodingContext& context, const std::function<void(const JsonReader&)>& body)
{
    body(JsonReader(context.tape->tokens.data(), &context));
}

} // namespace detail

namespace {

/// The memory of the names and tables a stream keeps: given out from one growing arena and never
/// taken back until everything goes at once. The blocks the arena holds are counted, so that the
/// stream knows when to let them go.
class StreamKeptMemory final : public std::pmr::memory_resource {
public:
    /// The bytes of the blocks held.
    std::size_t bytes() const noexcept { return blocks_.bytes; }
    void release() noexcept { arena_.release(); }

private:
    struct CountedBlocks final : std::pmr::memory_resource {
        std::size_t bytes = 0;
        void* do_allocate(std::size_t size, std::size_t alignment) override
        {
            void* block = std::pmr::new_delete_resource()->allocate(size, alignment);
            bytes += size;
            return block;
        }
        void do_deallocate(void* block, std::size_t size, std::size_t alignment) override
        {
            std::pmr::new_delete_resource()->deallocate(block, size, alignment);
            bytes -= size;
        }
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override { return arena_.allocate(bytes, alignment); }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    CountedBlocks blocks_;
    std::pmr::monotonic_buffer_resource arena_{4096, &blocks_};
};

// As `JSONDecoder` parses.
constexpr std::size_t streamDocumentMaximumDepth = 256;

} // namespace

struct JsonStreamDecoder::State {
    State(KeyDecodingStrategy keyDecodingStrategy, DateDecodingStrategy dateDecodingStrategy, KeyConversion keyConversion)
        : keyDecodingStrategy(keyDecodingStrategy), dateDecodingStrategy(std::move(dateDecodingStrategy)),
          keyConversion(keyConversion)
    {
        tape.arena = &documentArena;
    }

    /// The context for the next document: the one kept, whose tables let go of the objects of
    /// the document before (their tokens mean other values now), or a new one.
    detail::JsonDecodingContext& nextContext()
    {
        if (!context) {
            const auto table = [this](std::size_t) { return detail::ConvertedKeys(&kept); };
            const auto tables = [&table]<std::size_t... Index>(std::index_sequence<Index...>) {
                return std::array<detail::ConvertedKeys, sizeof...(Index)>{table(Index)...};
            };
            context.reset(new detail::JsonDecodingContext{
                &tape,
                keyDecodingStrategy,
                &dateDecodingStrategy,
                std::pmr::deque<detail::JsonPathNode>(std::pmr::new_delete_resource()),
                tables(std::make_index_sequence<detail::JsonDecodingContext::tablesPerDepth *
                                                detail::JsonDecodingContext::depths>()),
                {},
                0,
                keyConversion,
                detail::KeyNames(&kept, detail::JsonDecodingContext::keyConversionFor(keyDecodingStrategy, keyConversion),
                                 true)});
        }
        for (detail::ConvertedKeys& table : context->convertedKeys) {
            table.forgetObject();
        }
        context->decodedElementBytes = 0;
        return *context;
    }

    /// What one document leaves: its paths and texts go; the tape's memory stays unless it grew
    /// past its bound, the names and tables unless they did.
    void endDocument() noexcept
    {
        if (context) {
            context->nodes.clear();
        }
        clearTape();
        documentArena.release();
        if (kept.bytes() > maximumKeptKeyBytes) {
            forgetNames();
        }
    }

    /// After a failure: nothing of the stream's past is trusted.
    void forget() noexcept
    {
        forgetNames();
        clearTape();
        documentArena.release();
    }

    void forgetNames() noexcept
    {
        context.reset();
        kept.release();
    }

    void clearTape() noexcept
    {
        if (tapeBytes() > maximumKeptTapeBytes) {
            std::pmr::vector<detail::JsonToken>(std::pmr::new_delete_resource()).swap(tape.tokens);
            std::pmr::vector<std::uint32_t>(std::pmr::new_delete_resource()).swap(tape.entries);
        } else {
            tape.tokens.clear();
            tape.entries.clear();
        }
    }

    std::size_t tapeBytes() const noexcept
    {
        return tape.tokens.capacity() * sizeof(detail::JsonToken) + tape.entries.capacity() * sizeof(std::uint32_t);
    }

    const KeyDecodingStrategy keyDecodingStrategy;
    const DateDecodingStrategy dateDecodingStrategy;
    const KeyConversion keyConversion;
    StreamKeptMemory kept;
    // Refers to `kept`, `tape` and `dateDecodingStrategy`.
    std::unique_ptr<detail::JsonDecodingContext> context;
    detail::JsonTape tape{std::pmr::new_delete_resource()};
    // The texts of the document being decoded that could not stay in its input.
    alignas(std::max_align_t) std::byte documentBuffer[2048];
    std::pmr::monotonic_buffer_resource documentArena{documentBuffer, sizeof documentBuffer};
};

JsonStreamDecoder::JsonStreamDecoder(JSONDecoder decoder)
    : state_(std::make_unique<State>(decoder.keyDecodingStrategy_, std::move(decoder.dateDecodingStrategy_),
                                     decoder.keyConversion_))
{
}

JsonStreamDecoder::~JsonStreamDecoder() = default;
JsonStreamDecoder::JsonStreamDecoder(JsonStreamDecoder&&) noexcept = default;
JsonStreamDecoder& JsonStreamDecoder::operator=(JsonStreamDecoder&&) noexcept = default;

std::size_t JsonStreamDecoder::keptBytes() const noexcept
{
    return sizeof(State) + (state_->context ? sizeof(detail::JsonDecodingContext) : 0) + state_->kept.bytes() +
           state_->tapeBytes();
}

void JsonStreamDecoder::withRootReader(std::string_view json, const std::function<void(const JsonReader&)>& body)
{
    State& state = *state_;
    try {
        state.clearTape();
        if (!detail::parseJsonTape(json, streamDocumentMaximumDepth, state.tape)) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, "", "The given data was not valid JSON.");
        }
        detail::readDocumentIn(state.nextContext(), body);
    } catch (...) {
        state.forget();
        throw;
    }
    state.endDocument();
}

} // namespace VantrelNetwork
