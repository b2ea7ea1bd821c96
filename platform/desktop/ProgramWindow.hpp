#pragma once
#include <SDL.h>

#include <cstring>

/// The program's SDL window with this title, or null. The engine's window keeps its SDL
/// handle to itself; SDL numbers windows from 1 and the program opens only a few.
inline SDL_Window* findProgramWindow(const char* title) {
    constexpr Uint32 kLastId = 64;
    for (Uint32 id = 1; id <= kLastId; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && std::strcmp(SDL_GetWindowTitle(window), title) == 0) return window;
    }
    return nullptr;
}
