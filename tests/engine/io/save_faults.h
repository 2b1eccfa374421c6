#pragma once
// The check every profile writer's tests make: a save that fails at any step (open, write, short write,
// sync, rename) reports failure and leaves the previous file byte for byte, with no temporary file left.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/io/file_faults.h"
#include "engine/io/file_io.h"

namespace engine::testing_io {

// file must hold the previous save; save() must try to replace it with something else.
inline void expectFailedSavesKeepFile(const std::filesystem::path& file, const std::function<bool()>& save) {
    const std::optional<std::string> before = readFile(file);
    ASSERT_TRUE(before.has_value()) << file;
    const int errors[] = {EACCES, EIO, ENOSPC, EIO, EXDEV};
    static_assert(std::size(errors) == FileFaults::kSaveSteps.size());
    for (std::size_t i = 0; i < FileFaults::kSaveSteps.size(); ++i) {
        const FileStep step = FileFaults::kSaveSteps[i];
        SCOPED_TRACE(fileStepName(step));
        {
            ScopedFileFault fault(step, errors[i]);
            EXPECT_FALSE(save());
        }
        EXPECT_EQ(readFile(file), before);
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

}  // namespace engine::testing_io
