// The level map arrives with its own sources.
