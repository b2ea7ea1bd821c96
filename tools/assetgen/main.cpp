// brackenwade-assetgen: draws every picture, synthesises every sound and writes every particle
// file the game names, into one folder.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/AssetTable.hpp"
#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/LauncherIcon.hpp"
#include "tools/assetgen/Sheet.hpp"

// Cairo and fontconfig keep caches for the life of the process; they are not our leaks.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    // The AddressSanitizer runtime asks this hook for its options at startup, so the setting
    // matters in sanitized builds alone and leaves the other memory checks on. Nothing in the
    // program calls it, which is why it is marked as used: the symbol must survive for the runtime
    // to find.
    return "detect_leaks=0";
}

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: brackenwade-assetgen [--only TEXT]... [--sheet FILE] [--preview FOLDER]\n"
                 "                            [--android-res FOLDER] [--icon SIZE FILE]... OUTDIR\n"
                 "  --only TEXT      make only the files whose name contains TEXT (repeatable)\n"
                 "  --android-res FOLDER  also write the launcher icon at Android's densities\n"
                 "                   (FOLDER/mipmap-*/ic_launcher.png)\n"
                 "  --icon SIZE FILE also write the launcher icon as a SIZE x SIZE PNG (repeatable)\n"
                 "  --sheet FILE     also write a contact sheet of the pictures\n"
                 "  --preview FOLDER also write mock-ups of the screens\n");
}

/// Music takes longest: start it first so the threads finish together.
int cost(const assetgen::Job& job) {
    // The result is a relative weight for sorting, not a time. A 1024 x 768 picture gives 786432 /
    // 20000 = 39, so even an MP3 below 96 kbit/s, at 60, starts ahead of it. Small pictures are
    // raised to 1 to stay ahead of the remaining kinds at 0.
    const assetgen::AssetRow& row = *job.row;
    if (row.kind == assetgen::Kind::Mp3) return row.kbps >= 96 ? 1000 : 60;
    if (row.kind == assetgen::Kind::Picture) return std::max(row.width * row.height / 20000, 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    std::string out, sheet, preview, androidRes;
    std::vector<std::pair<int, std::string>> icons;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its values fails this test and falls through to the last branch,
        // where it is reported as an unexpected argument.
        if (a == "--icon" && i + 2 < argc) {
            const std::string size = argv[++i];
            const std::string file = argv[++i];
            int n = 0;
            // The order matters: the length and digit checks come first, so std::stoi sees one to
            // four digits and cannot throw. It also sets n for the upper bound test that follows.
            if (size.empty() || size.size() > 4 ||
                size.find_first_not_of("0123456789") != std::string::npos || (n = std::stoi(size)) < 16 ||
                n > 4096) {
                std::fprintf(stderr, "brackenwade-assetgen: icon size \"%s\" is not 16 to 4096\n",
                             size.c_str());
                return 2;
            }
            icons.emplace_back(n, file);
        } else if (a == "--android-res" && i + 1 < argc) {
            androidRes = argv[++i];
        } else if ((a == "--only" || a == "--sheet" || a == "--preview") && i + 1 < argc) {
            const std::string v = argv[++i];
            // Repeated --only texts add up, while a repeated --sheet or --preview replaces the
            // earlier value.
            if (a == "--only") only.push_back(v);
            if (a == "--sheet") sheet = v;
            if (a == "--preview") preview = v;
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            // The first argument without a dash becomes the output folder; a second one finds out
            // already set and is rejected below.
            out = a;
        } else {
            std::fprintf(stderr, "brackenwade-assetgen: unexpected argument \"%s\"\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (out.empty()) {
        usage();
        return 2;
    }
    std::error_code ec;
    // A folder that exists already is not an error here, so a rerun writes into the same place.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "brackenwade-assetgen: cannot create %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::vector<assetgen::Job> jobs = assetgen::expandTable();
    std::vector<assetgen::SheetPicture> names;
    // Collected before the --only filter, so the contact sheet is given the names of the whole
    // table even when just a few files are remade.
    for (const auto& j : jobs) names.push_back({j.name, j.row->shown});
    if (!only.empty()) {
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [&](const assetgen::Job& j) {
                                      // A job stays when at least one text occurs anywhere in its
                                      // name. If no name matches, the job list is empty and the
                                      // run still goes on to the icons.
                                      return std::none_of(only.begin(), only.end(),
                                                          [&](const std::string& t) {
                                                              return j.name.find(t) != std::string::npos;
                                                          });
                                  }),
                   jobs.end());
    }
    // Jobs of equal cost keep their table order.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const assetgen::Job& a, const assetgen::Job& b) { return cost(a) > cost(b); });

    // Runs on the main thread before any worker exists.
    assetgen::warmUpFonts();
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex errorsLock;
    std::vector<std::string> errors;
    auto worker = [&] {
        // The atomic increment hands each index to one worker, so no job is made twice and the
        // list needs no lock while it is only read. A worker ends when its index passes the end.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string error;
            if (assetgen::makeAsset(jobs[i], out, error)) {
                ++written;
            } else {
                // The counter is atomic, but the vector of messages is shared and needs the lock.
                std::lock_guard<std::mutex> lock(errorsLock);
                errors.push_back(jobs[i].name + ": " + error);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so the errors can be read without the lock.
    for (auto& t : pool) t.join();

    for (const std::string& e : errors) std::fprintf(stderr, "brackenwade-assetgen: %s\n", e.c_str());
    std::printf("brackenwade-assetgen: wrote %d files to %s\n", written.load(), out.c_str());
    // One failed asset ends the run with status 1 before icons, contact sheet or mock-ups are
    // written. Wrong arguments give 2 instead.
    if (!errors.empty()) return 1;

    std::string iconError;
    if (!androidRes.empty() && !assetgen::writeAndroidIcons(androidRes, iconError)) {
        std::fprintf(stderr, "brackenwade-assetgen: %s\n", iconError.c_str());
        return 1;
    }
    for (const auto& icon : icons) {
        if (!assetgen::writeLauncherIcon(icon.first, icon.second, iconError)) {
            std::fprintf(stderr, "brackenwade-assetgen: %s\n", iconError.c_str());
            return 1;
        }
    }

    if (!sheet.empty() && !assetgen::writeContactSheet(out, names, sheet)) {
        std::fprintf(stderr, "brackenwade-assetgen: cannot write the contact sheet %s\n", sheet.c_str());
        return 1;
    }
    if (!preview.empty()) {
        std::filesystem::create_directories(preview, ec);
        std::printf("brackenwade-assetgen: wrote %d screen mock-ups to %s\n",
                    assetgen::writePreviews(out, preview), preview.c_str());
    }
    return 0;
}
