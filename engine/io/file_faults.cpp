/*
 * Keeps one planned file failure for other code to ask about: fail() arms a step with an error
 * number, and check() returns that number for the matching step until clear(), another fail() or a
 * static reset. A forced temporary suffix is stored beside it and is used up by the first take.
 */
#include "engine/io/file_faults.h"

#include <optional>
#include <utility>

#include "engine/core/static_reset.h"

namespace engine {
namespace {

struct Faults {
    std::optional<FileStep> step;
    int error = 0;
    std::string tempSuffix;
};

Faults& faults() {
    static Faults f;
    return f;
}

const bool registered = StaticReset::add([] { faults() = Faults{}; });

}  // namespace

void FileFaults::fail(FileStep step, int error) {
    faults().step = step;
    faults().error = error;
}

// Leaves a forced suffix in place.
void FileFaults::clear() {
    faults().step.reset();
    faults().error = 0;
}

int FileFaults::check(FileStep step) {
    const Faults& f = faults();
    // With nothing armed the empty optional equals no step, so the result is 0.
    return f.step == step ? f.error : 0;
}

void FileFaults::forceNextTempSuffix(std::string suffix) { faults().tempSuffix = std::move(suffix); }

std::string FileFaults::takeForcedTempSuffix() { return std::exchange(faults().tempSuffix, {}); }

const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::Open:
            return "open";
        case FileStep::Write:
            return "write";
        case FileStep::ShortWrite:
            return "short write";
        case FileStep::Sync:
            return "sync";
        case FileStep::Rename:
            return "rename";
        case FileStep::Read:
            return "read";
    }
    return "?";
}

}  // namespace engine
