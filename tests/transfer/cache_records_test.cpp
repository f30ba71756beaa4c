// Cache records: a whole bank file, or its section of a dump-all file in any order.

#include <gtest/gtest.h>

#include <QByteArray>

#include "transfer/cache_records.h"
#include "transfer/bank_rig.h"

namespace tonesmith {
namespace {

// ReadCacheRecords takes bytes as a vector, so each test file is copied into one.
std::vector<std::uint8_t> Bytes(const QByteArray& a) { return std::vector<std::uint8_t>(a.begin(), a.end()); }

// Four made banks with their own opcode, record count, record size and fill: programs 128 × 408,
// mixes 100 × 166, effects 128 × 83 and one global record of 31 bytes. Joined, they form dump-all
// files in any order.
TEST(CacheRecords, WholeFilesAndSections)
{
    const QByteArray p = test::MadeBank(0x00, 128, 408, 1);
    const QByteArray m = test::MadeBank(0x0E, 100, 166, 2);
    const QByteArray e = test::MadeBank(0x06, 128, 83, 3);
    const QByteArray g = test::MadeBank(0x0A, 1, 31, 4);
    struct Case {
        const char* name;
        QByteArray file;
        CacheSection section;
        std::size_t size;
        int count;
        std::optional<QByteArray> expected;
    };
    // A whole file or its section of a dump-all gives the records. A file one record short, an
    // empty file, a dump-all whose mixes are replaced by 200 effects records, or one with record 5
    // overwritten by 408 bytes of 1 gives none.
    const Case cases[] = {
        {"programs whole", p, CacheSection::Programs, 408, 128, p},
        {"mixes whole", m, CacheSection::Mixes, 166, 100, m},
        {"effects whole", e, CacheSection::Effects, 83, 128, e},
        {"short", p.left(408 * 127), CacheSection::Programs, 408, 128, std::nullopt},
        {"empty", QByteArray(), CacheSection::Programs, 408, 128, std::nullopt},
        {"dump-all p e m g: mixes", p + e + m + g, CacheSection::Mixes, 166, 100, m},
        {"dump-all p m e g: mixes", p + m + e + g, CacheSection::Mixes, 166, 100, m},
        {"dump-all g m e p: programs", g + m + e + p, CacheSection::Programs, 408, 128, p},
        {"dump-all without mixes", p + e + test::MadeBank(0x06, 200, 83, 5) + g, CacheSection::Mixes, 166, 100, std::nullopt},
        {"dump-all, a record broken", p.left(408 * 5) + QByteArray(408, 1) + p.mid(408 * 6) + e + m + g, CacheSection::Programs, 408, 128, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Bytes(c.file);
        // When records are found, they are joined back and must equal the expected section byte
        // for byte.
        const auto records = ReadCacheRecords(bytes, c.size, c.count, c.section);
        ASSERT_EQ(records.has_value(), c.expected.has_value());
        if (!records) continue;
        QByteArray joined;
        for (const SysexMessage& r : *records) joined.append(reinterpret_cast<const char*>(r.bytes().data()), static_cast<qsizetype>(r.size()));
        EXPECT_EQ(joined, *c.expected);
    }
}

}  // namespace
}  // namespace tonesmith
