#include "engine/base/FileRead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// The limit holds for what is there: a file one byte past it is refused whole, one at it is read whole.
TEST(FileReadTest, AFilePastTheLimitIsRefused) {
    const fs::path file = fs::temp_directory_path() / ("file-read-test-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << std::string(100, 'x');
    engine::FileReadError error;
    EXPECT_EQ(engine::readWholeFile(file, error, 100).value_or(""), std::string(100, 'x'));
    EXPECT_FALSE(engine::readWholeFile(file, error, 99));
    EXPECT_EQ(error.reason, "larger than 99 bytes");
    EXPECT_FALSE(error.missing());
    fs::remove(file);
    EXPECT_FALSE(engine::readWholeFile(file, error));
    EXPECT_TRUE(error.missing());
}
