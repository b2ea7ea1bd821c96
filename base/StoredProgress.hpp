#pragma once
// The player's progress in the settings store, read and written under the game's own keys
// ("globleStar_%d", "globleBomb", ...).
#include <string>

/// The stored bool under `key`; false when none is stored.
bool storedBool(const std::string& key);
/// The stored int under `key`; 0 when none is stored.
int storedInt(const std::string& key);
/// Stores a bool under `key` and flushes at once.
void storeBool(const std::string& key, bool value);
/// Stores an int under `key` and flushes at once.
void storeInt(const std::string& key, int value);
/// Adds `change` to a stored int and stores the sum, held at the int limits (a stored value
/// may come from a damaged or edited file); returns the stored sum.
int addToStoredInt(const std::string& key, int change);
