#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tonesmith::cli::test {

inline const char* const kRealDumps[] = {"edit-program-purestereo.syx", "edit-program-raveknave.syx",
                                         "edit-program-antiquepno.syx", "edit-program-4drawrock.syx"};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string DataPath(const std::string& name) { return std::string(TONESMITH_TEST_DATA) + "/" + name; }

}  // namespace tonesmith::cli::test
