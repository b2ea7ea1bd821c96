// Pixel checks of the SDL renderer on small offscreen frames (software renderer, no display).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/backends/sdl/Offscreen.hpp"
#include "engine/services/HeadlessAssets.hpp"

using namespace engine;

namespace {

// The design area equals the canvas (64 × 48): one design point per pixel, y flipped.
constexpr int kW = 64;
constexpr int kH = 48;

constexpr std::uint32_t kBlack = 0x000000ff;
constexpr std::uint32_t kRed = 0xff0000ff;
constexpr std::uint32_t kGreen = 0x00ff00ff;
constexpr std::uint32_t kBlue = 0x0000ffff;
constexpr std::uint32_t kWhite = 0xffffffff;

int channel(std::uint32_t rgba, int shift) {
    return static_cast<int>((rgba >> shift) & 0xff);
}

::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int shift : {24, 16, 8}) {
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "got %08x, expected %08x", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Writes a PNG of w × h whose pixel (x, y) (origin top-left) is colour(x, y).
template <class F>
void writePicture(const std::string& path, int w, int h, F colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(c >> 24);
            p[1] = static_cast<std::uint8_t>(c >> 16);
            p[2] = static_cast<std::uint8_t>(c >> 8);
            p[3] = static_cast<std::uint8_t>(c);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class SdlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-sdl-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // 8 × 8, one colour per quarter: the picture's orientation shows in every pixel check
        writePicture(m_folder + "/quad.png", 8, 8, [](int x, int y) {
            if (y < 4) return x < 4 ? kRed : kGreen;
            return x < 4 ? kBlue : kWhite;
        });
        writePicture(m_folder + "/white.png", 4, 4, [](int, int) { return kWhite; });
        writePicture(m_folder + "/blue.png", 4, 4, [](int, int) { return kBlue; });
        // white with a see-through middle
        writePicture(m_folder + "/ring.png", 8, 8,
                     [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? 0xffffff00u : kWhite; });
        std::error_code ec;
        std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                   m_folder + "/arial.ttf", ec);

        m_assets = std::make_unique<HeadlessAssets>(m_folder);
        Services services;
        services.settings = &m_settings;
        services.audio = &m_audio;
        services.urls = &m_urls;
        services.random = &m_random;
        services.assets = m_assets.get();
        Director* d = Director::getInstance();
        d->reset(services);
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH, ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        m_scene = scene.get();
        d->runWithScene(std::move(scene));
        d->mainLoop(1.f / 60.f, nullptr);
    }

    void TearDown() override {
        Director::getInstance()->reset(Services{});
        m_assets.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    Sprite* addSprite(Node* parent, const std::string& file, Vec2 position, int z = 0) {
        auto sprite = Sprite::create(file);
        sprite->setPosition(position);
        return parent->addChild(std::move(sprite), z);
    }

    // Draws the running scene on a fresh canvas of w × h.
    std::unique_ptr<OffscreenCanvas> draw(int w = kW, int h = kH) {
        auto canvas = std::make_unique<OffscreenCanvas>(w, h, *m_assets);
        EXPECT_TRUE(canvas->isValid());
        canvas->drawScene();
        return canvas;
    }

    std::string m_folder;
    MemorySettingsStore m_settings;
    RecordingAudio m_audio;
    RecordingUrlOpener m_urls;
    SeededRandomSource m_random{1};
    std::unique_ptr<HeadlessAssets> m_assets;
    Scene* m_scene = nullptr;
};

// Sample points are pixel coordinates (origin top-left) worked out by hand from the transform.
struct TransformCase {
    const char* name;
    Vec2 position;
    float scaleX, scaleY, rotation;
    Vec2 anchor;
    bool flipped;
    struct Sample {
        int x, y;
        std::uint32_t colour;
    } samples[6];
};

