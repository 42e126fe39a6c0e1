// Keeps the game library non-empty before every folder has landed.
