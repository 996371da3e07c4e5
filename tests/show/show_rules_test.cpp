// The show's pure parts: what a phone may say, the seats and turns, the key rate, the picture
// updates and the join address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/screen.h"
#include "show/join_address.h"
#include "show/phone_message.h"
#include "show/picture_update.h"
#include "show/rate.h"
#include "show/seats.h"
#include "show/show_platform.h"
#include "show/strangers.h"

namespace ww::show {
namespace {

// Calls the show's logic directly and compares whole results. Time is passed in as milliseconds,
// so a wait of a minute needs no sleeping and both sides of a limit can be tried. Seats, Rate and
// Strangers keep state between calls, as do the turn given to keysLetThrough and the last result
// given to wordsAtWait, so the order of steps in their tests matters. Messages are compared as
// exact text; what pictureUpdate makes is read back by applyPictureUpdate and must give the same
// picture.
constexpr int unit = 0x200000;  // the page's kinds of keys, as web_keys.js numbers them
const std::string aToken(32, 'a');

TEST(PhoneMessage, TheMessagesAPhoneMaySend) {
    const auto hello = parsePhoneMessage("hello");
    ASSERT_TRUE(hello && std::holds_alternative<Hello>(*hello));
    EXPECT_FALSE(std::get<Hello>(*hello).token);
    const auto again = parsePhoneMessage("hello " + aToken);
    ASSERT_TRUE(again && std::holds_alternative<Hello>(*again));
    EXPECT_EQ(std::get<Hello>(*again).token, aToken);

    // A key is its kind times unit plus a code: kind 1 a Unicode character, 2 a key such as Enter,
    // 3 a scan code, 4 a letter with Alt. Unicode ends at 0x10FFFF, below unit, so the two parts
    // cannot run into each other. 'A' becomes 2097152 + 65 = 2097217.
    const std::string keys = "keys " + std::to_string(unit + 'A') + " " +
                             std::to_string(unit + 0xE4) + " " + std::to_string(2 * unit + 13) +
                             " " + std::to_string(3 * unit + 83) + " " +
                             std::to_string(4 * unit + 'Q') + " " + std::to_string(unit + 0x20AC);
    const auto typed = parsePhoneMessage(keys);
    ASSERT_TRUE(typed && std::holds_alternative<TypedKeys>(*typed));
    // "A", "ä" (132 in code page 437), Enter, Del, Alt+Q; the euro sign is no key there.
    EXPECT_EQ(std::get<TypedKeys>(*typed).keys,
              (std::vector<Key>{typedCharacter('A'), typedCharacter(132), characterKey(13),
                                extendedKey(scan::del), extendedKey(scan::altQ)}));
    // A character without a key is counted and left out; the five others in the message still
    // arrive.
    EXPECT_EQ(std::get<TypedKeys>(*typed).refused, 1);

    for (int seat = 0; seat <= 4; ++seat) {
        const auto request = parsePhoneMessage("seat " + std::to_string(seat));
        ASSERT_TRUE(request && std::holds_alternative<SeatRequest>(*request)) << seat;
        EXPECT_EQ(std::get<SeatRequest>(*request).seat, seat);
    }
    for (int seat = 1; seat <= 4; ++seat) {
        const auto request = parsePhoneMessage("take " + std::to_string(seat));
        ASSERT_TRUE(request && std::holds_alternative<SeatTakeOver>(*request)) << seat;
        EXPECT_EQ(std::get<SeatTakeOver>(*request).seat, seat);
    }
    const auto ping = parsePhoneMessage("ping");
    EXPECT_TRUE(ping && std::holds_alternative<Ping>(*ping));
}

TEST(PhoneMessage, AnythingElseIsRefused) {
    const std::string tooLong = "keys" + std::string(messageLimit, ' ');
    // Numbers have one spelling: no sign, leading zero, fraction or hex, and one space before
    // each. 10485760 is 5 x unit, the first number past kind 4. The last text is built with its
    // length, as the NUL would otherwise end it after 12 characters.
    const std::vector<std::string> bad{
        "",
        " ",
        "hello ",
        " hello",
        "hello  " + aToken,
        "hello " + aToken + " x",
        "hello " + std::string(31, 'a'),
        "hello " + std::string(33, 'a'),
        "hello " + std::string(32, 'A'),
        "hello " + std::string(31, 'a') + "g",
        "HELLO",
        "keys",
        "keys ",
        "keys 1  2",
        "keys -1",
        "keys -0",
        "keys +5",
        "keys 01",
        "keys 1.0",
        "keys 0x10",
        "keys 10485760",
        "keys 99999999999999999999",
        "keys 2097217\n",
        "seat",
        "seat 5",
        "seat -1",
        "seat -0",
        "seat 01",
        "seat 1 2",
        "take 0",
        "take 5",
        "take",
        "take 1 2",
        "ping ",
        "ping 1",
        "hallo",
        tooLong,
        std::string("keys 2097217\0", 13),
    };
    for (const std::string& text : bad)
        EXPECT_FALSE(parsePhoneMessage(text)) << "'" << text << "'";
    // The longest message allowed is still read; one byte more and it is not.
    std::string longest = "keys";
    // Each round adds 8 characters, a space and 2097249, so at most 7 stay free afterwards.
    while (longest.size() + 8 <= messageLimit)
        longest += " " + std::to_string(unit + 'a');
    // Fills the rest exactly with a space and nines. This needs at least two free characters: with
    // none the count would wrap below zero, with one there would be a space and no number.
    longest += " " + std::string(messageLimit - longest.size() - 1, '9');
    ASSERT_EQ(longest.size(), messageLimit);
    EXPECT_TRUE(parsePhoneMessage(longest));
    // Still a well-formed number, at most 9999999 and so below 10485760; only the length can
    // refuse it.
    EXPECT_FALSE(parsePhoneMessage(longest + "9"));
}

// The initialisers follow the struct: seat, token, free seats, input, refused, entry, typing,
// seats to take, players. The message has its own order, with take after free and the players
// before refused. Quotes in a name come out escaped, while the two bytes of ö pass as they are.
TEST(ShowMessage, TheStatusAPhoneIsTold) {
    const struct {
        PhoneStatus status;
        std::string told;
    } cases[] = {
        {{1, aToken, {2, 3, 4}, {InputKind::lineEntry, 1}, false, 7, true, {}, {}},
         R"({"seat":1,"token":")" + aToken +
             R"(","free":[2,3,4],"take":[],"input":"line","player":1,"players":0,"names":[],)"
             R"("refused":false,"entry":7,"typing":true})"},
        {{watching, aToken, {}, {InputKind::keyWait, 0}, true, 8, false, {}, {}},
         R"({"seat":0,"token":")" + aToken +
             R"(","free":[],"take":[],"input":"key","player":0,"players":0,"names":[],)"
             R"("refused":true,"entry":8,"typing":false})"},
        {{4, "", {1}, {}, false, 0, false, {}, {}},
         R"({"seat":4,"token":"","free":[1],"take":[],"input":"none","player":0,"players":0,)"
         R"("names":[],"refused":false,"entry":0,"typing":false})"},
        {{2,
          aToken,
          {},
          {InputKind::lineEntry, 1},
          false,
          3,
          false,
          {3, 4},
          {2, {"J\xC3\xB6rg", "\"D\""}}},
         R"({"seat":2,"token":")" + aToken +
             R"(","free":[],"take":[3,4],"input":"line","player":1,"players":2,)"
             R"("names":["J)"
             "\xC3\xB6"
             R"(rg","\"D\""],"refused":false,"entry":3,"typing":false})"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(statusMessage(each.status), each.told);
}

