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
    return "detect_leaks=0";
}

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: brackenwade-assetgen [--only TEXT]... [--sheet FILE] [--preview FOLDER] OUTDIR\n"
                 "       brackenwade-assetgen --launcher-icons FOLDER\n"
                 "  --only TEXT      make only the files whose name contains TEXT (repeatable)\n"
                 "  --sheet FILE     also write a contact sheet of the pictures\n"
                 "  --preview FOLDER also write mock-ups of the screens\n"
                 "  --launcher-icons FOLDER  write only the launcher icons (icon-192.png, icon-512.png,\n"
                 "                   icon-maskable-512.png)\n");
}

/// Music takes longest: start it first so the threads finish together.
int cost(const assetgen::Job& job) {
    const assetgen::AssetRow& row = *job.row;
    if (row.kind == assetgen::Kind::Mp3) return row.kbps >= 96 ? 1000 : 60;
    if (row.kind == assetgen::Kind::Picture) return std::max(row.width * row.height / 20000, 1);
    return 0;
}

/// The launcher icons of the installable web app: 192 and 512 pixels with rounded corners,
/// and one full-bleed for launchers that cut their own shape.
int writeLauncherIcons(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct {
        const char* name;
        int pixels;
        bool fullBleed;
    } icons[] = {
        {"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
    for (const auto& icon : icons) {
        const std::string path = folder + "/" + icon.name;
        if (!assetgen::writeLauncherIcon(path, icon.pixels, icon.fullBleed)) {
            std::fprintf(stderr, "brackenwade-assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("brackenwade-assetgen: wrote the launcher icons to %s\n", folder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    std::string out, sheet, preview;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--only" || a == "--sheet" || a == "--preview") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--only") only.push_back(v);
            if (a == "--sheet") sheet = v;
            if (a == "--preview") preview = v;
        } else if (a == "--launcher-icons" && i + 1 < argc) {
            return writeLauncherIcons(argv[i + 1]);
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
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
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "brackenwade-assetgen: cannot create %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::vector<assetgen::Job> jobs = assetgen::expandTable();
    std::vector<assetgen::SheetPicture> names;
    for (const auto& j : jobs) names.push_back({j.name, j.row->shown});
    if (!only.empty()) {
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [&](const assetgen::Job& j) {
                                      return std::none_of(only.begin(), only.end(),
                                                          [&](const std::string& t) {
                                                              return j.name.find(t) != std::string::npos;
                                                          });
                                  }),
                   jobs.end());
    }
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const assetgen::Job& a, const assetgen::Job& b) { return cost(a) > cost(b); });

    assetgen::warmUpFonts();
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex errorsLock;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string error;
            if (assetgen::makeAsset(jobs[i], out, error)) {
                ++written;
            } else {
                std::lock_guard<std::mutex> lock(errorsLock);
                errors.push_back(jobs[i].name + ": " + error);
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    for (const std::string& e : errors) std::fprintf(stderr, "brackenwade-assetgen: %s\n", e.c_str());
    std::printf("brackenwade-assetgen: wrote %d files to %s\n", written.load(), out.c_str());
    if (!errors.empty()) return 1;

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
