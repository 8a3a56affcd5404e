// Writes a file on a thread of its own while the caller produces the next
// piece: a writer that builds a large file piece by piece does not wait for
// each piece to reach the disk.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace velorin {

class BackgroundFileWriter {
  public:
    // Creates or truncates the file; see isOpen().
    explicit BackgroundFileWriter(const std::filesystem::path& path);
    // Finishes the file if finish() was not called.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    bool isOpen() const { return open_; }
    // Copies the piece and returns once the piece before it is being written.
    void write(std::string_view piece);
    // Waits for the last piece and closes the file. False when the file could
    // not be opened or any piece could not be written.
    bool finish();

  private:
    void run();

    std::ofstream out_;
    bool open_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;  // handed over, not yet taken by the thread
    bool hasPending_ = false;
    bool done_ = false;
    bool failed_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace velorin
