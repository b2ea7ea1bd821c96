"""A rewarded video's bombs reach the stored stock exactly once, however the level is left while
its outcome is pending, and a video that ends without a reward adds nothing. Each case plays
on a fresh data folder and reads the stock back after a relaunch on the same folder."""
import os
import signal
import sys
import tempfile

from simclient import Sim, check

LEVEL = 5  # a plain level with the video offer and no first-time popup
FRESH_STOCK = 3
REWARD = 2

failures = []


def expect(condition, message):
    """A failed expectation is reported with the others at the end; the case goes on."""
    if not condition:
        failures.append(message)


def centre(sim, name):
    box = sim.cmd("node " + name)["box"]
    return box[0] + box[2] / 2, box[1] + box[3] / 2


def tap(sim, name):
    sim.cmd("tap %.1f %.1f" % centre(sim, name))


def open_level(sim):
    # the main screen registers the ad listener
    sim.cmd("wait 2.2")
    check(sim.cmd("scene")["scene"] == "MainScreen", "the main screen comes up")
    check(sim.cmd("goto play %d" % LEVEL)["scene"] == "PlayArea", "the level opens")


def pause(sim):
    tap(sim, "backButton")
    sim.cmd("frames 1")
    check(sim.cmd("scene")["paused"], "the pause menu freezes the level")


def touch_video(sim):
    tap(sim, "videoButton")
    sim.cmd("frames 1")


def watched(sim):
    sim.cmd("ad willpresent rewarded")
    sim.cmd("ad reward rewarded")
    sim.cmd("ad dismissed rewarded")


def leave_to(sim, scene):
    sim.cmd("wait 1.5")
    check(sim.cmd("scene")["scene"] == scene, "the level is left for %s" % scene)


# Ways of leaving the level with the reward pending.

def home_from_pause(sim):
    touch_video(sim)
    pause(sim)
    watched(sim)
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")


def replay_from_pause(sim):
    touch_video(sim)
    pause(sim)
    watched(sim)
    tap(sim, "popupItem2")
    leave_to(sim, "PlayArea")
    expect(sim.cmd("node bombLabel")["text"] == str(FRESH_STOCK + REWARD), "replay: the new level shows the stock")


def back_key_with_the_video_tap(sim):
    tap(sim, "videoButton")
    sim.cmd("key back")
    sim.cmd("frames 1")
    check(sim.cmd("scene")["scene"] == "LevelScene", "the back key leaves at once")
    watched(sim)
    sim.cmd("frames 2")


def back_key_then_the_next_load_fails(sim):
    # the listener asks for the next video while this one plays; its load may fail meanwhile
    tap(sim, "videoButton")
    sim.cmd("key back")
    sim.cmd("frames 1")
    sim.cmd("ad willpresent rewarded")
    sim.cmd("ad failed rewarded")
    sim.cmd("frames 1")
    sim.cmd("ad reward rewarded")
    sim.cmd("ad dismissed rewarded")
    sim.cmd("frames 1")


def level_end(sim):
    touch_video(sim)
    sim.cmd("wait 105")  # the countdown runs out: the level ends and fades to its result
    check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ends")
    watched(sim)
    sim.cmd("frames 2")


def background_from_pause(sim):
    touch_video(sim)
    pause(sim)
    sim.cmd("background")
    watched(sim)
    sim.cmd("wait 1")
    sim.cmd("foreground")
    sim.cmd("frames 1")
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")


def auto_paused_while_loading(sim):
    sim.cmd("wait 1")
    # the pause lands in the frame of the video tap, before the video covers the game
    tap(sim, "videoButton")
    tap(sim, "backButton")
    sim.cmd("frames 1")
    check(sim.cmd("scene")["paused"], "the pause menu opened with the video tap")
    sim.cmd("wait 6")  # the video plays to its end and closes
    check(sim.cmd("state").get("fullScreenAd") is None, "the video has closed")
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")


# Exactly once, staying in the level or not.

def stay_in_the_level(sim):
    touch_video(sim)
    watched(sim)
    sim.cmd("frames 1")
    check(sim.cmd("node rewardPanel").get("name") == "rewardPanel", "the reward popup opens")
    tap(sim, "okButton")
    sim.cmd("frames 1")
    expect(sim.cmd("node bombLabel")["text"] == str(FRESH_STOCK + REWARD), "staying: the label shows the reward once")
    expect(sim.cmd("node videoButton")["opacity"] == 100, "staying: the offer is closed for the level")


