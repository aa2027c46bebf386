/*
 * Holds the running seek in one shared slot and ends it on a landing, an error answer, a time-out,
 * a newer seek or the end of the load. Whichever comes first empties the slot before it calls
 * `finish`, so a caller resumed there finds that seek gone. Delayed callbacks carry a generation
 * number and do nothing once the slot holds another seek.
 */
#include "platform/playback/PlayerSeeks.h"

#include "platform/playback/CancelIfSet.h"

#include <cmath>
#include <utility>

namespace Vantrel {

namespace {

/// A landing within this many seconds of its target is a success.
constexpr double landingTolerance = 2;

} // namespace

void PlayerSeeks::Operation::install(Architecture::Continuation<bool> waiting)
{
    // The result can come before the caller waits, as when mpv refuses the command inside `start`;
    // the caller is then resumed here at once.
    if (result) {
        waiting.resume(*result);
    } else {
        continuation.emplace(std::move(waiting));
    }
}

void PlayerSeeks::Operation::finish(bool value)
{
    if (result) {
        return;
    }
    result = value;
    cancelIfSet(cancelTimers);
    if (continuation) {
        // Moved out and cleared before the resume, so code that runs in it finds no continuation
        // left to resume twice.
        auto waiting = std::move(*continuation);
        continuation.reset();
        waiting.resume(value);
    }
}

PlayerSeeks::PlayerSeeks(Player player) : player_(std::move(player)) {}

std::shared_ptr<PlayerSeeks::Operation> PlayerSeeks::start(double target, std::chrono::nanoseconds timeout)
{
    if (player_.starting) {
        player_.starting();
    }
    // mpv cannot drop a seek it took: a newer one takes its place inside mpv.
    if (const auto earlier = std::exchange(seek_, nullptr)) {
        earlier->finish(false);
    }
    auto operation = std::make_shared<Operation>();
    operation->generation = ++generation_;
    operation->target = target;
    seek_ = operation;
    const std::uint64_t generation = operation->generation;
    operation->cancelTimers = player_.schedule(timeout, [this, generation] {
        if (seek_ && seek_->generation == generation) {
            std::exchange(seek_, nullptr)->finish(false);
        }
    });
    // Sent last, because a refusal clears the slot and cancels the timer, so both must be set by
    // then.
    send(*operation);
    return operation;
}

void PlayerSeeks::send(Operation& operation)
{
    if (player_.send(operation.target, operation.generation) < 0) {
        if (seek_.get() == &operation) {
            seek_ = nullptr;
        }
        operation.finish(false);
    }
}

void PlayerSeeks::resend()
{
    if (seek_) {
        send(*seek_);
    }
}

void PlayerSeeks::forTrackChange(std::chrono::nanoseconds timeout)
{
    if (seek_ && !seek_->restarted) {
        resend();
        return;
    }
    // Judged before `start`, which would end the seek with false however near it stood: target 40
    // and position 41.5 are 1.5 apart, a success.
    finishWhereItStands();
    start(player_.position(), timeout);
}

void PlayerSeeks::finishWhereItStands()
{
    if (const auto landed = std::exchange(seek_, nullptr)) {
        landed->finish(std::abs(player_.position() - landed->target) <= landingTolerance);
    }
}

void PlayerSeeks::replied(std::uint64_t generation, int error)
{
    if (!seek_ || seek_->generation != generation) {
        return;
    }
    if (error < 0) {
        std::exchange(seek_, nullptr)->finish(false);
    } else {
        seek_->replied = true;
    }
}

void PlayerSeeks::restartedAtTarget()
{
    seek_->restarted = true;
    // The position mpv reports next is where it restarted; should it not change at all, the one
    // it has is.
    const std::uint64_t generation = generation_;
    auto cancelSettle = player_.schedule(std::chrono::milliseconds(300), [this, generation] { land(generation); });
    // The time-out stays armed beside the settle timer, so both cancels are joined for `finish` to
    // call.
    const auto cancelTimeout = std::exchange(seek_->cancelTimers, nullptr);
    seek_->cancelTimers = [cancelTimeout, cancelSettle] {
        if (cancelTimeout) {
            cancelTimeout();
        }
        cancelSettle();
    };
}

void PlayerSeeks::positionReported()
{
    if (seek_ && seek_->restarted) {
        land(generation_);
    }
}

void PlayerSeeks::land(std::uint64_t generation)
{
    if (!seek_ || seek_->generation != generation || !seek_->restarted) {
        return;
    }
    const auto finished = std::exchange(seek_, nullptr);
    finished->finish(std::abs(player_.position() - finished->target) <= landingTolerance);
}

void PlayerSeeks::endLoad()
{
    // The count is not reset between loads, so a late answer cannot match a seek of the next one.
    ++generation_;
    if (const auto running = std::exchange(seek_, nullptr)) {
        running->finish(false);
    }
}

void PlayerSeeks::forget(const std::shared_ptr<Operation>& operation)
{
    // Only empties the slot: the operation gets no result here, and its timer, if it still fires,
    // finds no matching generation.
    if (seek_ == operation) {
        seek_ = nullptr;
    }
}

} // namespace Vantrel
