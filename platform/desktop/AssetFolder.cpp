/*
 * Judges an asset folder step by step: the path must exist, be a folder and hold at least one of
 * the first screens' files. The result starts out usable and without messages, and the first
 * failed step that rules the folder out adds one message and ends the check.
 */
#include "platform/desktop/AssetFolder.hpp"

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
    // With an error code the file system calls do not throw; a file that cannot be examined counts
    // as missing.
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
            // With both files gone this reads "SpaceScreenLandscape.png, no arial.ttf", which
            // continues the "no" in the message below.
            missing += (missing.empty() ? "" : ", no ") + std::string(file);
        }
    }
    // One file out of two still leaves the folder usable, with a warning.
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
