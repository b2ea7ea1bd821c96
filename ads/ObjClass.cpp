/*
 * Passes the game's requests to the outside services and turns ad events into the global flags
 * flgAds and isVideoRunning. A missing ad service or host makes the request do nothing. Ads run as
 * a cycle: a placement is cached, the service reports back to the registered instance, and most
 * handlers then ask for the rewarded placement again, so that a video is ready when rewardAd is
 * called.
 */
#include "ads/ObjClass.hpp"

#include <vector>

#include "ads/HostActivity.hpp"
#include "ads/Outside.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "engine/runtime/Director.hpp"
#include "engine/services/UrlOpener.hpp"

namespace {

void requestPlacement(const std::string& placement) {
    if (AdService* ads = outside().ads) ads->cache(placement);
}

void showPlacement(const std::string& placement) {
    if (AdService* ads = outside().ads) ads->show(placement);
}

}  // namespace

// Puts no banner on screen itself. The banner follows when the new listener receives the home
// placement in onAdReceived.
void ObjClass::ShowBannerAds() {
    // never destroyed: the ad service keeps a plain reference to its listener. The list keeps
    // every instance reachable for the life of the process.
    static auto* instances = new std::vector<ObjClass*>();
    instances->push_back(new ObjClass());
    if (AdService* ads = outside().ads) ads->setListener(instances->back());
}

void ObjClass::showAd() {
    showPlacement(GameConfig::current().placementHome);
}

void ObjClass::ShowadmobFullAd() {
    showPlacement(GameConfig::current().placementGameover);
}

void ObjClass::rewardAd() {
    showPlacement(GameConfig::current().placementRewarded);
}

// The result of the call is dropped: if the host does not find the method, nothing happens and the
// caller is not told.
void ObjClass::exitGame() {
    if (HostActivity* host = outside().host)
        host->callStaticVoidMethod(AppActivityClassName, "exitpopup", "()V");
}

void ObjClass::MoreGameLink(std::string url) {
    engine::Director::getInstance()->urls().openUrl(url);
}

// The rewarded placement is requested even when it is the one that has just arrived.
// SimulatedAdService ignores a request for a loaded placement, so this does not loop there.
void ObjClass::onAdReceived(const std::string& placement) {
    requestPlacement(GameConfig::current().placementRewarded);
    if (placement == GameConfig::current().placementHome) showAd();
}

void ObjClass::onAdFailedToLoad(const std::string&, const std::string&) {
    flgAds = 2;
}

// Showing uses up the loaded ad, so this request can already load the next video while the current
// one plays.
void ObjClass::onAdWillPresent(const std::string&) {
    flgAds = 3;
    requestPlacement(GameConfig::current().placementRewarded);
}

void ObjClass::onAdDismissed(const std::string&) {
    flgAds = 2;
    requestPlacement(GameConfig::current().placementRewarded);
}

void ObjClass::onAdWillDismiss(const std::string&) {
    requestPlacement(GameConfig::current().placementRewarded);
    flgAds = 2;
}

void ObjClass::onAdLeavingApplication(const std::string&) {}

// When a dismissal follows the reward, flgAds goes from 1 to 2, but isVideoRunning stays true, as
// no handler here clears it.
void ObjClass::onRewarded(const std::string&, const std::string&, double) {
    flgAds = 1;
    requestPlacement(GameConfig::current().placementRewarded);
    isVideoRunning = true;
}
