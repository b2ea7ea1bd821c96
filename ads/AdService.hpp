#pragma once
#include <string>
#include <vector>

/// Events of the ad service, each with the placement name.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void onAdReceived(const std::string& placement) = 0;
    virtual void onAdFailedToLoad(const std::string& placement, const std::string& error) = 0;
    virtual void onAdWillPresent(const std::string& placement) = 0;
    virtual void onAdDismissed(const std::string& placement) = 0;
    virtual void onAdWillDismiss(const std::string& placement) = 0;
    virtual void onAdLeavingApplication(const std::string& placement) = 0;
    virtual void onRewarded(const std::string& placement, const std::string& currency, double amount) = 0;
};

/// The outside ad service: named placements, load-ahead and show requests, one listener.
/// Events are delivered on the main thread.
class AdService {
public:
    virtual ~AdService() = default;
    virtual void init() = 0;
    /// Load ahead (cache) a placement.
    virtual void cache(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
    /// Replaces the listener registered before (non-owning; the listener must outlive the service).
    virtual void setListener(AdListener* listener) = 0;
    virtual AdListener* listener() const = 0;
};

/// Records every call as a line ("init", "cache home", "show gameover", "setListener") and
/// answers nothing by itself; events are delivered only when injected.
class RecordingAdService : public AdService {
public:
    void init() override { m_calls.push_back("init"); }
    void cache(const std::string& placement) override { m_calls.push_back("cache " + placement); }
    void show(const std::string& placement) override { m_calls.push_back("show " + placement); }
    void setListener(AdListener* l) override {
        m_listener = l;
        m_calls.push_back("setListener");
    }
    AdListener* listener() const override { return m_listener; }
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
    AdListener* m_listener = nullptr;
};
