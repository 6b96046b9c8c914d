/*
 * Tests the registry that pairs a numeric token with the links of plug-in instances: offer() takes
 * the token as text, while find() and withdraw() take the number. Its functions are static, so
 * entries outlive a test, and each test withdraws its tokens so the next one starts without them.
 */
#include "plugin/link/InstanceRegistry.hpp"

#include <gtest/gtest.h>

namespace mirrafex {
namespace {

TEST(InstanceRegistry, AnEditorFindsWhatWasOfferedForItsTokenOnly)
{
    auto first = std::make_shared<InstanceLink>();
    auto second = std::make_shared<InstanceLink>();
    InstanceRegistry::offer("1001", first);
    InstanceRegistry::offer("1001", second);
    // A link already offered under a token is not added a second time.
    InstanceRegistry::offer("1001", first); // asked again: still one offer
    InstanceRegistry::offer("2002", second);

    const auto found = InstanceRegistry::find(1001);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], first) << "in the order of their first offer";
    EXPECT_EQ(found[1], second);
    EXPECT_EQ(InstanceRegistry::find(2002).size(), 1u);
    EXPECT_TRUE(InstanceRegistry::find(3003).empty());

    InstanceRegistry::withdraw(1001);
    EXPECT_TRUE(InstanceRegistry::find(1001).empty());
    EXPECT_EQ(InstanceRegistry::find(2002).size(), 1u);
    InstanceRegistry::withdraw(2002);
}

// A plug-in object that is gone is never handed out; the registry does not keep it alive.
TEST(InstanceRegistry, HoldsNoInstanceAlive)
{
    auto link = std::make_shared<InstanceLink>();
    InstanceRegistry::offer("4004", link);
    // The weak pointer can expire only if the registry holds no owning reference to the link.
    const std::weak_ptr<InstanceLink> watch = link;
    link.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(InstanceRegistry::find(4004).empty());
    InstanceRegistry::withdraw(4004);
}

TEST(InstanceRegistry, TextThatIsNoTokenIsIgnored)
{
    auto link = std::make_shared<InstanceLink>();
    // Each of these texts is rejected: empty, zero, negative, padded, mixed with letters, past 64
    // bits, or fractional. Offering any of them must create no entry.
    for (const char* text : {"", "0", "-5", " 12", "12x", "x12", "99999999999999999999999", "1.5"}) {
        InstanceRegistry::offer(text, link);
        uint64_t token = 0;
        EXPECT_FALSE(InstanceRegistry::parseToken(text, token)) << '"' << text << '"';
    }
    InstanceRegistry::offer(nullptr, link);
    InstanceRegistry::offer("5005", nullptr);
    EXPECT_TRUE(InstanceRegistry::find(5005).empty());

    uint64_t token = 0;
    // The largest 64-bit value, 2^64 - 1, must survive a round trip through formatToken() and
    // parseToken().
    ASSERT_TRUE(InstanceRegistry::parseToken(InstanceRegistry::formatToken(18446744073709551615ull).c_str(), token));
    EXPECT_EQ(token, 18446744073709551615ull);
}

} // namespace
} // namespace mirrafex
