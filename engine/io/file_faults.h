#pragma once
// A test seam in the file functions: makes one step of a save or a read fail as a full disk, a lost
// device or a denied permission would (tests run as root, so permissions alone cannot).
#include <array>
#include <string>

namespace engine {

enum class FileStep {
    Open,        // creating the temporary file of a save
    Write,       // the first write of a save fails outright
    ShortWrite,  // part of the bytes is written, then the next write fails
    Sync,        // fsync of the temporary file
    Rename,      // the rename over the old file
    Read         // opening or reading a file
};

class FileFaults {
public:
    // The steps a save goes through, in order; profile writers' tests fail each in turn.
    static constexpr std::array<FileStep, 5> kSaveSteps = {
        FileStep::Open, FileStep::Write, FileStep::ShortWrite, FileStep::Sync, FileStep::Rename};

    // Every `step` fails with the errno value `error` until clear(); only one step fails at a time.
    static void fail(FileStep step, int error);
    static void clear();
    // The errno the step must fail with, or 0 (the file functions ask before each step).
    static int check(FileStep step);

    // The next temporary file takes this suffix instead of a random one, to make it meet a stale file.
    static void forceNextTempSuffix(std::string suffix);
    // The forced suffix, once; empty when none is pending.
    static std::string takeForcedTempSuffix();
};

// Fails a step for one scope.
class ScopedFileFault {
public:
    ScopedFileFault(FileStep step, int error) { FileFaults::fail(step, error); }
    ~ScopedFileFault() { FileFaults::clear(); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

const char* fileStepName(FileStep step);

}  // namespace engine
