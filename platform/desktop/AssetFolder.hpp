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