class SdlRenderTransformTest : public SdlRenderTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(SdlRenderTransformTest, SpriteLandsWhereItsTransformSays) {
    const TransformCase& c = GetParam();
    Sprite* s = addSprite(m_scene, "quad.png", c.position);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    s->setAnchorPoint(c.anchor);
    s->setFlippedX(c.flipped);
    auto canvas = draw();
    for (const auto& sample : c.samples) {
        EXPECT_TRUE(near(canvas->pixel(sample.x, sample.y), sample.colour, 8))
            << c.name << " at (" << sample.x << ", " << sample.y << ")";
    }
}

// Unscaled at (20, 30), anchor in the middle: design x 16–24, y 26–34 → pixels x 16–24, rows 14–22.
const TransformCase kTransformCases[] = {
    {"plain",
     {20, 30},
     1,
     1,
     0,
     {0.5f, 0.5f},
     false,
     {{17, 15, kRed},
      {22, 15, kGreen},
      {17, 20, kBlue},
      {22, 20, kWhite},
      {14, 18, kBlack},
      {25, 18, kBlack}}},
    {"flipped mirrors left and right",
     {20, 30},
     1,
     1,
     0,
     {0.5f, 0.5f},
     true,
     {{17, 15, kGreen},
      {22, 15, kRed},
      {17, 20, kWhite},
      {22, 20, kBlue},
      {20, 12, kBlack},
      {20, 23, kBlack}}},
    {"quarter turn clockwise: the top goes right",
     {20, 30},
     1,
     1,
     90,
     {0.5f, 0.5f},
     false,
     {{17, 15, kBlue},
      {22, 15, kRed},
      {17, 20, kWhite},
      {22, 20, kGreen},
      {14, 18, kBlack},
      {25, 18, kBlack}}},
    {"half turn",
     {20, 30},
     1,
     1,
     180,
     {0.5f, 0.5f},
     false,
     {{17, 15, kWhite},
      {22, 15, kBlue},
      {17, 20, kGreen},
      {22, 20, kRed},
      {14, 18, kBlack},
      {25, 18, kBlack}}},
    // anchor (0,0) at (10,10), 2 × 0.5: design x 10–26, y 10–14 → pixels x 10–26, rows 34–38
    {"non-uniform scale from the corner",
     {10, 10},
     2,
     0.5f,
     0,
     {0, 0},
     false,
     {{12, 35, kRed},
      {24, 35, kGreen},
      {12, 37, kBlue},
      {24, 37, kWhite},
      {27, 36, kBlack},
      {9, 36, kBlack}}},
    // anchor (1,1) at (40,40): design x 32–40, y 32–40 → pixels x 32–40, rows 8–16
    {"top-right anchor",
     {40, 40},
     1,
     1,
     0,
     {1, 1},
     false,
     {{33, 9, kRed}, {39, 9, kGreen}, {33, 15, kBlue}, {39, 15, kWhite}, {41, 12, kBlack}, {36, 17, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Transforms, SdlRenderTransformTest, ::testing::ValuesIn(kTransformCases));

TEST_F(SdlRenderTest, ChildGoesThroughItsParentsTransform) {
    // parent at (30, 20) turned half round: a child at (5, 0) lands at (25, 20), upside down
    auto parent = Node::create();
    parent->setPosition(30, 20);
    parent->setRotation(180);
    Node* p = m_scene->addChild(std::move(parent));
    addSprite(p, "quad.png", {5, 0});
    auto canvas = draw();
    // design x 21–29, y 16–24 → pixels x 21–29, rows 24–32
    EXPECT_TRUE(near(canvas->pixel(23, 26), kWhite, 8));
    EXPECT_TRUE(near(canvas->pixel(27, 26), kBlue, 8));
    EXPECT_TRUE(near(canvas->pixel(23, 30), kGreen, 8));
    EXPECT_TRUE(near(canvas->pixel(27, 30), kRed, 8));
    EXPECT_TRUE(near(canvas->pixel(33, 26), kBlack, 0));
}

TEST_F(SdlRenderTest, FlippingMirrorsThePictureNotTheChildren) {
    Sprite* s = addSprite(m_scene, "quad.png", {20, 30});
    s->setFlippedX(true);
    // a child at (0, 0) of the sprite's own space sits at its bottom-left corner (16, 26)
    Sprite* child = addSprite(s, "white.png", {0, 0});
    child->setAnchorPoint({1, 1});
    auto canvas = draw();
    // the child covers design x 12–16, y 22–26 → pixels x 12–16, rows 22–26, left of the sprite
    EXPECT_TRUE(near(canvas->pixel(13, 24), kWhite, 8));
    EXPECT_TRUE(near(canvas->pixel(26, 24), kBlack, 0));  // where a mirrored child would be
}

TEST_F(SdlRenderTest, OutputStretchesEachAxisOnItsOwn) {
    addSprite(m_scene, "quad.png", {20, 30});
    // twice as wide, as high: design x 16–24 → pixels 32–48; rows stay 14–22
    auto canvas = draw(kW * 2, kH);
    EXPECT_TRUE(near(canvas->pixel(34, 15), kRed, 8));
    EXPECT_TRUE(near(canvas->pixel(46, 15), kGreen, 8));
    EXPECT_TRUE(near(canvas->pixel(34, 21), kBlue, 8));
    EXPECT_TRUE(near(canvas->pixel(46, 21), kWhite, 8));
    EXPECT_TRUE(near(canvas->pixel(30, 18), kBlack, 0));
    EXPECT_TRUE(near(canvas->pixel(49, 18), kBlack, 0));
}

struct BlendCase {
    const char* name;
    Color3 tint;
    std::uint8_t opacity;
    Color4 under;  // a colour layer below the sprite
    std::uint32_t expected;
};

class SdlRenderBlendTest : public SdlRenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SdlRenderBlendTest, TintAndOpacityBlendOverWhatIsBelow) {
    const BlendCase& c = GetParam();
    m_scene->addChild(LayerColor::create(c.under, kW, kH));
    Sprite* s = addSprite(m_scene, "white.png", {32, 24});
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    auto canvas = draw();
    EXPECT_TRUE(near(canvas->pixel(32, 24), c.expected, 3)) << c.name;
    EXPECT_TRUE(near(canvas->pixel(5, 5),
                     (std::uint32_t{c.under.r} << 24) | (c.under.g << 16) | (c.under.b << 8) | 0xff, 3))
        << c.name << " (beside the sprite)";
}

// expected = under·(1 − a) + tint·a, a = opacity / 255, worked out per channel
const BlendCase kBlendCases[] = {
    {"opaque white", {255, 255, 255}, 255, {0, 0, 0, 255}, kWhite},
    {"red tint", {255, 0, 0}, 255, {0, 0, 0, 255}, kRed},
    {"half opacity over black", {255, 255, 255}, 128, {0, 0, 0, 255}, 0x808080ff},
    {"quarter green over red", {0, 255, 0}, 64, {255, 0, 0, 255}, 0xbf4000ff},
    {"invisible", {255, 255, 255}, 0, {0, 0, 255, 255}, kBlue},
};

INSTANTIATE_TEST_SUITE_P(Blending, SdlRenderBlendTest, ::testing::ValuesIn(kBlendCases));

TEST_F(SdlRenderTest, SeeThroughPixelsShowWhatIsBelow) {
    addSprite(m_scene, "blue.png", {20, 20});
    Sprite* ring = addSprite(m_scene, "ring.png", {20, 20});
    ring->setScale(2);  // design x 12–28: the hole is x 16–24, rows 24–32
    auto canvas = draw();
    EXPECT_TRUE(near(canvas->pixel(20, 28), kBlue, 0));
    EXPECT_TRUE(near(canvas->pixel(17, 25), kBlack, 0));  // in the hole, beside the blue square
    EXPECT_TRUE(near(canvas->pixel(13, 28), kWhite, 0));
}

TEST_F(SdlRenderTest, HalfTransparentColourLayerBlends) {
    m_scene->addChild(LayerColor::create(Color4{255, 255, 255, 255}, 32, 48));
    m_scene->addChild(LayerColor::create(Color4{0, 0, 0, 128}, 64, 24));
    auto canvas = draw();
    EXPECT_TRUE(near(canvas->pixel(10, 10), kWhite, 0));      // above the dark band
    EXPECT_TRUE(near(canvas->pixel(10, 40), 0x7f7f7fff, 3));  // white under the band
    EXPECT_TRUE(near(canvas->pixel(50, 40), kBlack, 0));      // black under the band
}

struct OrderCase {
    const char* name;
    int firstZ, secondZ;
    std::uint32_t expected;  // first is white, second blue, both over the same place
};

class SdlRenderOrderTest : public SdlRenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SdlRenderOrderTest, HigherZDrawsOnTop) {
    const OrderCase& c = GetParam();
    addSprite(m_scene, "white.png", {30, 30}, c.firstZ);
    addSprite(m_scene, "blue.png", {30, 30}, c.secondZ);
    auto canvas = draw();
    EXPECT_TRUE(near(canvas->pixel(30, 18), c.expected, 0)) << c.name;
}

const OrderCase kOrderCases[] = {
    {"equal z: the later one on top", 0, 0, kBlue},
    {"first higher", 1, 0, kWhite},
    {"second higher", -3, 2, kBlue},
    {"both negative", -1, -2, kWhite},
};

INSTANTIATE_TEST_SUITE_P(Order, SdlRenderOrderTest, ::testing::ValuesIn(kOrderCases));

TEST_F(SdlRenderTest, NegativeZChildrenDrawBeneathTheirParent) {
    Sprite* parent = addSprite(m_scene, "white.png", {30, 30});
    addSprite(parent, "blue.png", {2, 2}, -1);  // exactly under the parent
    Sprite* other = addSprite(m_scene, "white.png", {10, 10});
    addSprite(other, "blue.png", {2, 2}, 1);
    auto canvas = draw();
    EXPECT_TRUE(near(canvas->pixel(30, 18), kWhite, 0));
    EXPECT_TRUE(near(canvas->pixel(10, 38), kBlue, 0));
}

TEST_F(SdlRenderTest, HiddenNodesAndTheirChildrenDrawNothing) {
    Sprite* hidden = addSprite(m_scene, "white.png", {10, 10});
    hidden->setVisible(false);
    addSprite(hidden, "blue.png", {2, 2});
    auto parent = Node::create();
    parent->setVisible(false);
    Node* p = m_scene->addChild(std::move(parent));
    addSprite(p, "white.png", {50, 30});
    addSprite(m_scene, "no such picture.png", {30, 24});
    addSprite(m_scene, "white.png", {40, 24})->setScaleY(0);  // squashed flat: nothing to see
    addSprite(m_scene, "blue.png", {30, 40});                 // drawn after the broken one: still there
    auto canvas = draw();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool blueSquare = x >= 28 && x < 32 && y >= 6 && y < 10;
            ASSERT_EQ(canvas->pixel(x, y), blueSquare ? kBlue : kBlack) << "at (" << x << ", " << y << ")";
        }
    }
}