// keep counts the leading characters both lines share, end is what follows them in the new line,
// and caret is the new cursor place. é and ö are C3 A9 and C3 B6: 6 bytes would match, but keep is
// 5, so the changed character is sent whole.
TEST(ShowMessage, ALineChangeSaysWhatChangedInWholeCharacters) {
    // Quotes, the backslash and control characters escaped; other UTF-8 as it is.
    EXPECT_EQ(lineChange({}, {"Do \"R\xC3\xA9\"\\\x01\x1f", 3}), R"({"keep":0,"end":"Do \"R)"
                                                                 "\xC3\xA9"
                                                                 R"(\"\\\u0001\u001f","caret":3})");
    // Kept in characters, not bytes, and never half of one.
    const struct {
        EditedLine before, after;
        std::string told;
    } edits[] = {
        {{"Do \"R\xC3\xA9", 5},
         {"Do \"R\xC3\xB6", 6},
         "{\"keep\":5,\"end\":\"\xC3\xB6\",\"caret\":6}"},
        {{"Do \"R\xC3\xB6", 6}, {"Do \"R\xC3\xB6 B", 8}, R"({"keep":6,"end":" B","caret":8})"},
        {{"Do \"R\xC3\xB6 B", 8}, {"Do \"R\xC3\xB6 B", 2}, R"({"keep":8,"end":"","caret":2})"},
        {{"Do \"R\xC3\xB6 B", 2}, {"Do", 2}, R"({"keep":2,"end":"","caret":2})"},
        {{"Do", 2}, {"Bert", 4}, R"({"keep":0,"end":"Bert","caret":4})"},
        {{"Bert", 4}, {}, R"({"keep":0,"end":"","caret":0})"},
        // Inserting is said, overwriting (the editor's first mode) is not.
        {{"Ab", 2}, {"Abc", 1, true}, R"({"keep":2,"end":"c","caret":1,"insert":true})"},
        {{"Ab", 2, true}, {"Ab", 2}, R"({"keep":2,"end":"","caret":2})"},
    };
    for (const auto& edit : edits)
        EXPECT_EQ(lineChange(edit.before, edit.after), edit.told) << edit.after.text;
}

