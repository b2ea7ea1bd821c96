#pragma once
#include <string>
#include <vector>

/// The outside push-notification service: the set-up calls the game makes.
class PushService {
public:
    virtual ~PushService() = default;
    /// Start at launch, no parameters, no listener.
    virtual void start() = 0;
    virtual void init() = 0;
    virtual void setSubscription(bool on) = 0;
    virtual void idsAvailable() = 0;
    virtual void enableInAppAlertNotification(bool on) = 0;
    virtual void promptLocation() = 0;
};

/// Records every call as a line ("start", "init", "setSubscription 1", ...) and does nothing.
class RecordingPushService : public PushService {
public:
    void start() override { m_calls.push_back("start"); }
    void init() override { m_calls.push_back("init"); }
    void setSubscription(bool on) override { m_calls.push_back(std::string("setSubscription ") + (on ? "1" : "0")); }
    void idsAvailable() override { m_calls.push_back("idsAvailable"); }
    void enableInAppAlertNotification(bool on) override {
        m_calls.push_back(std::string("enableInAppAlertNotification ") + (on ? "1" : "0"));
    }
    void promptLocation() override { m_calls.push_back("promptLocation"); }
    const std::vector<std::string>& calls() const { return m_calls; }

private:
    std::vector<std::string> m_calls;
};

/// Listener interface of the push service; the game implements it with handlers that do nothing.
class PushListener {
public:
    virtual ~PushListener() = default;
    virtual void onTagsSent() {}
    virtual void onTagsReceived() {}
    virtual void onIdsAvailable() {}
    virtual void onNotificationPosted() {}
    virtual void onNotificationReceived() {}
};
