// Placeholder until the game's own tests arrive.