TEST(ShowMessage, TheGamesWordsAndThePong) {
    EXPECT_EQ(wordsMessage({"Der Preis: 5\nJ\xC3\xB6rg \"gewinnt\"", "Weiter?", "\\"}),
              R"({"said":"Der Preis: 5\u000aJ)"
              "\xC3\xB6"
              R"(rg \"gewinnt\"","asked":"Weiter?","result":"\\"})");
    EXPECT_EQ(pongMessage(), R"({"pong":true})");
}

// join uses the token both ways: an empty or unknown one is overwritten with the fresh token in
// the second argument, a known one stays and brings its seat back.
TEST(Seats, FirstFreeSeatInOrderOfJoiningAndTheFifthWatches) {
    Seats seats;
    std::vector<std::string> tokens(6);
    const std::vector<int> expected{1, 2, 3, 4, watching, watching};
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(seats.join(tokens[i], "token" + std::to_string(i)), expected[i]) << i;
    EXPECT_EQ(tokens[2], "token2");
    EXPECT_TRUE(seats.freeSeats().empty());

    // A phone that comes back with its token has its seat again, also when others joined.
    std::string returning = "token2";
    EXPECT_EQ(seats.join(returning, "fresh"), 3);
    EXPECT_EQ(returning, "token2");
    // A token this show never gave is a new phone.
    std::string unknown = "from another game";
    EXPECT_EQ(seats.join(unknown, "token9"), watching);
    EXPECT_EQ(unknown, "token9");
}

