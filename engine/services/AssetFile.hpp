#pragma once
#include <string>

namespace engine {

/// True when `fullPath` is a regular file that opens for reading. Nothing at the path gives
/// false quietly (a missing asset draws or plays nothing); anything else there that cannot be
/// read as a file (a folder, a device, no permission) gives false and is reported on stderr,
/// once per path for the life of the process.
bool isReadableAssetFile(const std::string& fullPath);

/// The whole content of an asset file: "" when it is missing, and "" with a message once per
/// path when it cannot be read. Never throws on bad files.
std::string readAssetFile(const std::string& fullPath);

}  // namespace engine
