#pragma once
#include <string>
#include <vector>

/// How the asset folder given to the desktop game looks before the window opens.
struct AssetFolderCheck {
    /// False when the game cannot show anything from it: no such folder, not a folder, or none
    /// of the files the first screens need.
    bool usable = true;
    /// What to tell the player, one line each ("" when all is well).
    std::vector<std::string> messages;
};

/// Looks for the files the first screens need (the splash picture and the font) in `folder`;
/// `defaultFolder` is where the build puts the generated assets, named in the messages.
AssetFolderCheck checkAssetFolder(const std::string& folder, const std::string& defaultFolder);

/// The places the desktop game looks for its assets when no --assets names a folder, in order:
/// `fromProgram` taken from `programFolder` (an installed game's own share folder, wherever the
/// install was put or moved), the build's folder, then the install prefix's folder. An empty
/// `programFolder` (not known) or `fromProgram` leaves out the first.
std::vector<std::string> assetFolderCandidates(const std::string& programFolder,
                                               const std::string& fromProgram, const std::string& buildFolder,
                                               const std::string& installedFolder);

/// Which of the candidates the game reads.
struct AssetFolderChoice {
    /// The first candidate with the game's files; else the first that is at least a folder (its
    /// check then says what is missing); else "".
    std::string folder;
    /// Every place looked at, for the message when none is a folder.
    std::vector<std::string> looked;
};
AssetFolderChoice chooseAssetFolder(const std::vector<std::string>& candidates);

/// The folder the running program's file is in ("" when the system does not say).
std::string runningProgramFolder();
