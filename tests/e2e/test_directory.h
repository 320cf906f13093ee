// A fresh, empty directory for one end-to-end test, under the system's
// temporary directory and named after the test and the process, so
// several checkouts may run their tests at once.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path fresh_test_directory(const std::string& prefix) {
    std::string name = prefix;
    name += std::to_string(getpid());
    name += '_';
    name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}