// Lit pixels (any channel above 64) inside and outside a pixel rectangle.
struct Lit {
    int inside = 0, outside = 0;
};

Lit countLit(const OffscreenCanvas& canvas, int x0, int y0, int x1, int y1) {
    Lit lit;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t p = canvas.pixel(x, y);
            if (channel(p, 24) <= 64 && channel(p, 16) <= 64 && channel(p, 8) <= 64) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? lit.inside : lit.outside)++;
        }
    }
    return lit;
}

TEST_F(SdlRenderTest, LabelDrawsItsTextInItsBoxInItsColour) {
    auto label = Label::createWithTTF("Hi", "arial.ttf", 20);
    Label* l = m_scene->addChild(std::move(label));
    l->setPosition(32, 24);
    l->setColor(Color3{255, 0, 0});
    const Size size = l->getContentSize();
    ASSERT_GT(size.width, 0.f);
    auto canvas = draw();
    const int x0 = static_cast<int>(32 - size.width / 2) - 1;
    const int y0 = static_cast<int>(24 - size.height / 2) - 1;
    const Lit lit = countLit(*canvas, x0, y0, x0 + static_cast<int>(size.width) + 3,
                             y0 + static_cast<int>(size.height) + 3);
    EXPECT_GT(lit.inside, 20);
    EXPECT_EQ(lit.outside, 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            ASSERT_LE(channel(canvas->pixel(x, y), 16), 2) << "green at (" << x << ", " << y << ")";
        }
    }
}

