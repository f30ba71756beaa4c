/*
 * Carries out the info and convert commands. Each reads its input through ReadFileBytes under the
 * kMaxInputBytes limit and hands the bytes to InspectBytes. info then prints the records and
 * problems, as text or as JSON through FileContentsToJson; convert passes them to ConvertContents
 * and writes what that returns. Both commands share a small option parser that skips the command
 * word at args[0]. Both set errno to zero before their final write, so CheckWritten reports only
 * an error raised by that write, and every failure surfaces as a CliError carrying its exit
 * status.
 */
#include "cli/cli_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>

#include "file_formats/file_records.h"

namespace tonesmith::cli {

namespace {

// positional keeps the order the arguments were given; values and flags are keyed by the option
// exactly as typed, so a repeated valued option keeps its last value.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
};

Arguments Parse(const std::vector<std::string>& args, std::initializer_list<const char*> valued,
                std::initializer_list<const char*> flagged)
{
    auto in = [](std::initializer_list<const char*> list, const std::string& s) {
        for (const char* item : list)
            if (s == item) return true;
        return false;
    };
    Arguments parsed;
    // Starts at 1 because args[0] is the command word. Any argument longer than one character that
    // starts with '-' is taken as an option, so a lone "-" is positional and "-5" is an unknown
    // option; the word after a valued option becomes its value even when it starts with '-'.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() > 1 && arg[0] == '-') {
            if (in(flagged, arg)) {
                parsed.flags[arg] = true;
            } else if (in(valued, arg)) {
                if (i + 1 >= args.size()) throw CliError(arg + " needs a value", kExitUsage);
                parsed.values[arg] = args[++i];
            } else {
                throw CliError("unknown option " + arg, kExitUsage);
            }
        } else {
            parsed.positional.push_back(arg);
        }
    }
    return parsed;
}

void CheckWritten(std::ostream& out)
{
    if (out) return;
    // errno is read at once, before building the message can change it; callers clear it before
    // writing, so zero here means the stream failed without a system error and no reason is
    // appended.
    const int error = errno;
    throw CliError(std::string("cannot write the output") + (error ? std::string(" (") + std::strerror(error) + ")" : ""));
}

FileContents Inspect(const std::string& path)
{
    FileRead file = ReadFileBytes(path, kMaxInputBytes);
    if (!file.problem.empty()) throw CliError(path + ": " + file.problem);
    return InspectBytes(path, file.bytes);
}

bool SameFile(const std::string& a, const std::string& b)
{
    // With the error_code overload nothing throws, and a path that does not exist yields false, so
    // a target that is not there yet never counts as the input.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

Json FileContentsToJson(const std::string& path, const FileContents& contents)
{
    Json records = Json::array();
    // "index" counts once through the file; a dump-all's sections each number their own records.
    for (std::size_t position = 0; position < contents.records.size(); ++position) {
        const FileRecord& r = contents.records[position];
        Json record = {{"index", position},
                       {"section_index", r.index},
                       {"offset", r.offset},
                       {"kind", std::string(KindName(r.kind))}};
        if (r.kind != RecordKind::Sound) {
            record["opcode"] = r.message.opcode();
            record["number"] = r.message.number();
        }
        if (r.kind == RecordKind::Program || r.kind == RecordKind::Mix)
            record["name"] = Latin1ToUtf8(RecordName(r));
        if (!r.label.empty()) record["label"] = LabelShown(r.label);
        records.push_back(std::move(record));
    }
    Json problems = Json::array();
    for (const FileProblem& p : contents.problems) {
        Json problem = {{"offset", p.offset}};
        if (p.index) problem["index"] = *p.index;
        problem["text"] = p.text;
        problems.push_back(std::move(problem));
    }
    Json object = {{"file", path}, {"format", contents.format}};
    // A missing kind becomes JSON null, so the key is present either way.
    object["kind"] = contents.kind ? Json(std::string(KindName(*contents.kind))) : Json(nullptr);
    object["count"] = contents.records.size();
    object["records"] = std::move(records);
    object["problems"] = std::move(problems);
    return object;
}

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Arguments parsed = Parse(args, {}, {"--json"});
    if (parsed.positional.size() != 1) throw CliError("info needs exactly one FILE", kExitUsage);
    const std::string& path = parsed.positional[0];
    const FileContents contents = Inspect(path);
    errno = 0;
    if (parsed.flags.count("--json")) {
        // Paths are the file system's bytes; what is not UTF-8 is shown replaced.
        out << JsonText(FileContentsToJson(path, contents), 2) << "\n";
    } else {
        out << path << ": " << contents.format << ", " << CountSummary(contents) << "\n";
        for (std::size_t position = 0; position < contents.records.size(); ++position)
            out << DescribeRecord(contents.records[position], position) << "\n";
        for (const FileProblem& p : contents.problems) err << path << ": offset " << p.offset << ": " << p.text << "\n";
    }
    out << std::flush;
    CheckWritten(out);
    // Status 1 reports problems found in the file even when everything was printed.
    return contents.problems.empty() ? kExitOk : kExitFailure;
}

int RunConvert(const std::vector<std::string>& args, std::ostream& out)
{
    const Arguments parsed = Parse(args, {"--kind"}, {"--drop-labels"});
    if (parsed.positional.size() != 2) throw CliError("convert needs IN and OUT", kExitUsage);
    ConvertOptions options;
    options.dropLabels = parsed.flags.count("--drop-labels") > 0;
    if (auto kind = parsed.values.find("--kind"); kind != parsed.values.end()) {
        options.kind = KindFromWord(kind->second);
        if (!options.kind)
            throw CliError("--kind: \"" + kind->second + "\" is none of program, mix, effects, sound, global",
                           kExitUsage);
    }
    const std::string& in = parsed.positional[0];
    const std::string& target = parsed.positional[1];
    // Checked before the input is read, so convert never overwrites its own input.
    if (SameFile(in, target))
        throw CliError("convert: " + target + " is the input file itself; write to another file", kExitUsage);
    const FileContents contents = Inspect(in);
    const FileBytes file = ConvertContents(contents, target, options);
    if (!file.ok()) throw CliError(in + ": " + file.refusal + "; " + target + " not written");
    if (const std::string error = WriteFileBytes(target, file); !error.empty()) throw CliError(error);
    errno = 0;
    out << "wrote " << file.bytes.size() << " bytes to " << target << "\n" << std::flush;
    CheckWritten(out);
    return kExitOk;
}

}  // namespace tonesmith::cli
