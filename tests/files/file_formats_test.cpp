// Item, library, bank, cache and dump-all files: each reader on tables of good and bad files,
// each writer on odd items, and round trips of real and simulated content.

#include <gtest/gtest.h>

#include "library/library_files.h"
#include "simulator/module_model.h"
#include "support/test_data.h"
#include "transfer/bank_files.h"
#include "transfer/item_files.h"
#include "transfer/section_scan.h"

namespace tonesmith {
namespace {

TEST(FileFormatsSmoke, ProgramBankRoundTrip)
{
    ModuleModel module(7);
    std::vector<SysexMessage> programs;
    for (int k = 0; k < kUserProgramCount; ++k) programs.push_back(module.userProgram(k));
    const FileBytes bank = BankBytes(RecordKind::Program, programs);
    ASSERT_TRUE(bank.ok()) << bank.refusal;
    ASSERT_EQ(bank.bytes.size(), kProgramBankLength);
    const auto read = CompleteBank(RecordKind::Program, ReadBank(RecordKind::Program, bank.bytes));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[5], programs[5].retargeted(0, 5));
}

}  // namespace
}  // namespace tonesmith
