/*
 * Checks that a resumable transfer writes its body to a partial file, hashes it on the way, and
 * can go on from that file and a small record after a failure. Most tests cut a transfer short,
 * take the record out of its error, run a second job on the same two paths and compare file,
 * digest and requests with what the server holds. The later ones replace the transport, count the
 * pauses a sink asks for and hold back the thread that hashes, so that a slow worker is met on
 * purpose. There the worker must be held before the transfer starts and let go before its result
 * is awaited.
 */
#include "client/downloads/OfflineTransferError.h"
#include "client/downloads/ResumableFileTransfer.h"
#include "client/support/SHA256.h"
#include "network/core/URLError.h"
#include "support/FileServingFixture.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel {
namespace ResumableFileTransferTests {

using Architecture::blockingWait;
using Testing::FileServingFixture;
using Testing::readFileBytes;

constexpr std::size_t fileSize = 3 << 20;

/// The body of a file whose every byte depends on its place, so that bytes hashed out of order
/// or twice give another digest.
std::string generatedContent(std::size_t size)
{
    std::string content(size, '\0');
    // The start must not be zero: shifts and xors of zero stay zero, and the body would be nothing
    // but zero bytes.
    std::uint32_t state = 2463534242u;
    for (char& byte : content) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return content;
}

/// A transport over `content`, as libcurl's is to the sink: each answer on a thread of its own,
/// the head first, then the body in pieces of the given sizes (round and round, the last cut to
/// what is left), from the offset of "Range: bytes=<n>-" with a 206. With `pausable` it gives the
/// sink a flow and holds a paused piece until resumed, then hands it again; without, the sink
/// takes every byte. An answer fails as a lost connection once `failAfter` body bytes went.
class PieceSession final : public VantrelNetwork::URLSession {
public:
    PieceSession(std::string content, std::vector<std::size_t> pieces, bool pausable)
        : content_(std::move(content)), pieces_(std::move(pieces)), pausable_(pausable)
    {
    }
    // The threads read this object's content and sizes, so they are joined before the members go.
    // Destroying a std::thread that is still joinable would also end the program.
    ~PieceSession() override
    {
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    /// Between transfers only.
    void failAfter(std::optional<std::size_t> bytes) { failAfter_ = bytes; }

    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest&) override
    {
        // The co_return below is not reached, but it makes this a coroutine, so the error goes
        // into the task instead of out of the call.
        throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::unsupportedURL, "streamed only");
        co_return VantrelNetwork::TransportResponse{};
    }

