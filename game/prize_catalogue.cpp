// The prizes and their shop prices: the game's own 45, or the list a host brought.

#include "game/game_state.h"

namespace ww {

// Supplies the prizes a game is played with, from a fixed catalogue or from the list already held
// in the game state. The fixed catalogue is built on the first call and shared from then on, so
// the reference it hands out stays valid until the program ends. The game state gets its own
// tables of names and prices, which must be filled before the first pricing round draws a prize
// from them.
const std::vector<Prize>& builtInPrizes() {
    static const std::vector<Prize> catalogue{
        {"Joystick von Quickjoy", 10},
        {"Playstation", 299},
        {"Walkman von SEG", 10},
        {"Sechserpack Holsten", 5},
        {"Seat Marbella", 9999},
        {"Urlaubs-Schwimmkurs in Grasellenbach    (ohne Zuschauer)", 750},
        {"Duschvorhang", 60},
        {"Brumi Balkenm\x84her", 1898},
        {"Kubota Kleinschlepper", 14998},
        {"Multi Max Fensterreiniger", 99},
        {"CC Parkettpflege", 9},
        {"Kristallspiegel", 50},
        {"Relax Ruhesessel", 1695},
        {"Bundeswehr-Feldjacke", 8},
        {"ABC-Schutzmaske", 22},
        {"Unger-Schreibtisch (Astkiefer-Nachbildung)", 40},
        {"Ferien auf dem Quellenhof im steirischen Thermenland", 943},
        {"Unger Einbauk\x81"
         "che",
         2999},
        {"Gedenkm\x81nze Tolbrecht", 1325},
        {"Hydronic Standheizung", 1320},
        {"Pro-Safety-Rauchmelder", 59},
        {"MTD Rasenm\x84hertrecker E125", 4198},
        {"Kenwood Autoradio CD 8764", 888},
        {"Panasonic Farbfernseher TX29", 1899},
        {"Tramsen: Es blieb nur ein rotes Segel", 30},
        {"Tramsen: Airport-Klinik", 12},
        {"Schachcomputer Krypton Jupiter", 99},
        {"Quarzbeck: Und die Bibel hat doch Recht", 128},
        {"Carport", 1895},
        {"Ordovan: Aus der Kraft der Hoffnung leben", 34},
        {"Flimmers-Anthology (8 Videos)", 299},
        {"Bundeswehr-Feldkochschrank", 900},
        {"Nachtsichtger\x84t BGS-7", 1598},
        {"Elektroschocker Panther", 269},
        {"Armbrust Hunter SL", 1059},
        {"Tipi f\x81r 6 Personen", 1379},
        {"Gerber Survival-Messer", 489},
        {"Machete", 89},
        {"Langschwert Black Warrior", 169},
        {"38 Magnum", 159},
        {"Meyerhoff Einbauk\x81"
         "che",
         4798},
        {"Kahlfalk-Lederjacke", 699},
        {"Super-Flame Flammenwerfer", 168},
        {"1 Woche Urlaub im Hotel Panorama in Strbske Pleso", 280},
        {"2 Wochen Urlaub im Hotel Park in Novy Smokovec", 420},
    };
    return catalogue;
}

void fillPrizeCatalogue(GameState& state) {
    // An empty list stands for no list of the host's own. The reference binds to the chosen list
    // itself, without a copy.
    const std::vector<Prize>& prizes = state.prizeList.empty() ? builtInPrizes() : state.prizeList;
    const int count = static_cast<int>(prizes.size());
    // Names and prices get the same size because one drawn number indexes both, and drawPrize
    // takes its range from the number of names.
    state.prizeName.create(count);
    state.prizePrice.create(count);
    for (int entry = 1; entry <= count; ++entry) {
        // The vector counts from 0 and the tables from 1, so entry 45 comes from prizes[44].
        const Prize& prize = prizes[static_cast<std::size_t>(entry - 1)];
        state.prizeName[entry] = prize.name;
        state.prizePrice[entry] = prize.price;
    }
}

}  // namespace ww