TEST_F(SdlRenderTest, LabelTextureIsRebuiltOnlyWhenTheTextChanges) {
    Label* l = m_scene->addChild(Label::createWithTTF(".", "arial.ttf", 20));
    l->setPosition(32, 24);
    OffscreenCanvas canvas(kW, kH, *m_assets);
    canvas.drawScene();
    const int dot = countLit(canvas, 0, 0, kW, kH).inside;
    l->setPosition(30, 20);
    canvas.drawScene();
    canvas.drawScene();
    EXPECT_EQ(canvas.renderer().labelRenders(), 1u);
    l->setString("WWW");
    canvas.drawScene();
    EXPECT_EQ(canvas.renderer().labelRenders(), 2u);
    EXPECT_GT(countLit(canvas, 0, 0, kW, kH).inside, dot * 4);
}

TEST_F(SdlRenderTest, AFolderInPlaceOfAPictureOrFontDrawsNothingAndIsReported) {
    std::filesystem::create_directory(m_folder + "/hole.png");
    std::filesystem::create_directory(m_folder + "/hole.ttf");
    ::testing::internal::CaptureStderr();
    ParticleConfig config;
    config.texture = "hole.png";
    config.emissionRate = 1000.f;
    auto particles = ParticleSystem::createWithConfig(config);
    particles->setPosition(32, 24);
    m_scene->addChild(std::move(particles));
    Label* l = m_scene->addChild(Label::createWithTTF("Hi", "hole.ttf", 20));
    l->setPosition(32, 24);
    Director::getInstance()->mainLoop(0.1f, nullptr);
    OffscreenCanvas canvas(kW, kH, *m_assets);
    canvas.begin(Size(kW, kH));
    // drawn at a size of its own: the headless size of a folder is 0 × 0
    canvas.renderer().drawPicture("hole.png", Size(kW, kH), AffineTransform::identity(),
                                  Color3{255, 255, 255}, 255, false);
    Director::getInstance()->drawScene(canvas.renderer());
    canvas.end();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLit(canvas, 0, 0, kW, kH).inside, 0);
    EXPECT_NE(said.find("hole.png is a folder, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("hole.ttf is a folder, not a file"), std::string::npos) << said;
}

TEST_F(SdlRenderTest, ClipRectanglesNestAndEmptyOnesHideEverything) {
    OffscreenCanvas canvas(kW, kH, *m_assets);
    SdlRenderer& r = canvas.renderer();
    const Size all(kW, kH);
    canvas.begin(all);
    r.pushClip(Rect(0, 0, 32, 48));    // left half
    r.pushClip(Rect(16, 24, 40, 24));  // and the top: x 16–32, rows 0–24
    r.drawRect(all, AffineTransform::identity(), Color4{255, 255, 255, 255});
    r.popClip();
    r.drawRect(Size(kW, 8), AffineTransform::identity(),
               Color4{0, 0, 255, 255});  // bottom rows 40–48, left half
    r.popClip();
    r.pushClip(Rect(60, 0, 0, 48));
    r.drawRect(all, AffineTransform::identity(), Color4{255, 0, 0, 255});
    r.popClip();
    canvas.end();
    EXPECT_EQ(canvas.pixel(20, 10), kWhite);
    EXPECT_EQ(canvas.pixel(10, 10), kBlack);  // outside the inner clip
    EXPECT_EQ(canvas.pixel(20, 30), kBlack);
    EXPECT_EQ(canvas.pixel(40, 10), kBlack);
    EXPECT_EQ(canvas.pixel(10, 44), kBlue);
    EXPECT_EQ(canvas.pixel(40, 44), kBlack);
    EXPECT_EQ(canvas.pixel(40, 30), kBlack);  // the empty clip drew nothing
    EXPECT_EQ(canvas.pixel(60, 20), kBlack);
}

TEST_F(SdlRenderTest, WindowSizedParkedAndHugePicturesDraw) {
    OffscreenCanvas canvas(1024, 768, *m_assets);
    SdlRenderer& r = canvas.renderer();
    canvas.begin(Size(1024, 768));
    AffineTransform cover;  // the 8 × 8 picture stretched over the whole window
    cover.a = 128;
    cover.d = 96;
    r.drawPicture("quad.png", Size(8, 8), cover, Color3::white(), 255, false);
    AffineTransform parked;  // a node parked far away
    parked.tx = parked.ty = 100000000.f;
    r.drawPicture("blue.png", Size(4, 4), parked, Color3::white(), 255, false);
    AffineTransform band;  // from far left to far right along the bottom: only its middle is seen
    band.a = 50000000.f;
    band.tx = -100000000.f;
    r.drawPicture("blue.png", Size(4, 4), band, Color3::white(), 255, false);
    band.tx = 0.f;
    band.ty = 8.f;
    band.b = 0.5f;  // and turned a little, cut the same way
    r.drawPicture("white.png", Size(4, 4), band, Color3::white(), 255, false);
    canvas.end();
    EXPECT_TRUE(near(canvas.pixel(100, 100), kRed, 8));
    EXPECT_TRUE(near(canvas.pixel(900, 100), kGreen, 8));
    EXPECT_TRUE(near(canvas.pixel(100, 700), kBlue, 8));
    EXPECT_TRUE(near(canvas.pixel(900, 500), kWhite, 8));
    EXPECT_TRUE(near(canvas.pixel(10, 766), kBlue, 8));
    EXPECT_TRUE(near(canvas.pixel(1000, 766), kBlue, 8));
}

// A picture many times larger than the output, centred on it: SDL copies one that covers up to
// four outputs' worth through a scratch surface of its size, a larger one is drawn as
// triangles instead (which map a texel short at the far edge: a 64-texel picture keeps that
// within the samples' margin). Each quarter lands in its own quarter of the output.
TEST_F(SdlRenderTest, PicturesManyTimesTheOutputShowTheirMiddle) {
    writePicture(m_folder + "/quarters.png", 64, 64, [](int x, int y) {
        if (y < 32) return x < 32 ? kRed : kGreen;
        return x < 32 ? kBlue : kWhite;
    });
    for (const float scale : {1.5f, 2.f, 4.f, 8.f}) {
        SCOPED_TRACE(scale);
        for (const bool flipped : {false, true}) {
            OffscreenCanvas canvas(kW, kH, *m_assets);
            canvas.begin(Size(kW, kH));
            AffineTransform t;  // picture point (32, 32) at the output's middle (32, 24)
            t.a = scale;
            t.d = scale;
            t.tx = 32.f - 32.f * scale;
            t.ty = 24.f - 32.f * scale;
            canvas.renderer().drawPicture("quarters.png", Size(64, 64), t, Color3::white(), 255, flipped);
            canvas.end();
            EXPECT_TRUE(near(canvas.pixel(10, 10), flipped ? kGreen : kRed, 8)) << flipped;
            EXPECT_TRUE(near(canvas.pixel(54, 10), flipped ? kRed : kGreen, 8)) << flipped;
            EXPECT_TRUE(near(canvas.pixel(10, 38), flipped ? kWhite : kBlue, 8)) << flipped;
            EXPECT_TRUE(near(canvas.pixel(54, 38), flipped ? kBlue : kWhite, 8)) << flipped;
        }
    }
}

struct ParticleCase {
    const char* name;
    bool additive;
    std::uint32_t overlap;  // two half-red particles over each other on black
};

class SdlRenderParticleTest : public SdlRenderTest, public ::testing::WithParamInterface<ParticleCase> {};

TEST_P(SdlRenderParticleTest, ParticlesAreSquaresAtTheirPlaceBlended) {
    const ParticleCase& c = GetParam();
    ParticleConfig config;
    config.texture = "white.png";
    config.additive = c.additive;
    Particle particles[3];
    for (Particle& p : particles) {
        p.size = 4;
        p.color[0] = 0.5f;
        p.color[1] = 0.f;
        p.color[2] = 0.f;
        p.color[3] = 1.f;
    }
    particles[0].pos = {10, 10};
    particles[1].pos = {10, 10};
    particles[2].pos = {30, 20};
    particles[2].color[1] = 1.f;
    AffineTransform world;
    world.tx = 10;  // the emitter's place in the window
    OffscreenCanvas canvas(kW, kH, *m_assets);
    canvas.begin(Size(kW, kH));
    canvas.renderer().drawParticles(config, particles, 3, world, 255);
    canvas.end();
    // (20, 10) ± 2 → pixels x 18–22, rows 36–40; (40, 20) ± 2 → x 38–42, rows 26–30
    EXPECT_TRUE(near(canvas.pixel(20, 38), c.overlap, 3)) << c.name;
    EXPECT_TRUE(near(canvas.pixel(40, 28), 0x80ff00ff, 3)) << c.name;
    EXPECT_EQ(canvas.pixel(23, 38), kBlack);
    EXPECT_EQ(canvas.pixel(20, 35), kBlack);
}

const ParticleCase kParticleCases[] = {
    {"normal blending covers", false, 0x800000ff},
    {"additive blending adds up", true, 0xff0000ff},
};

INSTANTIATE_TEST_SUITE_P(Particles, SdlRenderParticleTest, ::testing::ValuesIn(kParticleCases));

TEST_F(SdlRenderTest, StretchedParticlesAreTallStreaks) {
    ParticleConfig config;
    config.texture = "white.png";
    config.stretch = 4.f;
    Particle p;
    p.pos = {30, 30};  // 4 wide, 16 tall: design x 28–32, y 22–38 → pixels x 28–32, rows 10–26
    p.size = 4;
    OffscreenCanvas canvas(kW, kH, *m_assets);
    canvas.begin(Size(kW, kH));
    canvas.renderer().drawParticles(config, &p, 1, AffineTransform::identity(), 255);
    canvas.end();
    EXPECT_TRUE(near(canvas.pixel(30, 12), kWhite, 8));
    EXPECT_TRUE(near(canvas.pixel(30, 24), kWhite, 8));
    EXPECT_EQ(canvas.pixel(30, 8), kBlack);
    EXPECT_EQ(canvas.pixel(34, 18), kBlack);
}

struct SpinCase {
    float spin;
    std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

class SdlRenderSpinTest : public SdlRenderTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SdlRenderSpinTest, ParticlePicturesKeepTheirOrientation) {
    const SpinCase& c = GetParam();
    ParticleConfig config;
    config.texture = "quad.png";
    Particle p;
    p.pos = {20, 30};  // an 8-point square: design x 16–24, y 26–34 → pixels x 16–24, rows 14–22
    p.size = 8;
    p.spin = c.spin;
    OffscreenCanvas canvas(kW, kH, *m_assets);
    canvas.begin(Size(kW, kH));
    canvas.renderer().drawParticles(config, &p, 1, AffineTransform::identity(), 255);
    canvas.end();
    EXPECT_TRUE(near(canvas.pixel(17, 15), c.topLeft, 8)) << "spin " << c.spin;
    EXPECT_TRUE(near(canvas.pixel(22, 15), c.topRight, 8)) << "spin " << c.spin;
    EXPECT_TRUE(near(canvas.pixel(17, 20), c.bottomLeft, 8)) << "spin " << c.spin;
    EXPECT_TRUE(near(canvas.pixel(22, 20), c.bottomRight, 8)) << "spin " << c.spin;
}

// spin is clockwise like node rotation: a quarter turn takes the top-left quarter (red) right
const SpinCase kSpinCases[] = {
    {0, kRed, kGreen, kBlue, kWhite},
    {90, kBlue, kRed, kWhite, kGreen},
    {180, kWhite, kBlue, kGreen, kRed},
};

INSTANTIATE_TEST_SUITE_P(Spins, SdlRenderSpinTest, ::testing::ValuesIn(kSpinCases));

TEST_F(SdlRenderTest, FrameToPngWritesTheFrameAtTheAskedSize) {
    addSprite(m_scene, "quad.png", {20, 30});
    const std::string shot = m_folder + "/shot.png";
    ASSERT_TRUE(renderFrameToPng(shot, kW * 2, kH * 2));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW * 2);
    EXPECT_EQ(rgba->h, kH * 2);
    // the red quarter: design (17, 33) → pixel (34, 30) at twice the size
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + 31 * rgba->pitch + 35 * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    SDL_FreeSurface(rgba);

    EXPECT_FALSE(renderFrameToPng(m_folder + "/no such folder/shot.png", kW, kH));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/no such folder"));
}

