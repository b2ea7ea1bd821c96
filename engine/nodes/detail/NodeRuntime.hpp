#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Size.hpp"

namespace engine {

class Action;
class AssetSource;
class Node;
class RandomSource;
struct TouchListener;

// What a node needs of the engine it runs in. The nodes sit below the actions and the runtime:
// they reach them through these declarations alone, defined above them (the actions' in
// actions/Action.cpp, the rest by the director, runtime/NodeRuntime.cpp).
namespace detail {

class ActionManager;

/// Deletes an action where its class is known: a node owns its actions as this.
struct ActionDelete {
    void operator()(Action* action) const noexcept;
};
/// Starts `action` on `target` (Action::startWithTarget).
void startAction(Action& action, Node* target);
/// Not done and not stopped: what makes a node busy.
bool isActionRunning(const Action& action);

AssetSource& nodeAssets();
RandomSource& nodeRandom();
/// The director's window size in points.
Size nodeWinSize();
/// A removed node, destroyed at the end of the frame.
void retireNode(std::unique_ptr<Node> node);

// The action manager's list of nodes with actions.
void addActionTarget(Node* node);
void removeActionTarget(Node* node);
void removeAllActions(Node* node);
void removeAction(Node* node, Action* action);

// The scheduler, by callback key.
void scheduleUpdate(Node* node);
void unscheduleUpdate(Node* node);
void schedule(Node* node, const std::string& key, std::function<void(float)> callback, float interval,
              bool once);
void unschedule(Node* node, const std::string& key);
void unscheduleAll(Node* node);
bool isScheduled(const Node* node, const std::string& key);

// The event dispatcher's touch listeners.
void addTouchListener(Node* node, std::unique_ptr<TouchListener> listener);
void removeTouchListeners(Node* node);

}  // namespace detail
}  // namespace engine