    Architecture::Task<VantrelNetwork::TransportResponse> streamData(const VantrelNetwork::URLRequest& request,
                                                                     std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override
    {
        std::size_t offset = 0;
        // "bytes=1234567-" gives 1234567, as stoull stops at the dash. Without the header the
        // offset stays 0 and the answer is a 200 with the whole body.
        if (const auto range = request.headerValue("Range")) {
            offset = std::stoull(range->substr(std::string_view("bytes=").size()));
        }
        const std::optional<VantrelNetwork::URL> url = request.url();
        co_return co_await Architecture::withContinuation<VantrelNetwork::TransportResponse>(
            [&](Architecture::Continuation<VantrelNetwork::TransportResponse> done) {
                // The thread gets copies: once it resumes the continuation, the coroutine and its
                // locals may be gone while serve is still returning. The copied shared pointer
                // also keeps the sink alive for the reference that serve works with.
                threads_.emplace_back([this, url, offset, sink, done] { serve(url, offset, *sink, done); });
            });
    }

private:
    // Carries a pause and its resume between the sink and the serving thread. The resume may come
    // from another thread, even before the serving thread has begun to wait, so it is kept as a
    // flag and not only signalled.
    class Flow final : public VantrelNetwork::ResponseBodyFlow {
    public:
        void pause() override
        {
            std::lock_guard lock(mutex_);
            paused_ = true;
        }
        void resume() override
        {
            std::lock_guard lock(mutex_);
            // A resume with no pause pending is dropped. If it were remembered, the next pause
            // would end at once.
            if (paused_) {
                resumed_ = true;
                changed_.notify_all();
            }
        }
        /// After the sink's call: whether it paused; if so, once it was resumed.
        bool waitIfPaused()
        {
            std::unique_lock lock(mutex_);
            if (!paused_) {
                return false;
            }
            // The limit turns a resume that never comes into a failed test instead of a hang. The
            // piece is then handed over again all the same.
            EXPECT_TRUE(changed_.wait_for(lock, std::chrono::seconds(20), [this] { return resumed_; }));
            // Both flags are cleared under one lock, so the same flow can be paused again at the
            // next piece.
            paused_ = resumed_ = false;
            return true;
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool paused_ = false;
        bool resumed_ = false;
    };

    // Gives one answer from start to end on its own thread: flow, head, then body. Each way out
    // resumes the continuation exactly once, either with the sink's error, with the lost
    // connection or with the finished response.
    void serve(std::optional<VantrelNetwork::URL> url, std::size_t offset, VantrelNetwork::ResponseBodySink& sink,
               const Architecture::Continuation<VantrelNetwork::TransportResponse>& done)
    {
        auto flow = pausable_ ? std::make_shared<Flow>() : nullptr;
        if (flow) {
            sink.attachFlow(flow);
        }
        VantrelNetwork::HTTPHeaders headers;
        headers["ETag"] = "\"pieces\"";
        // Only what is left counts. For a body of 11534339 bytes continued at 1234567 the length
        // is 10299772 and the range reads "bytes 1234567-11534338/11534339", whose end is
        // inclusive.
        headers["Content-Length"] = std::to_string(content_.size() - offset);
        if (offset > 0) {
            headers["Content-Range"] =
                "bytes " + std::to_string(offset) + "-" + std::to_string(content_.size() - 1) + "/" + std::to_string(content_.size());
        }
        auto head = std::make_shared<VantrelNetwork::HTTPURLResponse>(url, offset > 0 ? 206 : 200, std::move(headers));
        if (std::exception_ptr failure = sink.receiveHead(*head)) {
            done.resumeThrowing(failure);
            return;
        }
        std::size_t sent = 0;
        // `at` is the place in the whole content, while `sent` counts this answer's bytes only.
        // They differ once an answer starts at an offset, and the failure limit is measured
        // against `sent`.
        for (std::size_t at = offset, next = 0; at < content_.size();) {
            std::size_t size = std::min(pieces_[next % pieces_.size()], content_.size() - at);
            // Cuts the piece so that the failure falls on the exact byte. With pieces of 16384,
            // 999 and 300001 and a limit of 1234567, eleven pieces make 969535 bytes and the
            // twelfth is cut to 265032.
            if (failAfter_ && sent + size > *failAfter_) {
                size = *failAfter_ - sent;
            }
            // The size is 0 when the limit is 0: the answer then fails after its head without the
            // sink seeing an empty piece.
            if (size > 0) {
                if (std::exception_ptr failure = sink.receiveBody(std::string_view(content_).substr(at, size))) {
                    done.resumeThrowing(failure);
                    return;
                }
                // On a pause nothing is advanced, so the sink gets the whole piece a second time.
                // It must not have kept part of it at the first call, or those bytes would be in
                // the file twice.
                if (flow && flow->waitIfPaused()) {
                    continue; // the same piece again
                }
            }
            at += size;
            sent += size;
            ++next;
            // Checked after the piece was taken, so the sink holds exactly the limit's number of
            // bytes when the connection is lost.
            if (failAfter_ && sent == *failAfter_) {
                done.resumeThrowing(VantrelNetwork::URLError(VantrelNetwork::URLError::Code::networkConnectionLost, "dropped"));
                return;
            }
        }
        // The response's own body stays empty, since the sink has already received every byte.
        done.resume(VantrelNetwork::TransportResponse{{}, head});
    }

    const std::string content_;
    const std::vector<std::size_t> pieces_;
    const bool pausable_;
    // Read by the serving thread without a lock, which is why it may change only while no answer
    // is running.
    std::optional<std::size_t> failAfter_;
    std::vector<std::thread> threads_;
};

/// How many pauses the sinks have asked for, and a wait for the next one.
class PauseCount {
public:
    // Called on whichever thread the sink pauses from, while the test's thread waits in
    // waitBeyond.
    void add()
    {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    int count() const
    {
        std::lock_guard lock(mutex_);
        return count_;
    }
    /// Whether more than `seen` pauses were asked for within 10 s.
    bool waitBeyond(int seen) const
    {
        std::unique_lock lock(mutex_);
        // The condition looks at the count, not at the signal, so a pause that came before the
        // wait began is seen as well. With `seen` at 0 the first pause is enough.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ > seen; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int count_ = 0;
};

/// Hands each transfer on to `inner`, counting the pauses its sink asks for.
class PauseCountingSession final : public VantrelNetwork::URLSession {
public:
    explicit PauseCountingSession(std::shared_ptr<VantrelNetwork::URLSession> inner) : inner_(std::move(inner)) {}

    int pauses() const { return pauses_->count(); }
    bool waitForPauseBeyond(int seen) const { return pauses_->waitBeyond(seen); }

    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        return inner_->data(request);
    }
    Architecture::Task<VantrelNetwork::TransportResponse> streamData(const VantrelNetwork::URLRequest& request,
                                                                     std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override
    {
        // A flow is handed to a sink, so the sink is wrapped first and wraps the flow when it
        // arrives. Head and body pass through unchanged. A session that attaches no flow leaves
        // the count at 0.
        return inner_->streamData(request, std::make_shared<Sink>(std::move(sink), pauses_));
    }

private:
    class Flow final : public VantrelNetwork::ResponseBodyFlow {
    public:
        Flow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> inner, std::shared_ptr<PauseCount> pauses)
            : inner_(std::move(inner)), pauses_(std::move(pauses))
        {
        }
        void pause() override
        {
            // Pauses first and counts afterwards: whoever is woken by the count can rely on the
            // pause having been passed on.
            inner_->pause();
            pauses_->add();
        }
        void resume() override { inner_->resume(); }

    private:
        const std::shared_ptr<VantrelNetwork::ResponseBodyFlow> inner_;
        const std::shared_ptr<PauseCount> pauses_;
    };

    class Sink final : public VantrelNetwork::ResponseBodySink {
    public:
        Sink(std::shared_ptr<VantrelNetwork::ResponseBodySink> inner, std::shared_ptr<PauseCount> pauses)
            : inner_(std::move(inner)), pauses_(std::move(pauses))
        {
        }
        void attachFlow(std::shared_ptr<VantrelNetwork::ResponseBodyFlow> flow) override
        {
            inner_->attachFlow(std::make_shared<Flow>(std::move(flow), pauses_));
        }
        std::exception_ptr receiveHead(const VantrelNetwork::HTTPURLResponse& head) override { return inner_->receiveHead(head); }
        std::exception_ptr receiveBody(std::string_view bytes) override { return inner_->receiveBody(bytes); }

    private:
        const std::shared_ptr<VantrelNetwork::ResponseBodySink> inner_;
        const std::shared_ptr<PauseCount> pauses_;
    };

    const std::shared_ptr<VantrelNetwork::URLSession> inner_;
    // Shared with each wrapped sink and flow, so that one still held by a transfer can count after
    // this session is gone.
    const std::shared_ptr<PauseCount> pauses_ = std::make_shared<PauseCount>();
};

/// The digest's worker, held back: its jobs run on a thread of its own, one at a time, none while
/// held. Never destroyed (a worker may reach it as a transfer ends).
class HeldDigestExecutor final : public Architecture::Executor {
public:
    static HeldDigestExecutor& shared()
    {
        // Made on first use and left on the heap, so its detached thread can use the members until
        // the process ends.
        static auto* executor = new HeldDigestExecutor;
        return *executor;
    }

    // Takes jobs while held as well; they wait in order until the hold is lifted.
    void enqueue(Architecture::Job job) override
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        changed_.notify_all();
    }
    // Keeps further jobs from starting. One that is already running goes on to its end.
    void hold(bool held)
    {
        std::lock_guard lock(mutex_);
        held_ = held;
        changed_.notify_all();
    }

private:
    HeldDigestExecutor()
    {
        std::thread([this] {
            while (true) {
                Architecture::Job job;
                {
                    std::unique_lock lock(mutex_);
                    // Both conditions are needed: lifting the hold with nothing queued must not
                    // take from an empty queue, and a new job must not run during a hold.
                    changed_.wait(lock, [this] { return !held_ && !jobs_.empty(); });
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                // Runs outside the lock, so that a job may enqueue another one and hold() need not
                // wait for a long job.
                job();
            }
        }).detach();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Architecture::Job> jobs_;
    bool held_ = false;
};

/// Runs a transfer whose digest worker is held until the transfer has paused for it (at most
/// 10 s), then let go: the sink bounds what waits for the worker, which resumes it.
ResumableFileTransfer::Outcome runWithWorkerBehind(ResumableFileTransfer::Job job, const PauseCountingSession& counted)
{
    // Set on this function's own copy; the caller's job keeps the executor it had.
    job.digestExecutor = &HeldDigestExecutor::shared();
    // Held before the transfer starts, so that no block is hashed before the pause has been seen.
    HeldDigestExecutor::shared().hold(true);
    const auto transfer = Architecture::spawnDetached(ResumableFileTransfer::run(std::move(job)));
    // Counts from 0, so the session passed in must not have seen a pause yet. If none comes, the
    // test is marked as failed but goes on, so that the worker is let go and the transfer can end.
    EXPECT_TRUE(counted.waitForPauseBeyond(0));
    HeldDigestExecutor::shared().hold(false);
    return blockingWait(transfer.value());
}

class ResumableFileTransferTest : public ::testing::Test {
protected:
    // Each job uses the same partial and record paths, so a second one finds what the first left.
    // Whether it continues is decided by `resumeFrom`; without a record it starts from byte 0.
    ResumableFileTransfer::Job job(std::optional<DownloadResumeRecord> resumeFrom = std::nullopt)
    {
        ResumableFileTransfer::Job job;
        job.session = session;
        job.request = VantrelNetwork::URLRequest(VantrelNetwork::URL(fixture.url()));
        job.request.setTimeoutInterval(5);
        job.partialFile = folder.path() / "x.part";
        job.recordFile = folder.path() / "x.resume";
        job.resumeFrom = std::move(resumeFrom);
        return job;
    }

    /// Runs a transfer that must fail; its error.
    static std::exception_ptr failing(ResumableFileTransfer::Job job) { return failing(ResumableFileTransfer::run(std::move(job))); }
    // Catches everything, because the errors are of different types and callers look at them
    // through errorInfo and resumeDataOf. A transfer that succeeds gives null and a failed test.
    static std::exception_ptr failing(Architecture::Task<ResumableFileTransfer::Outcome> transfer)
    {
        try {
            blockingWait(std::move(transfer));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the transfer did not fail";
        return nullptr;
    }

    /// A first transfer cut after `bytes`; the record its error carried.
    DownloadResumeRecord interruptedAfter(std::size_t bytes)
    {
        // The cut is lifted again after the failure, so the caller's next transfer can run to the
        // end.
        fixture.dropAfter(bytes);
        const std::exception_ptr error = failing(job());
        fixture.dropAfter(std::nullopt);
        const auto resumeData = OfflineTransferError::resumeDataOf(error);
        EXPECT_TRUE(resumeData);
        const auto record = resumeData ? DownloadResumeRecord::decoded(*resumeData) : std::nullopt;
        EXPECT_TRUE(record);
        // The record on disk must be byte for byte the one in the error, since a later process has
        // only the file.
        EXPECT_EQ(readFileBytes(folder.path() / "x.resume"), resumeData.value_or(""));
        // This function returns a value, so it cannot use ASSERT. A missing record is reported
        // above and replaced by an empty one.
        return record.value_or(DownloadResumeRecord{});
    }

    FileServingFixture fixture{fileSize};
    Testing::ScratchFolder folder;
    std::shared_ptr<VantrelNetwork::URLSession> session =
        Testing::makeLoopbackTransferSession(OfflineDownloadURLSession::configuration(std::nullopt));
};

TEST_F(ResumableFileTransferTest, AWholeTransferStreamsTheBodyToThePartialFileAndRecordsItsValidator)
{
    std::int64_t lastTotal = 0;
    std::int64_t expected = 0;
    auto whole = job();
    // Called while the transfer runs. The captured locals stay valid because blockingWait returns
    // only once it has ended.
    whole.progress = [&](std::int64_t, std::int64_t total, std::int64_t all) {
        lastTotal = total;
        expected = all;
    };
    const auto outcome = blockingWait(ResumableFileTransfer::run(std::move(whole)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
    // Hashed while it was written: the check needs no second pass.
    EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(expected, static_cast<std::int64_t>(fileSize));
    ASSERT_TRUE(outcome.record);
    EXPECT_EQ(outcome.record->entityTag, fixture.entityTag());
    EXPECT_EQ(outcome.record->totalLength, static_cast<std::int64_t>(fileSize));
    // No content coding is asked for, no credential or URL text is recorded.
    const auto request = fixture.server().requests().back();
    EXPECT_FALSE(request.hasHeader("Accept-Encoding"));
    const std::string record = readFileBytes(folder.path() / "x.resume");
    EXPECT_EQ(record.find("127.0.0.1"), std::string::npos);
    // The mask leaves the nine permission bits, which must be 0600: nobody but the owner may read
    // or write the record.
    EXPECT_EQ(std::filesystem::status(folder.path() / "x.resume").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ResumableFileTransferTest, ContinuingAfterADroppedConnectionInEachServerMode)
{
    struct Case {
        const char* name;
        FileServingFixture::Mode mode;
        bool changesFile;
        int status;              // of the continuing answer
        bool endsWithWholeFile;  // else: no partial and no record are left
    };
    // Each case has the same cut at 1 MiB and differs in how the server answers the request for
    // the rest. A 200 has to replace the kept bytes, while a 206 is added behind them.
    const Case cases[] = {
        {"206 appended", FileServingFixture::Mode::ranges, false, 206, true},
        {"range ignored: 200 from byte 0", FileServingFixture::Mode::rangeIgnored, false, 200, true},
        {"changed file: If-Range fails, 200", FileServingFixture::Mode::ranges, true, 200, true},
        {"416 handed back", FileServingFixture::Mode::unsatisfiable, false, 416, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so that the size measured below comes from this case's
        // cut alone.
        std::filesystem::remove(folder.path() / "x.part");
        const DownloadResumeRecord record = interruptedAfter(1 << 20);
        const auto partial = std::filesystem::file_size(folder.path() / "x.part");
        EXPECT_GT(partial, 0u);
        // Only an upper bound: the server drops the connection after 1 MiB, and fewer bytes may
        // have reached the file by then.
        EXPECT_LE(partial, 1u << 20);
        fixture.setMode(c.mode);
        // Changed after the record was made, so the validator sent in If-Range no longer matches
        // and the server answers with the whole new file.
        if (c.changesFile) {
            fixture.changeContent();
        }
        const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
        const auto request = fixture.server().requests().back();
        // The offset is the size of the file on disk, so the next byte written follows directly on
        // the last one kept.
        EXPECT_EQ(request.header("Range"), "bytes=" + std::to_string(partial) + "-");
        EXPECT_EQ(request.header("If-Range"), record.entityTag.value_or(""));
        const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(outcome.response.get());
        ASSERT_TRUE(http);
        EXPECT_EQ(http->statusCode(), c.status);
        if (c.endsWithWholeFile) {
            EXPECT_TRUE(outcome.bodyInPartialFile);
            EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
            // The bytes kept from before are hashed too (or dropped with them on a 200).
            EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
        } else {
            // A 416 is an outcome and not an error, but its body is not the file, and nothing is
            // kept to continue from.
            EXPECT_FALSE(outcome.bodyInPartialFile);
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.part"));
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));
        }
        // Back to plain ranges, because the next case starts with a fresh interrupted transfer.
        fixture.setMode(FileServingFixture::Mode::ranges);
    }
}

TEST_F(ResumableFileTransferTest, AContinuedTransfersDigestIsTheWholeFilesAsItIsOnDisk)
{
    // The kept bytes are hashed from the disk, not assumed to be the server's: a partial damaged
    // while the transfer was away gets the digest of what the file holds, which its check fails.
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    ASSERT_GT(std::filesystem::file_size(folder.path() / "x.part"), 1000u);
    {
        // Opened for reading and writing, as opening for output alone would empty the file.
        std::fstream partial(folder.path() / "x.part", std::ios::binary | std::ios::in | std::ios::out);
        partial.seekp(1000);
        // An xor with a value other than zero changes the byte whatever it was, so the damage is
        // certain.
        partial.put(static_cast<char>(fixture.content()[1000] ^ 0x55));
    }
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
    ASSERT_TRUE(outcome.bodyInPartialFile);
    const std::string onDisk = readFileBytes(folder.path() / "x.part");
    EXPECT_EQ(onDisk.size(), fileSize);
    // The transfer ends normally with the right size and the wrong content; only the digest tells
    // them apart.
    EXPECT_NE(sha256Hex(onDisk), sha256Hex(fixture.content()));
    EXPECT_EQ(outcome.sha256, sha256Hex(onDisk));
}

TEST_F(ResumableFileTransferTest, ARangeThatDoesNotContinueThePartialFailsAndRemovesBothFiles)
{
    DownloadResumeRecord record = interruptedAfter(1 << 20);
    // The record now says 3145729 bytes while the server's range names 3145728, so the two cannot
    // be the same file.
    record.totalLength += 1; // the server's Content-Range names another total
    const std::exception_ptr error = failing(job(record));
    EXPECT_EQ(Architecture::errorInfo(error).code, OfflineTransferError::badServerResponseCode);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.part"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));
}

TEST_F(ResumableFileTransferTest, ARecordOfAnotherAddressStartsAgainAndAMissingPartialFailsBeforeAnythingIsSent)
{
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    DownloadResumeRecord foreign = record;
    // Nothing else in the record is changed, so the missing Range header below can only come from
    // the address.
    foreign.sourceURLDigest = std::string(64, '0');
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(foreign)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));

    // Counted before the partial is removed, so that an equal count afterwards shows the transfer
    // failed without asking the server.
    const std::size_t requests = fixture.server().requests().size();
    std::filesystem::remove(folder.path() / "x.part");
    EXPECT_EQ(Architecture::errorInfo(failing(job(record))).code, OfflineTransferError::fileDoesNotExistCode);
    EXPECT_EQ(fixture.server().requests().size(), requests);
}

TEST_F(ResumableFileTransferTest, APartialThatHoldsTheRecordedTotalIsWholeWithoutARequest)
{
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    // The temporary stream is closed at the end of this statement, so the whole body is in the
    // file before the transfer looks at its size.
    std::ofstream(folder.path() / "x.part", std::ios::binary | std::ios::trunc) << fixture.content();
    const std::size_t requests = fixture.server().requests().size();
    const auto outcome = blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    const auto* http = dynamic_cast<const VantrelNetwork::HTTPURLResponse*>(outcome.response.get());
    ASSERT_TRUE(http);
    // No answer was received in this run: the status and length are made up from what is known, so
    // that callers can treat the outcome like a finished download.
    EXPECT_EQ(http->statusCode(), 200);
    EXPECT_EQ(http->headerValue("Content-Length"), std::to_string(fileSize));
    EXPECT_EQ(fixture.server().requests().size(), requests);

    // One byte more than the total: not this file; it starts again.
    std::ofstream(folder.path() / "x.part", std::ios::binary | std::ios::app) << 'x';
    // With 3145729 bytes the partial is longer than the recorded total, and no range could
    // continue it.
    blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_FALSE(fixture.server().requests().back().hasHeader("Range"));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, ARangeEndingBeforeTheTotalIsContinuedUntilTheFileIsWhole)
{
    // Also when the first answer announced no length: the range's total counts.
    DownloadResumeRecord record = interruptedAfter(1 << 20);
    // Stands for an unknown length, so the total has to come from the answer's Content-Range.
    record.totalLength = -1;
    fixture.shortenRanges(512 << 10);
    std::int64_t expected = 0;
    auto continuing = job(record);
    continuing.progress = [&](std::int64_t, std::int64_t, std::int64_t all) { expected = all; };
    const auto outcome = blockingWait(ResumableFileTransfer::run(std::move(continuing)));
    EXPECT_TRUE(outcome.bodyInPartialFile);
    // The progress callback must get the total learned from the range, not the unknown one in the
    // record.
    EXPECT_EQ(expected, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
    EXPECT_EQ(outcome.sha256, sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, AStallTimesOutWithResumeBytesAndTheNextTransferFinishes)
{
    fixture.holdAfter(512 << 10);
    auto stalled = job();
    // Shorter than the usual 5 s only to keep the test quick. The later transfer makes its own job
    // and has the full time again.
    stalled.request.setTimeoutInterval(0.5);
    const std::exception_ptr error = failing(std::move(stalled));
    // Lifted before the second transfer, which would otherwise stall at the same place.
    fixture.release();
    EXPECT_EQ(Architecture::errorInfo(error).code, static_cast<std::int64_t>(VantrelNetwork::URLError::Code::timedOut));
    const auto record = DownloadResumeRecord::decoded(OfflineTransferError::resumeDataOf(error).value_or(""));
    ASSERT_TRUE(record);
    blockingWait(ResumableFileTransfer::run(job(record)));
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, WithoutAValidatorNothingIsRecordedOrContinued)
{
    // With neither an entity tag nor a modification date there is nothing to put in If-Range, so a
    // changed file could not be told from the old one.
    fixture.setValidators(false, false);
    fixture.dropAfter(1 << 20);
    const std::exception_ptr error = failing(job());
    EXPECT_FALSE(OfflineTransferError::resumeDataOf(error));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.resume"));

    // Last-Modified alone is a validator.
    fixture.setValidators(false, true);
    const DownloadResumeRecord record = interruptedAfter(1 << 20);
    EXPECT_FALSE(record.entityTag);
    EXPECT_TRUE(record.lastModified);
    blockingWait(ResumableFileTransfer::run(job(record)));
    // Without an entity tag the recorded date takes its place in If-Range, exactly as the server
    // sent it.
    EXPECT_EQ(fixture.server().requests().back().header("If-Range"), *record.lastModified);
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(fixture.content()));
}

TEST_F(ResumableFileTransferTest, AFailedWriteFailsWithTheFileSystemsError)
{
    auto full = job();
    // On Linux every write to this device fails with ENOSPC, which stands in for a full disk.
    full.partialFile = "/dev/full";
    // No record is written, so the error can come only from the partial file.
    full.recordFile.reset();
    try {
        blockingWait(ResumableFileTransfer::run(std::move(full)));
        FAIL() << "the write did not fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
    }
}

TEST_F(ResumableFileTransferTest, TheDigestIsTheFilesWhateverThePiecesAndAcrossAFailureAndItsResume)
{
    // The worker hashes blocks of 1 MiB; 11 MiB and 3 bytes is no whole number of them.
    const std::string content = generatedContent((std::size_t(11) << 20) + 3);
    constexpr std::size_t mebibyte = std::size_t(1) << 20;
    struct Case {
        const char* name;
        std::vector<std::size_t> pieces;
        bool pausable;
        /// The first answer fails there (a lost connection); the next one continues the partial.
        std::optional<std::size_t> failAfter;
    };
    // The sizes place the ends of pieces before, on and after the ends of blocks. In the third
    // case 1 MiB - 1 and 1 fill the first block exactly, the next piece fills the second, and the
    // one after it runs one byte past the third. The last case breaks off 17 bytes into the fourth
    // block, so its resume starts in the middle of one.
    const Case cases[] = {
        {"libcurl's 16 KiB pieces", {16 << 10}, true, std::nullopt},
        {"small and odd pieces", {1, 7, 4093, 16 << 10, 65537}, true, std::nullopt},
        {"pieces around a block's end", {mebibyte - 1, 1, mebibyte, mebibyte + 1, 3}, true, std::nullopt},
        {"pieces of several blocks", {5 * mebibyte + 1, 3 * mebibyte, 1}, true, std::nullopt},
        {"the whole body in one piece, without a flow", {content.size()}, false, std::nullopt},
        {"failed at an odd offset, then continued", {16 << 10, 999, 300001}, true, 1234567},
        {"failed past several blocks, then continued", {mebibyte + 1, 16 << 10}, true, 3 * mebibyte + 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.path() / "x.part");
        // New for each case: runWithWorkerBehind waits for the first pause and needs a count that
        // starts at 0.
        auto pieces = std::make_shared<PieceSession>(content, c.pieces, c.pausable);
        auto counted = std::make_shared<PauseCountingSession>(pieces);
        auto transfer = job();
        transfer.session = counted;
        if (c.failAfter) {
            pieces->failAfter(c.failAfter);
            // Passes a copy, so the same job can be run again below with its record added.
            const std::exception_ptr error = failing(transfer);
            // Safe to change here, as the serving thread does not read the limit again once it has
            // reported the failure.
            pieces->failAfter(std::nullopt);
            EXPECT_EQ(Architecture::errorInfo(error).code,
                      static_cast<std::int64_t>(VantrelNetwork::URLError::Code::networkConnectionLost));
            // Every byte taken is in the file, and a digest only comes with a finished file.
            EXPECT_EQ(readFileBytes(folder.path() / "x.part"), content.substr(0, *c.failAfter));
            transfer.resumeFrom = DownloadResumeRecord::decoded(OfflineTransferError::resumeDataOf(error).value_or(""));
            ASSERT_TRUE(transfer.resumeFrom);
        }
        // Without a flow the sink has no way to pause, and a held worker would be waited for in
        // vain; that case runs without the hold.
        const auto outcome = c.pausable ? runWithWorkerBehind(transfer, *counted)
                                        : blockingWait(ResumableFileTransfer::run(transfer));
        ASSERT_TRUE(outcome.bodyInPartialFile);
        EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(content));
        EXPECT_EQ(outcome.sha256, sha256Hex(content));
    }
}

TEST_F(ResumableFileTransferTest, AWorkerFallingBehindPausesLibcurlsTransferWhichEndsWithTheFilesDigestOrCancelled)
{
    // libcurl's thread receives and writes, the worker's hashes, the pause and the resume cross
    // between them (the case ThreadSanitizer watches).
    FileServingFixture large{std::size_t(12) << 20};
    const auto counted = std::make_shared<PauseCountingSession>(session);
    auto transfer = job();
    transfer.session = counted;
    transfer.request = VantrelNetwork::URLRequest(VantrelNetwork::URL(large.url()));
    // Longer than the 10 s for which the worker may be held, so the hold itself should not look
    // like a stalled connection.
    transfer.request.setTimeoutInterval(20);
    const auto outcome = runWithWorkerBehind(transfer, *counted);
    EXPECT_EQ(sha256Hex(readFileBytes(folder.path() / "x.part")), sha256Hex(large.content()));
    EXPECT_EQ(outcome.sha256, sha256Hex(large.content()));

    // Cancelled while it waits for the worker: it ends only once the worker has let go of its
    // blocks, as a cancellation carrying its resume bytes.
    std::filesystem::remove(folder.path() / "x.part");
    // The first run set the executor on its own copy, so it has to be set here again.
    transfer.digestExecutor = &HeldDigestExecutor::shared();
    HeldDigestExecutor::shared().hold(true);
    // The session is the same as before and its count goes on, so the wait must be for a pause
    // beyond those of the first run.
    const int pausesBefore = counted->pauses();
    const auto cancelled = Architecture::spawnDetached(ResumableFileTransfer::run(transfer));
    EXPECT_TRUE(counted->waitForPauseBeyond(pausesBefore));
    cancelled.cancel();
    // Let go only after the cancellation, and before the result is awaited: the transfer waits for
    // the worker, and the wait below would not return during a hold.
    HeldDigestExecutor::shared().hold(false);
    const std::exception_ptr error = failing(cancelled.value());
    EXPECT_EQ(Architecture::errorInfo(error).code, static_cast<std::int64_t>(VantrelNetwork::URLError::Code::cancelled));
    // A cancelled transfer can be continued just like one that lost its connection.
    EXPECT_TRUE(OfflineTransferError::resumeDataOf(error));
}

TEST(DownloadResumeRecordTest, ReadsOnlyWhatItWrites)
{
    DownloadResumeRecord record;
    record.entityTag = "\"e\"";
    record.totalLength = 10;
    record.sourceURLDigest = "d";
    // Encoding and decoding must give back an equal record, first without a partial file name and
    // then with one.
    EXPECT_EQ(DownloadResumeRecord::decoded(record.encoded()), record);
    record.partialFileName = "VantrelDownload-x.tmp";
    EXPECT_EQ(DownloadResumeRecord::decoded(record.encoded()), record);
    // Beside text that is not a JSON object, these are another version, a record with no validator
    // to continue by, and partial file names that are paths instead of plain names.
    const char* refused[] = {
        "", "not json", "[]", R"({"version":2,"entityTag":"e","totalLength":1,"sourceURLDigest":"d"})",
        R"({"version":1,"totalLength":1,"sourceURLDigest":"d"})",
        R"({"version":1,"entityTag":"e","totalLength":1,"sourceURLDigest":"d","partialFileName":"../x"})",
        R"({"version":1,"entityTag":"e","totalLength":1,"sourceURLDigest":"d","partialFileName":".."})",
    };
    for (const char* bytes : refused) {
        // The text is added to the message, since the loop alone would not show which record was
        // accepted.
        EXPECT_FALSE(DownloadResumeRecord::decoded(bytes)) << bytes;
    }
}

} // namespace ResumableFileTransferTests
} // namespace Vantrel
