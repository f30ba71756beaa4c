/*
 * Checks the message catalogue. RequestMessage builds the request for each kind from 0 to 7, and
 * ModeSelectMessage builds the mode switch. ParseIdentityVersion takes the version characters from
 * an identity reply and rejects every other message. Each request is compared in hex and must be
 * well formed, and any kind or number out of range must give no message rather than a wrapped
 * byte.
 */
#include <gtest/gtest.h>

#include "protocol/message_catalogue.h"

namespace tonesmith {
namespace {

struct RequestCase {
    int kind;
    int number;
    const char* hex;  // empty: no message
};

TEST(MessageCatalogue, EveryRequestKindHasItsBytes)
{
    // Kind 1 sends its number plus one, so 0 gives 01 and 15 gives 10. Kinds 5, 6 and 7 send it
    // unchanged: 127 as 7F and 99 as 63.
    const RequestCase cases[] = {
        {0, 0, "F0 7E 7F 06 01 F7"},
        {1, 0, "F0 00 00 0E 0E 03 01 F7"},
        {1, 4, "F0 00 00 0E 0E 03 05 F7"},
        {1, 15, "F0 00 00 0E 0E 03 10 F7"},  // channel 16
        {2, 0, "F0 00 00 0E 0E 0F 64 F7"},
        {3, 0, "F0 00 00 0E 0E 09 01 F7"},
        {4, 0, "F0 00 00 0E 0E 0B F7"},
        {5, 0, "F0 00 00 0E 0E 01 00 F7"},
        {5, 127, "F0 00 00 0E 0E 01 7F F7"},
        {6, 0, "F0 00 00 0E 0E 0F 00 F7"},
        {6, 99, "F0 00 00 0E 0E 0F 63 F7"},
        {7, 0, "F0 00 00 0E 0E 07 00 F7"},
        {7, 127, "F0 00 00 0E 0E 07 7F F7"},
        // Numbers the kinds without one ignore.
        {2, 55, "F0 00 00 0E 0E 0F 64 F7"},
        {4, 9, "F0 00 00 0E 0E 0B F7"},
        // Out of range: nothing rather than a wrapped number.
        {1, 16, ""},
        {1, -1, ""},
        {5, 128, ""},
        {6, 100, ""},
        {7, -1, ""},
        {8, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " number " << c.number);
        const auto m = RequestMessage(c.kind, c.number);
        if (*c.hex == '\0') {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        // A missing message where bytes are expected stops this case before dereferencing it.
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->toHex(), c.hex);
        EXPECT_TRUE(m->isWellFormed());
    }
}

TEST(MessageCatalogue, ModeSelect)
{
    EXPECT_EQ(ModeSelectMessage(kProgramMode).toHex(), "F0 00 00 0E 0E 0D 00 F7");
    EXPECT_EQ(ModeSelectMessage(kMixMode).toHex(), "F0 00 00 0E 0E 0D 01 F7");
    // Mode 2 gives 01, the same as kMixMode.
    EXPECT_EQ(ModeSelectMessage(2).toHex(), "F0 00 00 0E 0E 0D 01 F7");
}

// Builds a universal reply: 12 bytes, then the version characters, then F7, so a four-character
// version makes 17 bytes.
SysexMessage Reply(std::uint8_t third, std::uint8_t sub1, std::uint8_t sub2, const char* version)
{
    std::vector<std::uint8_t> b{0xF0, 0x7E, third, sub1, sub2, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x01, 0x00};
    for (const char* p = version; *p; ++p)
        b.push_back(static_cast<std::uint8_t>(*p));
    b.push_back(0xF7);
    return SysexMessage(std::move(b));
}

TEST(MessageCatalogue, IdentityReplyGivesVersionCharacters)
{
    const auto v = ParseIdentityVersion(Reply(0x7F, 0x06, 0x02, "1040"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, "1040");
    // With 1040, the dot goes after the first two characters.
    EXPECT_EQ(DottedVersion(*v), "10.40");
}

TEST(MessageCatalogue, NonRepliesGiveNoVersion)
{
    // Each call changes one part of a good reply, so each rejection shows a single rule.
    EXPECT_FALSE(ParseIdentityVersion(Reply(0x10, 0x06, 0x02, "1040")));  // third byte not 7F
    EXPECT_FALSE(ParseIdentityVersion(Reply(0x7F, 0x06, 0x01, "1040")));  // a request, not a reply
    EXPECT_FALSE(ParseIdentityVersion(Reply(0x7F, 0x01, 0x02, "1040")));  // another universal message
    // 16 bytes: byte 16 would be the terminator itself.
    EXPECT_FALSE(ParseIdentityVersion(Reply(0x7F, 0x06, 0x02, "104")));
    EXPECT_FALSE(ParseIdentityVersion(IdentityRequest()));
    EXPECT_FALSE(ParseIdentityVersion(SysexMessage{}));
}

}  // namespace
}  // namespace tonesmith
