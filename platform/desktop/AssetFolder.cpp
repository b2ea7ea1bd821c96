/*
 * Vets and picks the folder the desktop game reads its assets from, and words the complaints when
 * something is amiss. The choice runs every candidate through the same check until one is usable,
 * so a folder it accepts cannot be refused later for a rule the choice did not know. Nothing is
 * kept between calls; each one asks the file system afresh.
 */
#include "platform/desktop/AssetFolder.hpp"

#include <SDL.h>

#include <filesystem>

namespace {

// Without these the window stays black from the first frame on.
const char* const kFirstScreenFiles[] = {"SpaceScreenLandscape.png", "arial.ttf"};

}  // namespace

AssetFolderCheck checkAssetFolder(const std::string& folder, const std::string& defaultFolder) {
    AssetFolderCheck check;
    const std::string expected =
        "it should hold the game's pictures, sounds, particle files and arial.ttf, "
        "as the build makes them in " +
        defaultFolder + "; name another with --assets DIR";
    // With an error_code, a failed lookup ends in a status or a plain false instead of an
    // exception.
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        check.usable = false;
        check.messages.push_back("the asset folder \"" + folder + "\" does not exist; " + expected);
        return check;
    }
    if (!std::filesystem::is_directory(status)) {
        check.usable = false;
        check.messages.push_back("the asset folder \"" + folder + "\" is not a folder; " + expected);
        return check;
    }
    std::string missing;
    int found = 0;
    for (const char* file : kFirstScreenFiles) {
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / file, ec)) {
            ++found;
        } else {
            // With both files absent this grows to "SpaceScreenLandscape.png, no arial.ttf", which
            // reads on from the "no " each message puts before it.
            missing += (missing.empty() ? "" : ", no ") + std::string(file);
        }
    }
    // One file of the two is enough to stay usable: the player then gets a warning, not a refusal.
    if (found == 0) {
        check.usable = false;
        check.messages.push_back("the asset folder \"" + folder + "\" has none of the game's files (no " +
                                 missing + "); " + expected);
    } else if (!missing.empty()) {
        check.messages.push_back("the asset folder \"" + folder + "\" has no " + missing +
                                 "; what needs it will not show");
    }
    return check;
}

std::vector<std::string> assetFolderCandidates(const std::string& programFolder,
                                               const std::string& fromProgram, const std::string& buildFolder,
                                               const std::string& installedFolder) {
    std::vector<std::string> candidates;
    // "/opt/game/bin/" with "../share/brackenwade" becomes "/opt/game/share/brackenwade". The ".."
    // is resolved in the text alone, so the folder need not exist.
    if (!programFolder.empty() && !fromProgram.empty()) {
        candidates.push_back(
            (std::filesystem::path(programFolder) / fromProgram).lexically_normal().string());
    }
    for (const std::string& folder : {buildFolder, installedFolder}) {
        if (folder.empty()) continue;
        bool seen = false;
        // Compares spelling only: the same folder written with a trailing slash would be listed
        // twice.
        for (const std::string& c : candidates) seen = seen || c == folder;
        if (!seen) candidates.push_back(folder);
    }
    return candidates;
}

AssetFolderChoice chooseAssetFolder(const std::vector<std::string>& candidates) {
    AssetFolderChoice choice;
    choice.looked = candidates;
    for (const std::string& folder : candidates) {
        // The messages are dropped here, so a caller that wants them must check the chosen folder
        // again.
        const AssetFolderCheck check = checkAssetFolder(folder, folder);
        if (check.usable) {
            choice.folder = folder;
            return choice;
        }
    }
    // a folder that is there but broken is the one to report on, not one further down the list
    std::error_code ec;
    for (const std::string& folder : candidates) {
        if (std::filesystem::is_directory(folder, ec)) {
            choice.folder = folder;
            return choice;
        }
    }
    return choice;
}

std::string runningProgramFolder() {
    // SDL allocates this string for the caller, so it is copied before SDL_free().
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string folder = base;
    SDL_free(base);
    return folder;
}
