#pragma once
// The recorded dumps in tests/data, read the same way by every test folder.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith::test_data {

// The four edit-program dumps recorded from a module.
inline const char* const kRealDumps[] = {"edit-program-purestereo.syx", "edit-program-raveknave.syx",
                                         "edit-program-antiquepno.syx", "edit-program-4drawrock.syx"};

inline std::string Path(const std::string& file) { return std::string(TONESMITH_TEST_DATA) + "/" + file; }

// Every byte of `path`; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline SysexMessage ReadDump(const std::string& file) { return SysexMessage(ReadFile(Path(file))); }

}  // namespace tonesmith::test_data
