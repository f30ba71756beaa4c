#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_data.h"

namespace tonesmith::cli::test {

using test_data::kRealDumps;
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) { return test_data::ReadFile(path); }
inline std::string DataPath(const std::string& name) { return test_data::Path(name); }

}  // namespace tonesmith::cli::test
