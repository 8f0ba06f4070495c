#pragma once
// Shared by the resource suites: a scratch folder that is a search root, and a log recorder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace resource_test {

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// Records every log line while it lives, and puts the previous sink back afterwards.
class LogRecorder {
public:
    LogRecorder() {
        m_previous = engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                m_lines.push_back({level, tag, message});
            });
    }
    ~LogRecorder() { engine::setLogSink(m_previous); }

    const std::vector<LogLine>& lines() const { return m_lines; }
    size_t count(engine::LogLevel level) const {
        size_t n = 0;
        for (const LogLine& line : m_lines) n += line.level == level;
        return n;
    }
    void clear() { m_lines.clear(); }

private:
    engine::LogSink m_previous;
    std::vector<LogLine> m_lines;
};

// A fresh folder per test, removed afterwards; the FileUtils search paths are put back too.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("glintfall-resource-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string()});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string root() const { return m_root.string(); }
    std::string pathOf(const std::string& relative) const { return (m_root / relative).string(); }
    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

private:
    std::filesystem::path m_root;
    std::vector<std::string> m_savedPaths;
};

}  // namespace resource_test