// One renderer for many frames, as a window has: the picture cache follows the scene shown.
TEST_F(SdlRenderTest, PictureCacheKeepsWhatTheSceneShownUsesAndLetsTheRestGo) {
    OffscreenCanvas canvas(kW, kH, *m_assets);
    ASSERT_TRUE(canvas.isValid());
    Director* d = Director::getInstance();
    auto frame = [&] {
        d->mainLoop(1.f / 60.f, nullptr);
        canvas.drawScene();
    };
    Sprite* parked = addSprite(m_scene, "ring.png", {10, 10});
    addSprite(m_scene, "quad.png", {20, 30});
    addSprite(m_scene, "white.png", {40, 30});
    frame();
    const SdlRenderer& cache = canvas.renderer();
    EXPECT_EQ(cache.picturesHeld(), 3u);
    EXPECT_EQ(cache.pictureBytesHeld(), (8u * 8 + 8 * 8 + 4 * 4) * 4);
    // within one scene a picture no longer drawn stays: showing it again costs nothing
    parked->setVisible(false);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(cache.holdsPicture("ring.png"));

    // the next scene shares one picture with this one and has one of its own
    auto next = Scene::create();
    Scene* nextScene = next.get();
    addSprite(nextScene, "white.png", {10, 10});
    addSprite(nextScene, "blue.png", {30, 10});
    d->replaceScene(std::move(next));
    frame();
    EXPECT_EQ(cache.picturesHeld(), 2u);
    EXPECT_TRUE(cache.holdsPicture("white.png"));
    EXPECT_TRUE(cache.holdsPicture("blue.png"));
    EXPECT_FALSE(cache.holdsPicture("quad.png"));
    EXPECT_FALSE(cache.holdsPicture("ring.png"));
    EXPECT_EQ(cache.pictureBytesHeld(), (4u * 4 + 4 * 4) * 4);

    // a fade shows the outgoing scene first: it is kept while it shows, and goes after the fade
    auto third = Scene::create();
    addSprite(third.get(), "quad.png", {20, 20});
    d->replaceScene(TransitionFade::create(0.5f, std::move(third)));
    frame();
    EXPECT_TRUE(d->isInTransition());
    EXPECT_TRUE(cache.holdsPicture("blue.png"));
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_FALSE(d->isInTransition());
    EXPECT_TRUE(cache.holdsPicture("quad.png"));
    EXPECT_FALSE(cache.holdsPicture("blue.png"));
    EXPECT_EQ(cache.picturesHeld(), 1u);
    // and a picture let go comes back when drawn again
    EXPECT_TRUE(near(canvas.pixel(17, kH - 23), kRed, 2));
}

}  // namespace
