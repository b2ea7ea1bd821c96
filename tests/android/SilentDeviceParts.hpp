#pragma once

/// Whether the running game's sound is held now (the audio focus is elsewhere), as the silent
/// device parts of the host's tests last heard it; false before any game.
bool silentSoundHeld();
