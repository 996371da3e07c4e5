// The 45 prizes, byte for byte, with their prices.

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"

namespace ww {
namespace {

// Holds the expected prize table and checks the catalogue that fillPrizeCatalogue puts into a
// fresh game state against it, entry by entry. Each row carries its own number, which indexes the
// state's name and price arrays directly, so numbering starts at 1 and does not depend on the
// order of the rows. A changed name or price needs the same change here.
struct Entry {
    int number;
    // Letters outside ASCII are single-byte escapes, and spaces count: in prize 6, 36 characters
    // and 4 spaces fill a 40-column row, so the bracket starts the next one. An escape followed by
    // c needs a split literal, because c is a hex digit and would be read as part of the escape.
    const char* name;
    int price;
};

// The whole catalogue as the game shows it.
constexpr Entry entries[] = {
    {1, "Joystick von Quickjoy", 10},
    {2, "Playstation", 299},
    {3, "Walkman von SEG", 10},
    {4, "Sechserpack Holsten", 5},
    {5, "Seat Marbella", 9999},
    {6, "Urlaubs-Schwimmkurs in Grasellenbach    (ohne Zuschauer)", 750},
    {7, "Duschvorhang", 60},
    {8, "Brumi Balkenm\x84her", 1898},
    {9, "Kubota Kleinschlepper", 14998},
    {10, "Multi Max Fensterreiniger", 99},
    {11, "CC Parkettpflege", 9},
    {12, "Kristallspiegel", 50},
    {13, "Relax Ruhesessel", 1695},
    {14, "Bundeswehr-Feldjacke", 8},
    {15, "ABC-Schutzmaske", 22},
    {16, "Unger-Schreibtisch (Astkiefer-Nachbildung)", 40},
    {17, "Ferien auf dem Quellenhof im steirischen Thermenland", 943},
    {18,
     "Unger Einbauk\x81"
     "che",
     2999},
    {19, "Gedenkm\x81nze Tolbrecht", 1325},
    {20, "Hydronic Standheizung", 1320},
    {21, "Pro-Safety-Rauchmelder", 59},
    {22, "MTD Rasenm\x84hertrecker E125", 4198},
    {23, "Kenwood Autoradio CD 8764", 888},
    {24, "Panasonic Farbfernseher TX29", 1899},
    {25, "Tramsen: Es blieb nur ein rotes Segel", 30},
    {26, "Tramsen: Airport-Klinik", 12},
    {27, "Schachcomputer Krypton Jupiter", 99},
    {28, "Quarzbeck: Und die Bibel hat doch Recht", 128},
    {29, "Carport", 1895},
    {30, "Ordovan: Aus der Kraft der Hoffnung leben", 34},
    {31, "Flimmers-Anthology (8 Videos)", 299},
    {32, "Bundeswehr-Feldkochschrank", 900},
    {33, "Nachtsichtger\x84t BGS-7", 1598},
    {34, "Elektroschocker Panther", 269},
    {35, "Armbrust Hunter SL", 1059},
    {36, "Tipi f\x81r 6 Personen", 1379},
    {37, "Gerber Survival-Messer", 489},
    {38, "Machete", 89},
    {39, "Langschwert Black Warrior", 169},
    {40, "38 Magnum", 159},
    {41,
     "Meyerhoff Einbauk\x81"
     "che",
     4798},
    {42, "Kahlfalk-Lederjacke", 699},
    {43, "Super-Flame Flammenwerfer", 168},
    {44, "1 Woche Urlaub im Hotel Panorama in Strbske Pleso", 280},
    {45, "2 Wochen Urlaub im Hotel Park in Novy Smokovec", 420},
};

TEST(PrizeCatalogue, EntriesAreSpelledAndPricedExactly) {
    GameState state;
    fillPrizeCatalogue(state);
    for (const Entry& entry : entries) {
        // EXPECT rather than ASSERT, so one wrong entry does not hide those after it.
        EXPECT_EQ(state.prizeName[entry.number], entry.name) << "entry " << entry.number;
        EXPECT_EQ(state.prizePrice[entry.number], entry.price) << "entry " << entry.number;
    }
}

}  // namespace
}  // namespace ww
