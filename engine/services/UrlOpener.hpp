#pragma once
#include <string>
#include <vector>

namespace engine {

/// Opens a web address with the operating system. Only http:// and https:// addresses are
/// accepted; anything else is refused (returns false). Never goes through a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const std::string& url) = 0;
    /// True for a well-formed http or https address without spaces or control characters.
    static bool isAllowed(const std::string& url);
};

/// Records accepted addresses instead of opening them (tests, sim).
class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const std::string& url) override;
    const std::vector<std::string>& opened() const { return m_opened; }
    std::vector<std::string> takeOpened();

private:
    std::vector<std::string> m_opened;
};

/// Starts `xdg-open URL` as a child process with an argument vector (no shell).
class SystemUrlOpener : public UrlOpener {
public:
    bool openUrl(const std::string& url) override;
};

}  // namespace engine
