/*
 * Exercises a bounded read from a file descriptor, with pipes standing in for standard input. A
 * read ends in one of three ways: end of input within the byte limit, a limit or argument refused
 * as invalidInput, or a timeout or I/O failure. Whether the write end is still open decides what
 * the reader can see, so the order of writing, closing and reading matters in each test.
 */
#include "shell/qualification/MacQualificationStandardInput.h"

#include "shell/qualification/MacQualificationFailure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace Vantrel {
namespace {

using Code = MacQualificationFailure::Code;
namespace StandardInput = MacQualificationStandardInput;

/// A pipe whose ends close with the value.
struct Pipe {
    // A value of -1 marks an end as closed, which lets a test close it early and the destructor
    // run afterwards without closing it twice.
    int readEnd = -1;
    int writeEnd = -1;
    Pipe()
    {
        int ends[2];
        // A constructor cannot use the ASSERT macros, since they return from the function.
        // O_CLOEXEC keeps a child process from inheriting the write end and thereby holding back
        // end of input.
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe()
    {
        closeReading();
        closeWriting();
    }
    // The whole text must go out in one call. The largest text here is 8193 bytes, which fits a
    // Linux pipe's usual 64 KiB buffer, so writing before anyone reads does not block.
    void write(const std::string& bytes) const { ASSERT_EQ(::write(writeEnd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void closeWriting()
    {
        if (writeEnd >= 0) {
            ::close(writeEnd);
            // Once closed, the number may be handed out again, and a second close would hit an
            // unrelated descriptor.
            writeEnd = -1;
        }
    }
    void closeReading()
    {
        if (readEnd >= 0) {
            ::close(readEnd);
            readEnd = -1;
        }
    }
};

// Runs a read that is expected to fail and returns its failure for comparison. Exceptions of other
// types are not caught and fail the test by themselves.
MacQualificationFailure failureOf(int descriptor, double timeout, std::size_t maximumBytes)
{
    try {
        (void)StandardInput::read(descriptor, timeout, maximumBytes);
    } catch (const MacQualificationFailure& failure) {
        return failure;
    }
    // ADD_FAILURE does not leave the function, so a value must still be returned. The tests here
    // do not expect the unexpected code, so the comparison fails as well.
    ADD_FAILURE() << "the read succeeded";
    return MacQualificationFailure(Code::unexpected);
}

TEST(QualificationStandardInputTest, ReadsToTheEndWithinTheLimit)
{
    Pipe empty;
    // Closing before the read gives an immediate end of input, which is a valid empty text and no
    // failure.
    empty.closeWriting();
    EXPECT_EQ(StandardInput::read(empty.readEnd, 1, 8192), "");

    // Exactly the limit, in pieces larger than one read.
    Pipe full;
    const std::string bytes(8192, 'a');
    full.write(bytes);
    full.closeWriting();
    EXPECT_EQ(StandardInput::read(full.readEnd, 1, 8192), bytes);

    // Input arriving in pieces over time.
    Pipe slow;
    // The pause leaves the pipe empty but open, so the reader must keep waiting after the first
    // piece. Closing is what ends the read, long before its 5 seconds are up.
    std::thread writer([&slow] {
        slow.write("{\"a\":");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        slow.write("1}");
        slow.closeWriting();
    });
    EXPECT_EQ(StandardInput::read(slow.readEnd, 5, 8192), "{\"a\":1}");
    // Destroying a thread that is still joinable would terminate the process.
    writer.join();
}

TEST(QualificationStandardInputTest, OneByteOverTheLimitFailsWhileTheWriterStillHoldsThePipe)
{
    Pipe pipe;
    // The write end stays open, so the reader cannot wait for the end of input before judging the
    // length; byte 8193 itself has to trigger the failure.
    pipe.write(std::string(8193, 'a'));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(pipe.readEnd, 5, 8192), MacQualificationFailure(Code::invalidInput));
    // Two seconds is well short of the 5 second timeout, which shows that the read did not sit out
    // its deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    Pipe small;
    small.write("abcd");
    small.closeWriting();
    EXPECT_EQ(failureOf(small.readEnd, 1, 3), MacQualificationFailure(Code::invalidInput));
}

TEST(QualificationStandardInputTest, TimesOutEvenAfterPartialInput)
{
    Pipe silent;
    EXPECT_EQ(failureOf(silent.readEnd, 0.3, 8192), MacQualificationFailure(Code::inputTimeout));

    Pipe partial;
    partial.write("{\"accessToken\":");
    const auto started = std::chrono::steady_clock::now();
    // Bytes already received do not turn a timeout into a shorter result; the partial text is
    // given up.
    EXPECT_EQ(failureOf(partial.readEnd, 0.3, 8192), MacQualificationFailure(Code::inputTimeout));
    // The bound sits 10 ms below the 0.3 s timeout to allow for rounding in the wait.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(290));
}

TEST(QualificationStandardInputTest, RefusesArgumentsOutsideTheirLimitsAndReportsBadDescriptors)
{
    Pipe pipe;
    // With the write end closed, wrongly accepted arguments would read an empty text at once and
    // be reported by failureOf() instead of hanging.
    pipe.closeWriting();
    // The rows step just outside the accepted ranges: a descriptor of at least 0, a timeout above
    // 0 and up to 30 seconds, and 1 to 8192 bytes. NaN has its own row because ordered comparisons
    // with it are false, so a plain range check can let it slip through.
    const struct {
        int descriptor;
        double timeout;
        std::size_t maximumBytes;
    } refused[] = {
        {-1, 1, 8192},
        {pipe.readEnd, 0, 8192},
        {pipe.readEnd, -1, 8192},
        {pipe.readEnd, 30.5, 8192},
        {pipe.readEnd, std::numeric_limits<double>::infinity(), 8192},
        {pipe.readEnd, std::numeric_limits<double>::quiet_NaN(), 8192},
        {pipe.readEnd, 1, 0},
        {pipe.readEnd, 1, 8193},
    };
    for (const auto& arguments : refused) {
        EXPECT_EQ(failureOf(arguments.descriptor, arguments.timeout, arguments.maximumBytes),
                  MacQualificationFailure(Code::invalidInput))
            << arguments.descriptor << " " << arguments.timeout << " " << arguments.maximumBytes;
    }
    // The limits themselves are accepted: 30 seconds is the longest timeout and 1 byte the
    // smallest maximum.
    EXPECT_EQ(StandardInput::read(pipe.readEnd, 30, 1), "");

    // A descriptor that is not open reports itself invalid: no error number.
    const int unopened = 4000;
    // Guards the assumption that nothing in the test process has this number open.
    ASSERT_EQ(::fcntl(unopened, F_GETFD), -1);
    EXPECT_EQ(failureOf(unopened, 1, 8192), MacQualificationFailure(Code::inputIO));

    // A failed read carries its error number.
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    // Opening a directory for reading succeeds and reading from it fails with EISDIR, so the
    // number must come from the read itself.
    EXPECT_EQ(failureOf(directory, 1, 8192), MacQualificationFailure(Code::inputIO, EISDIR));
    ::close(directory);
}

} // namespace
} // namespace Vantrel
