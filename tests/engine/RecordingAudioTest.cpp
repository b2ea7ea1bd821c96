/*
 * Runs one RecordingAudio through a fixed series of calls and compares its text log line by line,
 * which pins the wording and number format as well as the order, then checks the state left
 * behind.
 */
#include <gtest/gtest.h>

#include "engine/services/Audio.hpp"

namespace {

TEST(RecordingAudioTest, RecordsEveryCallInOrder) {
    engine::RecordingAudio audio;
    audio.playBackgroundMusic("bg_sound.mp3", true);
    audio.setBackgroundMusicVolume(1.f);
    unsigned first = audio.playEffect("Button Tap.wav", false, 1.f, 0.f, 1.f);
    unsigned second = audio.playEffect("splash.wav", true, 1.5f, -0.25f, 0.5f);
    audio.stopAllEffects();
    audio.setEffectsVolume(0.f);
    // The log keeps the 1.5 as passed, while the getter further down reports the clamped 1.
    audio.setBackgroundMusicVolume(1.5f);
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("menu.mp3", false);
    const std::vector<std::string> expected = {
        "playBackgroundMusic bg_sound.mp3 loop=1",
        "setBackgroundMusicVolume 1",
        "playEffect Button Tap.wav loop=0 pitch=1 pan=0 gain=1",
        "playEffect splash.wav loop=1 pitch=1.5 pan=-0.25 gain=0.5",
        "stopAllEffects",
        "setEffectsVolume 0",
        "setBackgroundMusicVolume 1.5",
        "stopBackgroundMusic",
        "playBackgroundMusic menu.mp3 loop=0",
    };
    EXPECT_EQ(audio.calls(), expected);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.currentMusic(), "menu.mp3");
    EXPECT_EQ(audio.getEffectsVolume(), 0.f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.f);  // a volume beyond 1 plays at 1

    // Taking the calls also empties the log, so the next take holds a single line.
    EXPECT_EQ(audio.takeCalls(), expected);
    audio.stopAllEffects();
    EXPECT_EQ(audio.takeCalls(), std::vector<std::string>{"stopAllEffects"});
}

}  // namespace
