/*
 * Passes pieces from the caller to one writing thread through a single slot, pending_, guarded by
 * mutex_ and hasPending_. write() waits for the slot to be free, run() empties it, and both sides
 * wait on changed_. finish() must come after the last write(), as no thread would take a later
 * piece.
 */
#include "common/platform/BackgroundFileWriter.h"

#include <utility>

namespace velorin {

BackgroundFileWriter::BackgroundFileWriter(const std::filesystem::path& path)
    : out_(path, std::ios::binary | std::ios::trunc), open_(out_.is_open()) {
    if (open_) {
        thread_ = std::thread([this] { run(); });
    }
}

BackgroundFileWriter::~BackgroundFileWriter() {
    finish();
}

void BackgroundFileWriter::write(std::string_view piece) {
    if (!open_ || piece.empty()) {
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !hasPending_; });
    pending_.assign(piece);
    hasPending_ = true;
    changed_.notify_all();
}

bool BackgroundFileWriter::finish() {
    if (!finished_) {
        finished_ = true;
        if (thread_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                done_ = true;
            }
            changed_.notify_all();
            // After the join the thread no longer touches out_ or failed_, so both are used below
            // without the lock.
            thread_.join();
        }
        if (open_) {
            out_.close();
            // Closing flushes buffered bytes, so a full disk may show up only here.
            failed_ = failed_ || !out_;
        }
    }
    return open_ && !failed_;
}

void BackgroundFileWriter::run() {
    std::string writing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return hasPending_ || done_; });
            // The slot is tested before done_ matters, so a piece handed over just before finish()
            // is still written.
            if (!hasPending_) {
                return;
            }
            // Swapping under the lock is brief; the slow disk write then runs unlocked while the
            // caller fills the slot again.
            std::swap(writing, pending_);
            hasPending_ = false;
        }
        changed_.notify_all();
        // After a failure pieces are still taken but dropped, otherwise write() would wait forever
        // for a free slot.
        if (!failed_) {
            out_.write(writing.data(), static_cast<std::streamsize>(writing.size()));
            failed_ = !out_;
        }
    }
}

}  // namespace velorin
