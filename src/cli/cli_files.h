#pragma once
// tonesmith-cli info and convert: what an item, library, bank, cache, dump-all or SysEx file
// holds, and one format turned into another, refusing rather than writing something that does
// not fit.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_json.h"
#include "file_formats/file_survey.h"

namespace tonesmith::cli {

// The JSON object info --json prints for `contents` read from `path`.
Json FileContentsToJson(const std::string& path, const FileContents& contents);

// `info FILE [--json]` and `convert IN OUT [--kind K] [--drop-labels]` (arguments with the
// command first); throw CliError for bad input or a bad command line.
int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunConvert(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tonesmith::cli
