/*
 * Checks the mailbox through which other threads hand keys and notices to the one that reads them.
 * A delivery stores its content and calls the wake function given to the constructor, but only if
 * nothing was waiting before; taking empties the store, so the next delivery wakes again. The
 * mailbox starts closed, and content is kept only between open() and close(). The last test runs
 * deliveries and takes at the same time to show that no key is lost or reordered within a
 * delivery.
 */
#include "backends/shared/key_mailbox.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ww {
namespace {

const std::vector<Key> ab{characterKey('a'), characterKey('b')};
const std::vector<Key> del{extendedKey(scan::del)};

TEST(KeyMailboxTest, WakesOnceForTheKeysDeliveredUntilTheyAreTaken) {
    int wakes = 0;
    KeyMailbox mailbox([&] { ++wakes; });
    mailbox.open();
    mailbox.deliverKeys(ab);
    mailbox.deliverKeys(del);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(mailbox.take(), (std::vector<Key>{characterKey('a'), characterKey('b'), del[0]}));
    EXPECT_TRUE(mailbox.take().empty());
    mailbox.deliverKeys(del);
    EXPECT_EQ(wakes, 2);
    // A delivery without keys must not wake the reader, who would find nothing to take.
    mailbox.deliverKeys({});
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(mailbox.take(), del);
}

TEST(KeyMailboxTest, DropsKeysWhileClosedAndThoseWaitingWhenItCloses) {
    int wakes = 0;
    KeyMailbox mailbox([&] { ++wakes; });
    mailbox.deliverKeys(ab);
    EXPECT_TRUE(mailbox.take().empty());
    mailbox.open();
    mailbox.deliverKeys(ab);
    // Closing empties the mailbox, so keys from before the close cannot turn up after the next
    // open().
    mailbox.close();
    EXPECT_TRUE(mailbox.take().empty());
    mailbox.deliverKeys(del);
    EXPECT_TRUE(mailbox.take().empty());
    // Of the three deliveries so far only the one made while open counts.
    EXPECT_EQ(wakes, 1);
    mailbox.open();
    mailbox.deliverKeys(del);
    EXPECT_EQ(mailbox.take(), del);
}

// The newest notice is the one shown; one wake-up for it and the keys alike, none while closed.
TEST(KeyMailboxTest, KeepsTheNewestNoticeAndWakesOnceWithTheKeys) {
    int wakes = 0;
    KeyMailbox mailbox([&] { ++wakes; });
    mailbox.deliverNotice("gone");
    mailbox.open();
    // The notice delivered before open() was dropped, not kept for later.
    EXPECT_FALSE(mailbox.takeNotice());
    mailbox.deliverNotice("first");
    mailbox.deliverKeys(ab);
    mailbox.deliverNotice("second");
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(mailbox.takeNotice(), "second");
    EXPECT_FALSE(mailbox.takeNotice());
    EXPECT_EQ(mailbox.take(), ab);
    mailbox.deliverNotice("");
    EXPECT_EQ(wakes, 2);
    // A notice is still waiting, so its wake-up covers these keys as well.
    mailbox.deliverKeys(del);
    EXPECT_EQ(wakes, 2);
    mailbox.close();
    EXPECT_FALSE(mailbox.takeNotice());
}

TEST(KeyMailboxTest, KeepsEveryKeyInOrderWhileTakenDuringDeliveries) {
    KeyMailbox mailbox([] {});
    mailbox.open();
    constexpr int threads = 4, deliveries = 1000;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < deliveries; ++i)
                mailbox.deliverKeys(ab);
        });
    }
    std::vector<Key> taken;
    // Takes while the senders are still running, until all 4 * 1000 * 2 = 8000 keys have arrived.
    // An empty take is normal here and just leads to another round.
    while (taken.size() < std::size_t{threads * deliveries * 2}) {
        const std::vector<Key> now = mailbox.take();
        taken.insert(taken.end(), now.begin(), now.end());
    }
    for (auto& sender : senders)
        sender.join();
    // With all senders joined nothing may be left, so a key stored twice would show here.
    EXPECT_TRUE(mailbox.take().empty());
    // A delivery is never split by another one.
    for (std::size_t i = 0; i < taken.size(); i += 2)
        ASSERT_EQ((std::vector<Key>{taken[i], taken[i + 1]}), ab) << "at " << i;
}

}  // namespace
}  // namespace ww