TEST(Seats, MovingToAFreeSeatOrToWatching) {
    Seats seats;
    std::string first, second;
    seats.join(first, "first");
    seats.join(second, "second");
    // A refused move changes nothing: the second phone still holds seat 2 until it moves to 4.
    EXPECT_FALSE(seats.move("second", 1)) << "held by the first phone";
    EXPECT_TRUE(seats.move("second", 4));
    EXPECT_EQ(seats.freeSeats(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(seats.move("first", watching));
    EXPECT_EQ(seats.seatOf("first"), watching);
    EXPECT_EQ(seats.freeSeats(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(seats.move("second", 4)) << "its own seat";
    EXPECT_FALSE(seats.move("second", 5));
    EXPECT_FALSE(seats.move("nobody", 2));
    // A new phone takes the first seat freed.
    std::string third;
    EXPECT_EQ(seats.join(third, "third"), 1);
}

// The first four phones get the seats and the other 196 watch. However many watchers are let go,
// those four must still be known by their tokens.
TEST(Seats, ForgottenWatchersNeverCostASeat) {
    Seats seats;
    for (int i = 0; i < 200; ++i) {
        std::string token;
        seats.join(token, "phone" + std::to_string(i));
    }
    for (int seat = 1; seat <= seatCount; ++seat)
        EXPECT_EQ(seats.seatOf("phone" + std::to_string(seat - 1)), seat);
    std::string kept = "phone0";
    EXPECT_EQ(seats.join(kept, "again"), 1);
}

TEST(Seats, AGoneSeatIsTakenOverOnlyAfterItsTime) {
    // 60000 ms is how long a seat stays reserved after its last connection has left.
    Seats seats(60000);
    std::string first, second, third, fourth, newcomer;
    // freeSeats() is read before each join, so the tokens are phone4, phone3, phone2 and phone1
    // for seats 1 to 4. Phone 2 in the comments below is the one on seat 2, not the token phone2.
    for (std::string* token : {&first, &second, &third, &fourth})
        seats.join(*token, "phone" + std::to_string(seats.freeSeats().size()));
    EXPECT_EQ(seats.join(newcomer, "newcomer"), watching);
    EXPECT_EQ(seats.untilNextToTake(0), std::nullopt);

    // Phone 2 goes at second 10; its second tab too at second 20.
    seats.join(second, "unused");
    // The join above made a second connection under the same token. Each leave takes one off, and
    // the time starts at the last one: at 30000 there are 20000 + 60000 - 30000 = 50000 ms to go.
    seats.leave(second, 10000);
    EXPECT_TRUE(seats.atPhone(2)) << "one tab is left";
    seats.leave(second, 20000);
    EXPECT_FALSE(seats.atPhone(2));
    EXPECT_TRUE(seats.atPhone(1));
    EXPECT_EQ(seats.untilNextToTake(30000), 50000);
    EXPECT_TRUE(seats.seatsToTake(79999).empty());
    EXPECT_FALSE(seats.takeOver(newcomer, 2, 79999));
    EXPECT_FALSE(seats.takeOver(newcomer, 1, 90000)) << "phone 1 is there";
    EXPECT_EQ(seats.seatsToTake(80000), (std::vector<int>{2}));
    // Seat 2 can be taken by now and no other seat's time is running, so there is nothing to wait
    // for.
    EXPECT_EQ(seats.untilNextToTake(80000), std::nullopt);
    EXPECT_FALSE(seats.takeOver("nobody", 2, 80000));

    ASSERT_TRUE(seats.takeOver(newcomer, 2, 80000));
    EXPECT_EQ(seats.seatOf(newcomer), 2);
    EXPECT_TRUE(seats.atPhone(2));
    EXPECT_TRUE(seats.seatsToTake(200000).empty());
    // The old phone, back, watches.
    std::string back = second;
    // The old token stays known and is not replaced by the fresh one; only its seat is lost.
    EXPECT_EQ(seats.join(back, "fresh"), watching);
    EXPECT_EQ(back, second);
}

TEST(Seats, APhoneThatCameBackInTimeKeepsItsSeat) {
    Seats seats(60000);
    std::string first, newcomer;
    seats.join(first, "first");
    seats.join(newcomer, "newcomer");
    seats.move(newcomer, watching);
    seats.leave(first, 0);
    std::string again = first;
    EXPECT_EQ(seats.join(again, "fresh"), 1);
    // Coming back cancels the running time, or seat 1 would have been open since 60000.
    EXPECT_TRUE(seats.seatsToTake(100000).empty());
    EXPECT_FALSE(seats.takeOver(newcomer, 1, 100000));
    // Gone again: the time counts from the last goodbye.
    seats.leave(first, 100000);
    // 100000 + 60000 = 160000 is the first moment the seat may be taken.
    EXPECT_FALSE(seats.takeOver(newcomer, 1, 159999));
    EXPECT_TRUE(seats.takeOver(newcomer, 1, 160000));
}

// The name is that of the player with the seat's number, in code page 437 (ö is 94 hex) and
// without outer blanks. An empty name, and seat 4 of three players, give Spieler and the number
// instead.
TEST(Seats, ATakeOverIsToldWithTheSeatsPlayer) {
    const Players players{3, {"J\xC3\xB6rg", "", "  Anna "}};
    const struct {
        int seat;
        const char* notice;
    } cases[] = {
        {1, "J\x94rg spielt jetzt an einem anderen Handy."},
        {2, "Spieler 2 spielt jetzt an einem anderen Handy."},
        {3, "Anna spielt jetzt an einem anderen Handy."},
        {4, "Spieler 4 spielt jetzt an einem anderen Handy."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(takeOverNotice(players, c.seat), c.notice) << c.seat;
}

// A Turn is written as the input with its player, then the number of players, then whether the
// awaited player is at a phone. Player 0 leaves the input open to any player, and a number of 0
// rules out no seat.
struct TurnCase {
    const char* what;
    Turn turn;
    int seat;
    bool may;
};

// A line belongs to the player it names. A key wait for one player opens to the others when that
// player has no phone, or when the number lies above the players, as for the computer. Watchers
// and seats above the number of players may not type.
TEST(Turns, WhoMayTypeNow) {
    using enum InputKind;
    const std::vector<TurnCase> cases{
        {"the count: anyone seated", {{lineEntry, 0}}, 3, true},
        {"the count: not a watcher", {{lineEntry, 0}}, watching, false},
        {"player 2's name: player 2", {{lineEntry, 2}, 2}, 2, true},
        {"player 2's name: player 1", {{lineEntry, 2}, 2}, 1, false},
        {"player 2's name: player 3", {{lineEntry, 2}, 3}, 3, false},
        {"a wait for j: anyone seated", {{keyWait, 0}}, 4, true},
        {"a wait for j: anyone playing", {{keyWait, 0}, 3}, 3, true},
        {"a wait for j: not seat 4 of three players", {{keyWait, 0}, 3}, 4, false},
        {"a guess: not seat 4 of three players", {{lineEntry, 0}, 3}, 4, false},
        {"a wait for j: not a watcher", {{keyWait, 0}}, watching, false},
        {"player 2's spin at a phone: player 2", {{keyWait, 2}, 3, true}, 2, true},
        {"player 2's spin at a phone: not player 1", {{keyWait, 2}, 3, true}, 1, false},
        {"player 2's spin, no phone: player 1", {{keyWait, 2}, 3, false}, 1, true},
        {"player 2's spin, no phone: not seat 4", {{keyWait, 2}, 3, false}, 4, false},
        {"the computer's spin, seat 4 at a phone: player 1", {{keyWait, 4}, 3, true}, 1, true},
        {"the computer's spin, seat 4 at a phone: not seat 4", {{keyWait, 4}, 3, true}, 4, false},
        {"a spin: nobody", {{none, 0}}, 1, false},
    };
    for (const TurnCase& c : cases)
        EXPECT_EQ(mayType(c.seat, c.turn), c.may) << c.what;
    // answerable settles whom a turn is open to. Player 2 without a phone becomes 0, anyone, for a
    // key wait, but a line keeps its player. Among 3 players number 4 is nobody and becomes 0;
    // with the number still 0 it stays 4.
    EXPECT_EQ(answerable({{keyWait, 2}, 3, false}), (InputState{keyWait, 0}));
    EXPECT_EQ(answerable({{keyWait, 2}, 3, true}), (InputState{keyWait, 2}));
    EXPECT_EQ(answerable({{keyWait, 3}, 3, true}), (InputState{keyWait, 3}));
    EXPECT_EQ(answerable({{keyWait, 4}, 3, true}), (InputState{keyWait, 0}));
    EXPECT_EQ(answerable({{keyWait, 4}, 0, true}), (InputState{keyWait, 4}));
    EXPECT_EQ(answerable({{lineEntry, 2}, 3, false}), (InputState{lineEntry, 2}));
}

// keysLetThrough also changes the turn it is given: once a key ends the input, the kind becomes
// none and the remaining keys are left out. Otherwise a phone typing ahead could answer a question
// the game has not asked yet.
TEST(Turns, KeysAfterTheEndOfTheirInputWaitForTheGame) {
    const std::vector<Key> typed{typedCharacter('A'), characterKey(keyCode::enter),
                                 typedCharacter('B'), characterKey(keyCode::enter)};
    Turn turn{{InputKind::lineEntry, 1}, 2};
    EXPECT_EQ(keysLetThrough(typed, 1, turn),
              (std::vector<Key>{typedCharacter('A'), characterKey(keyCode::enter)}));
    EXPECT_EQ(turn.input.kind, InputKind::none);

    Turn wait{{InputKind::keyWait, 0}};
    // x passes but ends nothing; the first j ends the wait, so the second is left out.
    const std::vector<Key> keys{typedCharacter('x'), typedCharacter('j'), typedCharacter('j')};
    EXPECT_EQ(keysLetThrough(keys, 2, wait),
              (std::vector<Key>{typedCharacter('x'), typedCharacter('j')}));
    EXPECT_EQ(wait.input.kind, InputKind::none);

    Turn other{{InputKind::lineEntry, 2}};
    // Keys from the wrong seat must leave the turn as it is, or seat 1 could close player 2's
    // entry.
    EXPECT_TRUE(keysLetThrough(typed, 1, other).empty());
    EXPECT_EQ(other.input, (InputState{InputKind::lineEntry, 2}));

    // A phone never ends the show: the interrupting chords stay with the shared keyboard.
    Turn own{{InputKind::lineEntry, 3}};
    const std::vector<Key> stop{ctrlKey('C'), ctrlBreakKey, typedCharacter('Z')};
    EXPECT_EQ(keysLetThrough(stop, 3, own), (std::vector<Key>{typedCharacter('Z')}));
}

// The second argument is the player of a line entry, the third that of a key wait, and anyPlayer
// becomes 0. keyRead gives no state at all, which differs from the empty state of flash, pause and
// end, where nobody may answer.
TEST(Turns, TheGamesMomentsSayWhatThePhonesMayAnswer) {
    EXPECT_EQ(inputAt(PresentMoment::lineEntry, 3, 1), (InputState{InputKind::lineEntry, 3}));
    EXPECT_EQ(inputAt(PresentMoment::lineEntry, anyPlayer, 1),
              (InputState{InputKind::lineEntry, 0}));
    EXPECT_EQ(inputAt(PresentMoment::keyWait, 3, anyPlayer), (InputState{InputKind::keyWait, 0}));
    EXPECT_EQ(inputAt(PresentMoment::keyWait, 3, 2), (InputState{InputKind::keyWait, 2}));
    EXPECT_EQ(inputAt(PresentMoment::keyRead, 3, 2), std::nullopt);
    for (PresentMoment moment : {PresentMoment::flash, PresentMoment::pause, PresentMoment::end})
        EXPECT_EQ(inputAt(moment, 3, 2), InputState{});
}

TEST(Turns, TheEditedLineInUtf8WithItsCaret) {
    const Picture picture{};
    const TextMap text{};
    EXPECT_EQ(editedLine(ScreenView{picture, text, std::nullopt}), std::nullopt);
    const std::string line = "J\x94rg \x15";  // "Jörg §" in code page 437
    const std::optional<EditedLine> edited =
        editedLine(ScreenView{picture, text, EditCursor{3, 5, false}, EditedText{line, 2}});
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->text, "J\xC3\xB6rg \xC2\xA7");
    // The caret counts characters: after Jö it is 2, though the offset in UTF-8 bytes would be 3.
    EXPECT_EQ(edited->caret, 2u);
    EXPECT_FALSE(edited->insert);
    const auto inserting =
        editedLine(ScreenView{picture, text, EditCursor{3, 5, true}, EditedText{line, 6}});
    ASSERT_TRUE(inserting);
    EXPECT_TRUE(inserting->insert);
}

TEST(Turns, EachWaitAsksItsQuestionAndKeepsTheLastResult) {
    const struct {
        const char* what;
        PresentMoment moment;
        SpokenText spoken;
        GameWords told;
    } waits[] = {
        {"the first entry: no result yet",
         PresentMoment::lineEntry,
         {"Anna,raten?", "Anna,raten?"},
         {"Anna,raten?", "Anna,raten?", ""}},
        {"an announcement shows its result itself",
         PresentMoment::keyWait,
         {"Preis: 5\nAnna gewinnt", "Preis: 5 Anna gewinnt"},
         {"Preis: 5\nAnna gewinnt", "Preis: 5\nAnna gewinnt", ""}},
        {"the next entry shows it below its question",
         PresentMoment::lineEntry,
         {"Bert,raten?", "Bert,raten?"},
         {"Bert,raten?", "Bert,raten?", "Preis: 5\nAnna gewinnt"}},
        {"an end that writes nothing asks nothing and keeps it",
         PresentMoment::end,
         {"", ""},
         {"", "", "Preis: 5\nAnna gewinnt"}},
        {"an end that writes its own", PresentMoment::end, {"Ende", "Ende"}, {"Ende", "", "Ende"}},
    };
    // Carried from case to case: the announcement leaves its text here, the next entry shows it as
    // the result, an empty end keeps it and an end with text replaces it.
    std::string lastResult;
    for (const auto& wait : waits)
        EXPECT_EQ(wordsAtWait(wait.spoken, wait.moment, lastResult), wait.told) << wait.what;
}

// Rate(100) starts with 100 keys and regains 100 a second, up to 100 again. A refused take must
// cost nothing: after 50 ms there are 5, so 6 are refused and the same 5 can still be taken.
TEST(Rate, AHundredKeysASecondInBurstsOfAHundred) {
    Rate rate(100);
    EXPECT_TRUE(rate.take(100, 0));
    EXPECT_FALSE(rate.take(1, 0));
    EXPECT_FALSE(rate.take(6, 50)) << "five keys' worth in 50 ms";
    EXPECT_TRUE(rate.take(5, 50));
    EXPECT_TRUE(rate.take(100, 10000)) << "no more than a burst saved up";
    EXPECT_FALSE(rate.take(1, 10000));
    EXPECT_FALSE(rate.take(101, 20000));
    // A clock that goes back gives nothing.
    EXPECT_TRUE(rate.take(100, 30000));
    // Nothing was left at 30000, and the step back must not count as time passed.
    EXPECT_FALSE(rate.take(1, 29000));
}

// The limits are 4 in all and 2 for one address, and the one dropped is told through its callback.
// After a3 is admitted b1, a2 and a3 are left; after d1 it is a2, a3, c1 and d1.
TEST(Strangers, TheOldestMakesRoomFromItsOwnAddressFirst) {
    Strangers strangers(4, 2);
    std::vector<std::string> dropped;
    const auto admit = [&](const std::string& name, const std::string& address) {
        // The name is captured by copy, because the callback runs during a later admit, when this
        // call's parameter is gone.
        return strangers.admit(address, [&dropped, name] { dropped.push_back(name); });
    };
    const auto a1 = admit("a1", "a");
    admit("b1", "b");
    const auto a2 = admit("a2", "a");
    admit("a3", "a");  // a's third: a1 goes, though b1 is older than a2
    EXPECT_EQ(dropped, std::vector<std::string>{"a1"});
    admit("c1", "c");
    admit("d1", "d");  // five in all: the oldest, whatever its address
    EXPECT_EQ(dropped, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(strangers.size(), 4u);
    // One that leaves makes room, and is never dropped after.
    strangers.leave(a2);
    admit("e1", "e");
    EXPECT_EQ(dropped.size(), 2u);
    admit("f1", "f");
    EXPECT_EQ(dropped, (std::vector<std::string>{"a1", "b1", "a3"}));
    // One that was dropped and leaves later changes nothing.
    strangers.leave(a1);
    // A leave for one already dropped must not lower the size to 3, or one too many would be let
    // in.
    EXPECT_EQ(strangers.size(), 4u);
    admit("g1", "g");
    EXPECT_EQ(dropped.back(), "c1");
}

// Another seed shifts each pixel by the same amount, so seeds 0 and 1 differ in all 1000 cells.
Picture patterned(int seed) {
    Picture picture{};
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 16);
    return picture;
}

// A cell is 8 x 8 pixels, 40 to a row. It goes out as 34 bytes: its number, low byte first, and 64
// pixels at two to a byte. With the kind in front, three cells take 1 + 3 x 34 = 103 bytes, and
// their numbers stand at 1, 35 and 69.
TEST(PictureUpdate, OnlyTheChangedCellsGoOut) {
    const Picture before = patterned(0);
    Picture after = before;
    after[pixelIndex(0, 0)] ^= 15;      // cell 0
    after[pixelIndex(319, 199)] ^= 15;  // cell 999, its last pixel
    after[pixelIndex(17, 9)] ^= 1;      // row 1, column 2: cell 42
    const std::vector<std::uint8_t> update = pictureUpdate(&before, after);
    ASSERT_EQ(update.size(), 1u + 3 * 34);
    EXPECT_EQ(update[0], cellsMessage);
    EXPECT_EQ(update[1] | update[2] << 8, 0);
    EXPECT_EQ(update[35] | update[36] << 8, 42);
    EXPECT_EQ(update[69] | update[70] << 8, 999);
    Picture applied = before;
    ASSERT_TRUE(applyPictureUpdate(update, applied));
    EXPECT_EQ(applied, after);
    EXPECT_TRUE(pictureUpdate(&after, after).empty());
}

// All 1000 cells would take 1 + 34000 bytes, against 1 + 32000 for the whole picture. Cells are
// the shorter form up to 941 of them: 1 + 941 x 34 = 31995.
TEST(PictureUpdate, AWholePictureWhereThatIsShorter) {
    const Picture before = patterned(0), after = patterned(1);
    const std::vector<std::uint8_t> update = pictureUpdate(&before, after);
    ASSERT_EQ(update.size(), 32001u);
    EXPECT_EQ(update[0], wholePictureMessage);
    // Starts from black and not from before, as a whole picture must not depend on what was there.
    Picture applied{};
    ASSERT_TRUE(applyPictureUpdate(update, applied));
    EXPECT_EQ(applied, after);
    EXPECT_EQ(pictureUpdate(nullptr, after), update);
}

TEST(PictureUpdate, AMalformedUpdateChangesNothing) {
    Picture picture = patterned(3);
    const Picture kept = picture;
    std::vector<std::uint8_t> outside{cellsMessage, 0xE8, 0x03};  // cell 1000
    outside.resize(35);
    // An empty update, a cell number without pixels, a whole picture one byte short, and a cell of
    // the right length that fails by its number alone.
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{cellsMessage, 0, 0},
          std::vector<std::uint8_t>(32000, wholePictureMessage), outside}) {
        EXPECT_FALSE(applyPictureUpdate(bad, picture));
        EXPECT_EQ(picture, kept);
    }
}

// A picture without repeats, so that no part of it looks like another moved.
Picture noisy(unsigned seed) {
    Picture picture{};
    for (std::uint8_t& pixel : picture) {
        // Unsigned arithmetic wraps by rule, so a seed gives the same picture on each run. The
        // pixel comes from bit 16 up, since the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<std::uint8_t>(seed >> 16 & 15);
    }
    return picture;
}

// Text rows 1..24 moved up by rows, black coming in below them; row 25 as it was.
Picture scrolledUp(const Picture& picture, int rows) {
    Picture moved = picture;
    for (int y = 0; y < 24 * 8; ++y) {
        for (int x = 0; x < 320; ++x)
            moved[pixelIndex(x, y)] =
                y + rows * 8 < 24 * 8 ? picture[pixelIndex(x, y + rows * 8)] : 0;
    }
    return moved;
}

TEST(PictureUpdate, AScrollSendsOnlyTheCellsThatAreNew) {
    struct Case {
        int rows;
        std::vector<int> newCells;  // written after the scroll
    };
    for (const Case& c : std::vector<Case>{
             {1, {23 * 40}}, {1, {}}, {3, {21 * 40 + 5, 23 * 40 + 39, 24 * 40}}, {23, {0}}}) {
        const Picture before = noisy(7);
        Picture after = scrolledUp(before, c.rows);
        for (const int cell : c.newCells)
            after[pixelIndex(cell % 40 * 8 + 3, cell / 40 * 8 + 2)] ^= 9;
        const std::vector<std::uint8_t> update = pictureUpdate(&before, after);
        // The rows that came in black differ from the noise only where they are not black.
        Picture blank = scrolledUp(before, c.rows);
        // The cells still to send after a perfect scroll, as a yardstick. A scroll message has two
        // bytes in front, kind and rows, instead of one, hence 2 + size - 1: one new cell gives 2
        // + 34 = 36 bytes, none gives 2.
        const std::vector<std::uint8_t> plain = pictureUpdate(&blank, after);
        ASSERT_GE(update.size(), 2u) << c.rows;
        EXPECT_EQ(update[0], scrolledCellsMessage) << c.rows;
        EXPECT_EQ(update[1], c.rows);
        EXPECT_EQ(update.size(), 2 + (plain.empty() ? 0 : plain.size() - 1)) << c.rows;
        Picture applied = before;
        ASSERT_TRUE(applyPictureUpdate(update, applied)) << c.rows;
        EXPECT_EQ(applied, after) << c.rows;
    }
}

TEST(PictureUpdate, AFewChangedCellsNeverLookForAScroll) {
    // Four cells: the same four cells are shorter than any scroll could be.
    const Picture before = noisy(3);
    Picture after = before;
    for (const int cell : {0, 1, 2, 3})
        after[pixelIndex(cell * 8, 0)] ^= 1;
    const std::vector<std::uint8_t> update = pictureUpdate(&before, after);
    EXPECT_EQ(update[0], cellsMessage);
    EXPECT_EQ(update.size(), 1u + 4 * 34);
}

TEST(PictureUpdate, AMalformedScrollChangesNothing) {
    Picture picture = noisy(5);
    const Picture kept = picture;
    std::vector<std::uint8_t> shortCell{scrolledCellsMessage, 1, 0, 0};
    std::vector<std::uint8_t> outside{scrolledCellsMessage, 1, 0xE8, 0x03};  // cell 1000
    outside.resize(36);
    // Rows may be 1 to 23, so 0 and 24 are refused. outside has its full 2 + 34 bytes and fails by
    // its number alone; the scroll named before that cell must not have been done either.
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>{scrolledCellsMessage},
          std::vector<std::uint8_t>{scrolledCellsMessage, 0},
          std::vector<std::uint8_t>{scrolledCellsMessage, 24}, shortCell, outside}) {
        EXPECT_FALSE(applyPictureUpdate(bad, picture));
        EXPECT_EQ(picture, kept);
    }
    // Rows 1..24 by 23 is the farthest; row 25 stays.
    ASSERT_TRUE(applyPictureUpdate({scrolledCellsMessage, 23}, picture));
    EXPECT_EQ(picture, scrolledUp(kept, 23));
}

TEST(JoinAddress, TheHostAndTheWholeAddress) {
    EXPECT_EQ(joinHost("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(joinHost("192.168.1.20"), "192.168.1.20");
    EXPECT_EQ(joinHost("::1"), "[::1]");
    const std::string all = joinHost("0.0.0.0");
    EXPECT_NE(all, "0.0.0.0");
    EXPECT_EQ(all.rfind("127.", 0) == 0, all == "127.0.0.1") << all;
    // Bound to every address of both families, the show is reached at the same one.
    EXPECT_EQ(joinHost("::"), all);
    // The closing slash belongs to the address: answerFor refuses the secret without it.
    EXPECT_EQ(joinUrl("10.0.0.2", 8437, "abc"), "http://10.0.0.2:8437/abc/");
}

// 16 random bytes make 32 hex digits, the form isToken asks for. sameText must also tell texts of
// different length apart, even where one begins with the other.
TEST(JoinAddress, ASecretIsNewEachTimeAndLongEnough) {
    const std::string one = randomHex(16), other = randomHex(16);
    EXPECT_EQ(one.size(), 32u);
    EXPECT_NE(one, other);
    EXPECT_TRUE(isToken(one));
    EXPECT_TRUE(sameText(one, one));
    EXPECT_FALSE(sameText(one, other));
    EXPECT_FALSE(sameText(one, one.substr(0, 31)));
    EXPECT_FALSE(sameText("", "a"));
}

}  // namespace
}  // namespace ww::show
