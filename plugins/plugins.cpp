// Keeps the plugins library non-empty before every plugin has landed.
