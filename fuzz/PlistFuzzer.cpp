// Particle property lists: any bytes give an emitter whose settings are in range, that runs
// through many frames of the director's clock and draws through the SDL renderer without a
// fault.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/backends/sdl/OffscreenCanvas.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

// The list under test is "fuzz.plist"; "dot.png" is a real picture for textureFileName.
class BytesAssets : public engine::AssetSource {
public:
    std::string text;

    std::string path(const std::string& file) const override {
        // names from the input stay inside the scratch folder
        std::string safe;
        for (const char c : file) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '.';
            safe += ok ? c : '_';
        }
        return fuzz::scratchFolder() + "/" + (safe.empty() ? "_" : safe);
    }
    engine::Size pictureSize(const std::string& file) override {
        return file == "dot.png" ? engine::Size(8.f, 8.f) : engine::Size();
    }
    engine::Size textSize(const std::string&, float, const std::string&) override { return {}; }
    std::string readText(const std::string& file) override { return file == "fuzz.plist" ? text : ""; }
};

struct World {
    BytesAssets assets;
    engine::MemorySettingsStore settings;
    engine::RecordingAudio audio;
    engine::RecordingUrlOpener urls;
    std::unique_ptr<engine::SeededRandomSource> random;
    std::unique_ptr<engine::OffscreenCanvas> canvas;

    World() {
        SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        FUZZ_CHECK(dot != nullptr);
        SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 255, 255, 255, 200));
        FUZZ_CHECK(IMG_SavePNG(dot, assets.path("dot.png").c_str()) == 0);
        SDL_FreeSurface(dot);
        // one renderer for the run (making one costs more than most inputs); its picture cache
        // grows with the names tried, a few hundred MB over millions of inputs
        canvas = std::make_unique<engine::OffscreenCanvas>(64, 48, assets);
        FUZZ_CHECK(canvas->isValid());
    }

    void start() {
        random = std::make_unique<engine::SeededRandomSource>(1u);
        engine::Services services;
        services.settings = &settings;
        services.audio = &audio;
        services.urls = &urls;
        services.random = random.get();
        services.assets = &assets;
        engine::Director::getInstance()->reset(services);
    }
};

World& world() {
    static World w;
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    w.assets.text.assign(reinterpret_cast<const char*>(data), size);
    w.start();
    engine::Director* director = engine::Director::getInstance();
    auto scene = engine::Scene::create();
    engine::Scene* running = scene.get();
    director->runWithScene(std::move(scene));
    auto created = engine::ParticleSystem::create("fuzz.plist");
    created->setPosition(512.f, 384.f);
    engine::ParticleSystem* system = running->addChild(std::move(created));

    const engine::ParticleConfig& c = system->getConfig();
    FUZZ_CHECK(c.maxParticles >= 0 && c.maxParticles <= 20000);
    // short frames, then long ones that end lives and durations at once
    const float steps[] = {1.f / 60, 1.f / 60, 1.f / 60, 0.25f, 1.f / 60, 2.f, 1.f / 60, 10.f, 1.f / 60};
    for (int round = 0; round < 2; ++round) {
        for (const float dt : steps) {
            director->mainLoop(dt, nullptr);
            FUZZ_CHECK(system->getParticles().size() <= static_cast<std::size_t>(c.maxParticles));
        }
        w.canvas->drawScene();
        system->resetSystem();
    }
    system->stopSystem();
    director->mainLoop(1.f / 60, nullptr);
    w.canvas->drawScene();
    director->reset(engine::Services{});
    return 0;
}