def resume_then_home(sim):
    touch_video(sim)
    pause(sim)
    watched(sim)
    tap(sim, "popupItem1")  # resume: the poll opens the reward popup
    sim.cmd("frames 2")
    check(sim.cmd("node rewardPanel").get("name") == "rewardPanel", "the reward popup opens after resume")
    tap(sim, "okButton")
    sim.cmd("frames 1")
    pause(sim)
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")


def reward_reported_twice(sim):
    touch_video(sim)
    pause(sim)
    sim.cmd("ad reward rewarded")
    sim.cmd("ad reward rewarded")
    sim.cmd("ad dismissed rewarded")
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")
    settled = sim.cmd("state")
    sim.cmd("ad reward rewarded")  # no video is pending any more
    return settled


# Videos that end without a reward.

def closed_early_after_leaving(sim):
    tap(sim, "videoButton")
    sim.cmd("key back")
    sim.cmd("frames 1")
    sim.cmd("ad willpresent rewarded")
    sim.cmd("ad dismissed rewarded")
    sim.cmd("frames 1")
    settled = sim.cmd("state")
    sim.cmd("ad reward rewarded")  # a stray reward after the verdict belongs to no video
    sim.cmd("frames 1")
    return settled


def closed_early_under_the_pause_then_home(sim):
    touch_video(sim)
    pause(sim)
    sim.cmd("ad failed rewarded")
    tap(sim, "popupItem3")
    leave_to(sim, "LevelScene")
    settled = sim.cmd("state")
    sim.cmd("ad reward rewarded")
    sim.cmd("frames 1")
    return settled


CASES = [
    # name, ads mode, play, stock at the next launch
    ("home from the pause menu", "manual", home_from_pause, FRESH_STOCK + REWARD),
    ("replay from the pause menu", "manual", replay_from_pause, FRESH_STOCK + REWARD),
    ("back key in the frame of the video tap", "manual", back_key_with_the_video_tap, FRESH_STOCK + REWARD),
    ("back key, then the next video's load fails while this one plays", "manual",
     back_key_then_the_next_load_fails, FRESH_STOCK + REWARD),
    ("level end", "manual", level_end, FRESH_STOCK + REWARD),
    ("background and back under the pause menu, then home", "manual", background_from_pause,
     FRESH_STOCK + REWARD),
    ("automatic ads, paused while the video loads, then home", "auto", auto_paused_while_loading,
     FRESH_STOCK + REWARD),
    ("staying in the level", "manual", stay_in_the_level, FRESH_STOCK + REWARD),
    ("resume, the popup, then home", "manual", resume_then_home, FRESH_STOCK + REWARD),
    ("a reward reported twice", "manual", reward_reported_twice, FRESH_STOCK + REWARD),
    ("closed early after the back key", "manual", closed_early_after_leaving, FRESH_STOCK),
    ("failed under the pause menu, then home", "manual", closed_early_under_the_pause_then_home, FRESH_STOCK),
]


def run_case(sim_path, assets, name, ads, play):
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, extra=["--ads", ads])
        open_level(sim)
        # a case that ends with a stray reward reports the state from before it
        state = play(sim) or sim.cmd("state")
        check(sim.close() == 0, "%s: quit exits 0" % name)
        again = Sim(sim_path, assets, data_dir=data)
        stock = again.cmd("settings").get("globleBomb")
        again.close()
        return stock, state["isVideoRunning"]


def killed_in_the_background(sim_path, assets):
    """The reward arrives while the app is in the background and the process is killed there:
    the bombs are already stored."""
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data)
        open_level(sim)
        touch_video(sim)
        sim.cmd("background")
        watched(sim)
        os.kill(sim.proc.pid, signal.SIGKILL)
        sim.proc.wait(timeout=30)
        again = Sim(sim_path, assets, data_dir=data)
        stock = again.cmd("settings").get("globleBomb")
        again.close()
        return stock


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    for name, ads, play, expected in CASES:
        stock, video_flag = run_case(sim_path, assets, name, ads, play)
        if stock != expected:
            failures.append("%s: stored stock %r at the next launch, expected %d" % (name, stock, expected))
        if video_flag:
            failures.append("%s: isVideoRunning still set after the video ended" % name)
    stock = killed_in_the_background(sim_path, assets)
    if stock != FRESH_STOCK + REWARD:
        failures.append("killed in the background after the reward: stored stock %r" % stock)
    for failure in failures:
        print("FAIL: " + failure)
    check(not failures, "%d of %d cases failed" % (len(failures), len(CASES) + 1))
    print("ok")


if __name__ == "__main__":
    main()
