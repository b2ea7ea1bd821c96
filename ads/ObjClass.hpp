#pragma once
#include <string>

#include "ads/AdService.hpp"
#include "ads/PushService.hpp"
#include "engine/nodes/Layer.hpp"

/// The game's calls to services outside the engine, and the listener that turns the ad
/// service's events into `flgAds` and `isVideoRunning`. Instances are only used as listeners:
/// never initialised as a layer, never added to a scene, never destroyed (the ad service keeps
/// a plain reference to the registered one).
class ObjClass : public engine::Layer, public AdListener, public PushListener {
public:
    /// Registers a new instance as the ad service's listener.
    static void ShowBannerAds();
    /// Shows the banner placement.
    static void showAd();
    /// Shows the interstitial placement.
    static void ShowadmobFullAd();
    /// Shows the rewarded-video placement.
    static void rewardAd();
    /// Asks the host activity for its exit confirmation ("exitpopup", "()V").
    static void exitGame();
    /// Opens a store page with the operating system (http and https only).
    static void MoreGameLink(std::string url);

    void onAdReceived(const std::string& placement) override;
    void onAdFailedToLoad(const std::string& placement, const std::string& error) override;
    void onAdWillPresent(const std::string& placement) override;
    void onAdDismissed(const std::string& placement) override;
    void onAdWillDismiss(const std::string& placement) override;
    void onAdLeavingApplication(const std::string& placement) override;
    void onRewarded(const std::string& placement, const std::string& currency, double amount) override;
};
